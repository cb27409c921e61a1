/*
 * Adds a gun and an arm lock to the shared hand. The armed flag decides whether lowering ends with
 * the model hidden or with the hand holding the gun, and whether aiming and shooting do anything.
 * Showing unlocks the arm; the hide routine locks it again.
 */
#include "equipment/RightHand.h"

#include "equipment/Gun.h"
#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"
#include "player/Arm.h"

namespace nw {

void RightHand::Start() {
    SetUpHand();
    ShowModel(false);
    _RightArm = Object()->GetComponentInParent<Arm>();
    if (!_Gun) _Gun = Object()->GetComponentInChildren<Gun>(true);
    if (Gun* gun = _Gun.Get()) {
        if (armed) gun->Activate();
        else gun->Deactivate();
    }
    HideHand();
}

void RightHand::ShowHand() {
    speed = origspeed;
    ShowModel(true);
    _TargetPosition = _OriginalPosition;
    if (Arm* arm = _RightArm.Get()) arm->UnlockArm();
    // Cancels a pending hide, which would otherwise lower the hand and lock the arm again.
    StopHideRoutine();
}

Routine RightHand::HideRoutine() {
    speed = slowspeed;
    const Gun* gun = _Gun.Get();
    // An active gun adds this wait on top of the usual 0.4 s.
    if (gun && gun->_Active) co_await Wait(kArmedHideDelay);
    co_await Wait(kHideDelay);
    _TargetPosition = _HiddenPosition;
    // Locked as the hand starts down, not when it arrives; a hide cancelled before this leaves the
    // arm free.
    if (Arm* arm = _RightArm.Get()) arm->LockArm();
    while (!Lowered()) co_await NextFrame();
    if (armed) {
        // The lowered armed hand stays in view with its gun; a hand armed by the scene
        // was hidden at start and would otherwise leave the gun floating on its own.
        ShowModel(true);
        Animation_Hold();
        if (Gun* g = _Gun.Get()) g->Activate();
    } else {
        ShowModel(false);
        Animation_Idle();
    }
    co_await NextFrame();
}

void RightHand::AimEnemy() {
    if (!armed) return;
    if (Gun* gun = _Gun.Get()) gun->Activate();
    Animation_Hold();
}

bool RightHand::Shoot(Enemy* _Enemy) {
    Gun* gun = _Gun.Get();
    // The gun is asked last because its Shoot spends a bullet; an unarmed hand must not get that
    // far.
    if (!gun || !armed || !gun->Shoot(_Enemy)) return false;
    Animation_Shoot();
    return true;
}

void RightHand::AddAmmo(int _Amount) {
    if (Gun* gun = _Gun.Get()) gun->AddAmmo(_Amount);
}

void RightHand::Armed() {
    armed = true;
    Animation_Hold();
    if (Gun* gun = _Gun.Get()) gun->Activate();
    if (Animator* a = _Animator.Get()) a->Play("Hand_Hold");
    ShowModel(true);
}

NW_COMPONENT(RightHand) {
    type.Base<Hand>();
    NW_FIELDS(type, _Gun, armed);
    NW_OPS(type, AimEnemy, AddAmmo, Armed, NotArmed);
}

}  // namespace nw
