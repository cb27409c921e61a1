/*
 * Steers a hand by its target: showing and hiding switch _TargetPosition between the raised and
 * the lowered spot, and FixedUpdate chases whichever is set. SetUpHand has to come first, since it
 * finds the parts and records both spots. Lowering runs as one restartable routine that the
 * subclass supplies, while the gestures leave the target alone.
 */
#include "equipment/Hand.h"

#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

namespace nw {

// Reads the raised position before moving the hand down, so a second call would take the lowered
// spot for the raised one. At the default speed of 9, slowspeed becomes about 5.3.
void Hand::SetUpHand() {
    _Animator = Object()->GetComponentInChildren<Animator>(true);
    _Renderer = Object()->GetComponentInChildren<MeshRenderer>(true);
    Transform& t = GetTransform();
    _OriginalPosition = t.LocalPosition();
    _HiddenPosition = _OriginalPosition + loweredOffset_;
    _TargetPosition = _HiddenPosition;
    t.SetLocalPosition(_HiddenPosition);
    origspeed = speed;
    slowspeed = speed / 1.7f;
}

// The share is taken of the distance still left, so the glide slows as it nears the target: at
// speed 9, a 0.02 s step covers 0.18 of it.
void Hand::FixedUpdate() {
    Transform& t = GetTransform();
    const float f = GetWorld().GetTime().fixedDeltaTime * speed;
    t.SetLocalPosition(Vec3::Slerp(t.LocalPosition(), _TargetPosition, f));
}

// The earlier routine is stopped first, so two of them never compete over the target and the
// model.
void Hand::HideHand() {
    StopHideRoutine();
    hideStarted_ = true;
    HideHandRoutine = StartRoutine(HideRoutine());
}

void Hand::StopHideRoutine() {
    if (hideStarted_) StopRoutine(HideHandRoutine);
}

// Measured to the current target, not to _HiddenPosition, so the answer means "lowered" only once
// the target has been set to the hidden spot.
bool Hand::Lowered() const {
    return Vec3::Distance(GetTransform().LocalPosition(), _TargetPosition) <= kLoweredWithin;
}

void Hand::ShowModel(bool shown) {
    if (MeshRenderer* model = _Renderer.Get()) model->SetEnabled(shown);
}

bool Hand::ModelShown() const {
    const MeshRenderer* model = _Renderer.Get();
    return model && model->Enabled();
}

void Hand::CrossFade(const char* state, float seconds) {
    if (Animator* a = _Animator.Get()) a->CrossFade(state, seconds);
}

void Hand::Animation_Push() { CrossFade("Hand_Push", 0.04f); }
void Hand::Animation_Grab() { CrossFade("Hand_Grab", 0.03f); }
void Hand::Animation_Look() { CrossFade("Hand_Look", 0.03f); }
void Hand::Animation_Show() { CrossFade("Hand_Show", 0.03f); }
void Hand::Animation_Press() { CrossFade("Hand_Press", 0.03f); }
void Hand::Animation_Hold() { CrossFade("Hand_Hold", 0.1f); }
void Hand::Animation_Idle() { CrossFade("Hand_Idle", 0.04f); }
void Hand::Animation_Reload() { CrossFade("Hand_Reload", reloadFade_); }
void Hand::Animation_Shoot() {
    const std::string state = "Hand_Shoot" + std::to_string(Random::Range(1, 4));
    CrossFade(state.c_str(), 0.001f);
}

NW_COMPONENT(Hand) {
    NW_FIELDS(type, speed);
    // Worked out at start from where the scene puts the hand: read-only.
    NW_PROPERTIES(type, _OriginalPosition, _HiddenPosition, _TargetPosition);
    type.Property("modelShown", &Hand::ModelShown);
    NW_OPS(type, ShowHand, HideHand);
    NW_OPS(type, Animation_Push, Animation_Grab, Animation_Look, Animation_Show, Animation_Press, Animation_Hold,
           Animation_Idle, Animation_Reload, Animation_Shoot);
}

}  // namespace nw
