#pragma once
// Walking with a gamepad's axes or with keys, and running while the second
// button is held: the developer scheme (keys from the scene) and the gamepad
// in a viewer (mapping copied from the settings by the player's set-up).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/KeyCode.h"
#include "settings/GameParts.h"

namespace nw {

class RBCharacterController;
class Player;

class ControllerMovement : public Component, public MoveKeysUser {
public:
    std::string xAxis, yAxis;  // input axis names
    bool xAxisInv = false, yAxisInv = false;
    KeyCode btnUp = KeyCode::None, btnDown = KeyCode::None, btnLeft = KeyCode::None, btnRight = KeyCode::None;
    KeyCode btnFire1 = KeyCode::None;  // carried; the interaction engine reads its own copy
    KeyCode btnFire2 = KeyCode::None;  // run while held
    bool useAxis = false;
    float horizontalAxis = 0, verticalAxis = 0;  // this frame's input
    Vec3 moveDirection;
    Ref<RBCharacterController> _RBCC;
    bool active = true;  // input switch
    Ref<Player> _Player;

    void Awake() override;
    void Update() override;
    void SetMoveKeys(KeyCode up, KeyCode down, KeyCode left, KeyCode right) override {
        btnUp = up;
        btnDown = down;
        btnLeft = left;
        btnRight = right;
    }
};

}  // namespace nw
