#pragma once
// Walking in the touchscreen scheme: the on-screen joystick reports its value
// every frame it is held (GrabSpeed); a frame without a report stops the player.
#include "platform/core/Component.h"

namespace nw {

class RBCharacterController;

class TouchMovement : public Component {
public:
    bool active = true;  // input switch
    Vec2 axis;           // joystick value reported this frame, each axis -1..1
    Vec3 moveDirection;
    Ref<RBCharacterController> _RBCC;

    void Awake() override;
    void Update() override;

    void GrabSpeed(Vec2 newAxis) { axis = newAxis; }
    void StartRun();
    void StopRun();
};

}  // namespace nw
