#pragma once
// The menu's backdrop camera: a slow, uneasy drift through the room behind the
// panels, swaying its gaze and sliding a little along its path, in game time.
#include "platform/core/Component.h"

namespace nw {

class MainMenuBackdrop : public Component {
public:
    Vec3 travel{1.2f, 0.15f, 0.8f};  // the farthest the camera slides from its start, metres
    float yawSwing = 14.0f;          // degrees either way
    float pitchSwing = 3.0f;
    float period = 40.0f;            // seconds for one full sway

    void Start() override;
    void Update() override;

private:
    Vec3 start_;
    Vec3 startAngles_;
};

}  // namespace nw
