#pragma once
// A drag area that turns the view: while a finger that touched down inside it
// is held, its movement turns the view by degreesPerPixel per reference pixel
// (right turns right, up looks up). The turn goes to yawTarget (turned about
// the world's up axis) and pitchTarget (its local pitch, kept within
// minPitch..maxPitch); with neither set it is pushed to the input facade as a
// view turn (Input::LookDelta, from the next frame) for whatever reads it.
#include "platform/core/CallList.h"
#include "platform/core/Ref.h"
#include "platform/touch/TouchControl.h"

namespace nw {

class SceneObject;

class TouchLookPad : public TouchControl {
public:
    float degreesPerPixel = 0.2f;  // degrees per reference pixel dragged
    bool invertY = false;
    Ref<SceneObject> yawTarget;
    Ref<SceneObject> pitchTarget;
    float minPitch = -80.0f;       // degrees, negative looks up
    float maxPitch = 80.0f;
    CallList onLook{ArgKind::Vec2};  // passes the frame's turn (yaw, pitch degrees), while dragged
    Color color{1, 1, 1, 0};       // the pad is invisible unless given a colour
    TextureRef sprite;

    // The turn of this frame, in degrees (yaw right, pitch down positive).
    Vec2 LookDelta() const { return look_; }

    void EmitUi(std::vector<UiElement>& out, Vec2 screen) const override;

protected:
    void OnHold(const TouchPointer& pointer, const UiRect& rect, float scale) override;
    void BeginFrame() override { look_ = {}; }

private:
    void Turn(Vec2 degrees);
    Vec2 look_;
};

}  // namespace nw
