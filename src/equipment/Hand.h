#pragma once
// What both hands share: a visible model at the bottom of the view that rests
// lowered and hidden and glides up into view when the reticle rests on
// something to use. Each fixed step the hand moves a share (fixed step x speed)
// of the way towards its target along a spherical blend of its local position.
// The gestures cross-fade the hand's animation controller to its "Hand_..." states.
#include "platform/core/Component.h"

namespace nw {

class Animator;
class MeshRenderer;

class Hand : public Component {
public:
    static constexpr float kLoweredWithin = 0.02f;  // units from the lowered position
    static constexpr float kHideDelay = 0.4f;       // seconds after looking away

    Ref<Animator> _Animator;      // the first one on the hand or beneath it
    Ref<MeshRenderer> _Renderer;  // the hand model: the first renderer on the hand or beneath it
    Vec3 _OriginalPosition;       // raised (the local position the scene gives)
    Vec3 _HiddenPosition;         // lowered
    Vec3 _TargetPosition;
    RoutineHandle HideHandRoutine;  // the hide routine last started
    float speed = 9.0f;             // approach rate, per second
    float origspeed = 0;            // normal rate
    float slowspeed = 0;            // speed / 1.7

    void FixedUpdate() override;

    virtual void ShowHand() = 0;
    void HideHand();

    void Animation_Push();
    void Animation_Grab();
    void Animation_Look();
    void Animation_Show();
    void Animation_Press();
    void Animation_Hold();
    void Animation_Idle();
    void Animation_Reload();
    void Animation_Shoot();

    bool ModelShown() const;
    // True while the hide routine runs.
    bool Hiding() const { return hideStarted_ && IsRunning(HideHandRoutine); }

protected:
    // loweredOffset: from the raised to the lowered position; reloadFade: seconds.
    Hand(Vec3 loweredOffset, float reloadFade) : loweredOffset_(loweredOffset), reloadFade_(reloadFade) {}
    // The first three steps of a hand's scene start: parts, positions, rates.
    void SetUpHand();
    void ShowModel(bool shown);
    void CrossFade(const char* state, float seconds);
    void StopHideRoutine();
    bool Lowered() const;
    virtual Routine HideRoutine() = 0;

    bool hideStarted_ = false;  // a hide routine was ever started

private:
    Vec3 loweredOffset_;
    float reloadFade_;
};

}  // namespace nw
