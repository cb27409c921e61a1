#pragma once
// Mouse look for the developer scheme, added to the head pivot by the player's
// set-up: the frame's view turn (the mouse, or a script's look events) yaws the
// player's body and pitches the head pivot, within minPitch..maxPitch.
#include "platform/core/Component.h"

namespace nw {

class EditorMouseLook : public Component {
public:
    float sensitivity = 1.0f;     // multiplier on the view turn (degrees per degree)
    bool invertY = false;         // true: moving the mouse up looks down
    float minPitch = -80.0f;      // degrees, negative looks up
    float maxPitch = 80.0f;       // degrees, positive looks down
    Ref<SceneObject> yawTarget;   // empty: the player's "Body", else the pivot's parent

    void Start() override;
    void Update() override;

    float Pitch() const { return pitch_; }

private:
    float pitch_ = 0;  // degrees, -180..180
};

}  // namespace nw
