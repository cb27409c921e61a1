#include "equipment/RightHand.h"

#include "equipment/Gun.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "player/Arm.h"

namespace nw {

void RightHand::Start() {
    _Animator = Object()->GetComponentInChildren<Animator>(true);
    _RightArm = Object()->GetComponentInParent<Arm>();
    if (!_Gun) _Gun = Object()->GetComponentInChildren<Gun>(true);
}

void RightHand::Armed() {
    armed = true;
    Log("RightHand.Armed: armed; showing the gun not built yet");
}

void RightHand::ShowHand() { _Shown = true; }
void RightHand::HideHand() {
    _Shown = false;
    _Aiming = false;
}

bool RightHand::Shoot(SceneObject*) {
    Gun* gun = _Gun.Get();
    if (!armed || !gun || gun->_Ammo <= 0) return false;
    --gun->_Ammo;
    gun->UpdateAmmo();
    return true;
}

void RightHand::AddAmmo(int amount) {
    if (Gun* gun = _Gun.Get()) gun->AddAmmo(amount);
}

NW_COMPONENT(RightHand) {
    NW_FIELDS(type, _Gun);
    NW_FIELDS(type, armed);
    NW_FIELDS(type, speed);
    NW_OPS(type, Armed);
    NW_OPS(type, NotArmed);
    NW_OPS(type, ShowHand);
    NW_OPS(type, HideHand);
    NW_OPS(type, AimEnemy);
    NW_OPS(type, AddAmmo);
    NW_OPS(type, Animation_Reload);
}

}  // namespace nw
