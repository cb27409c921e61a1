#include "player/RBCharacterController.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/render/CameraComponent.h"
#include "player/PlayerView.h"
#include "settings/Tags.h"

namespace nw {
namespace {

// Runs every started mover after the frame's Updates, in the order they started.
class CharacterMoverStep : public WorldSystem {
public:
    explicit CharacterMoverStep(World&) {}
    void Add(RBCharacterController* mover) { movers_.emplace_back(mover); }
    void AfterUpdate(World&) override {
        // Drops references that have become empty before stepping. The loop goes by index and
        // rereads the size, so it stays valid if Add lengthens the list during a Step.
        std::erase_if(movers_, [](const Ref<RBCharacterController>& m) { return !m; });
        for (std::size_t i = 0; i < movers_.size(); ++i)
            if (RBCharacterController* m = movers_[i].Get(); m && m->IsActiveAndEnabled()) m->Step();
    }

private:
    std::vector<Ref<RBCharacterController>> movers_;
};
NW_SYSTEM(CharacterMoverStep);

}  // namespace

void RBCharacterController::Start() {
    if (auto* step = GetWorld().GetSystem<CharacterMoverStep>()) step->Add(this);
}

void RBCharacterController::Awake() {
    _CC = Object()->GetComponent<CharacterController>();
    if (!_CC) {
        Log("RBCharacterController on " + ObjectPath(Object()) + ": no CharacterController on the object; switched off");
        SetEnabled(false);
    } else {
        // 0.1 above the bottom of the capsule as it stands now; the probe never follows the player.
        const CharacterController& cc = *_CC;
        // With a height of 2 and a centre of zero, the probe lies 0.9 below the object's position.
        _GroundCheckPosition = GetTransform().Position() + cc.center - Vec3(0, cc.height * 0.5f - 0.1f, 0);
    }
    groundMask_ = GetWorld().Layers().GetMask(Ground);
    _walkSpeed = _maxSpeed;
    // Both speeds are fixed here, 2.9 and 3.6 with the defaults, so changing _maxSpeed later does
    // not alter them.
    _runSpeed = _maxSpeed + _addMaxSpeedRun;
    StopSpeedFade();
    _actMaxSpeed = _maxSpeed;
}

Transform* RBCharacterController::ViewTransform() {
    // The camera is looked up on first use and again whenever the reference is empty. A null
    // result makes Step use the object's own axes.
    if (!camera_) camera_ = FindPlayerCamera(Object());
    return camera_ ? &camera_->GetTransform() : nullptr;
}

Vec3 RBCharacterController::RequestedVelocity() const {
    Vec3 v = Vec3(_MoveInput.x, 0, _MoveInput.y) * _acceleration;
    // Capping the length rather than each axis keeps diagonals from being faster: a request of (1,
    // 1) becomes (5, 5), length 7.07, and is cut to about 2.05 on each axis at a cap of 2.9. The
    // lower bound of zero stops a negative cap from reversing the direction.
    if (v.Magnitude() > _actMaxSpeed) v = v.Normalized() * std::max(_actMaxSpeed, 0.0f);
    // Damping comes after the cap, so it always shows: full backward speed of 2.9 drops to about
    // 0.97.
    if (_dampXMovement) {
        v.x *= 0.5f;
        if (v.z < 0) v.z /= 3.0f;
    }
    return v;
}

void RBCharacterController::Step() {
    CharacterController* cc = _CC.Get();
    if (!cc) return;
    // Returning here also skips the probe and the boarding below, so _isGrounded keeps its last
    // value while the mover is inactive.
    if (!active) {
        cc->Move(Vec3::Zero());
        return;
    }
    World& world = GetWorld();
    // The probe rides along with the platform the player boarded: a lift that carries the player
    // away from the starting floor would otherwise leave the probe in the air and the player stuck.
    if (_onPlatform)
        if (const SceneObject* ride = ridden_.Get()) _GroundCheckPosition = ride->transform.TransformPoint(probeOnRide_);
    _isGrounded = Physics::CheckSphere(world, _GroundCheckPosition, GroundDistance, groundMask_, QueryTriggers::Ignore);

    const Vec3 v = RequestedVelocity();
    const Transform* view = ViewTransform();
    Vec3 forward = view ? view->Forward() : GetTransform().Forward();
    Vec3 right = view ? view->Right() : GetTransform().Right();
    forward.y = 0;
    right.y = 0;
    forward = forward.Normalized();
    right = right.Normalized();
    Vec3 motion = forward * v.z + right * v.x;
    // A constant pull, not an accumulated fall: the capsule settles on whatever is below.
    motion.y += _Gravity;
    // The whole motion is scaled by frame time, the pull included: -200 over a frame of 0.02 s
    // asks for 4 units down.
    cc->Move(motion * world.GetTime().deltaTime);

    // Covers leaving one volume while still inside another: the exit ends the ride, and the next
    // active Step boards the first remaining volume that is active.
    if (!_onPlatform) {
        std::erase_if(platformsInside_, [](const Ref<SceneObject>& p) { return !p || !p->ActiveInHierarchy(); });
        if (!platformsInside_.empty()) Board(platformsInside_.front().Get());
    }
}

void RBCharacterController::Board(SceneObject* platform) {
    _onPlatform = true;
    ridden_ = platform;
    // Stored in the platform's space so that Step can turn it back into a world point after the
    // platform has moved or turned.
    probeOnRide_ = platform->transform.InverseTransformPoint(_GroundCheckPosition);
    Object()->SetParent(platform, true);
    Log("OnPlatform");
}

void RBCharacterController::OnTriggerEnter(const ContactInfo& info) {
    if (!info.other || !info.other->CompareTag(tags::PlayerPlatform)) return;
    // A volume is listed once however often its entry is reported. One entered during a ride is
    // only remembered, and the ride goes on.
    if (std::find(platformsInside_.begin(), platformsInside_.end(), info.other) == platformsInside_.end())
        platformsInside_.emplace_back(info.other);
    if (!_onPlatform) Board(info.other);
}

void RBCharacterController::OnTriggerExit(const ContactInfo& info) {
    if (!info.other || !info.other->CompareTag(tags::PlayerPlatform)) return;
    std::erase_if(platformsInside_, [&](const Ref<SceneObject>& p) { return !p || p == info.other; });
    if (!_onPlatform) return;
    _onPlatform = false;
    ridden_ = {};
    Object()->SetParent(nullptr, true);
    Log("LeavePlatform");
}

void RBCharacterController::StopSpeedFade() {
    // A fade left running would overwrite the cap on its next step, so each speed change stops it
    // first.
    if (IsRunning(FadeSpeedRoutine)) StopRoutine(FadeSpeedRoutine);
    FadeSpeedRoutine = {};
}

void RBCharacterController::SetSpeed(float NewSpeed) {
    StopSpeedFade();
    _actMaxSpeed = NewSpeed;
}

void RBCharacterController::RunSpeed() { SetSpeed(_runSpeed); }
void RBCharacterController::WalkSpeed() { SetSpeed(_walkSpeed); }

void RBCharacterController::FadeToSpeed(bool walkSpeed, float aTime) {
    StopSpeedFade();
    const float target = walkSpeed ? _walkSpeed : _runSpeed;
    // Written as a negation so that NaN, like zero or a negative time, switches at once.
    if (!(aTime > 0.0f)) {
        _actMaxSpeed = target;
        return;
    }
    // Starts from the current cap, so a fade that interrupts another continues without a jump.
    FadeSpeedRoutine = StartRoutine(FadeSpeed(_actMaxSpeed, target, aTime));
}

Routine RBCharacterController::FadeSpeed(float start, float target, float aTime) {
    // Timed: the fade ends on the target cap itself, so the player walks and runs at the speeds
    // the options name at any frame rate (a stepped fade stopped a frame-rate-dependent step short).
    return tween::Timed(aTime, [this, start, target](float t) {
        _actMaxSpeed = start + (target - start) * t;
        return true;
    });
}

NW_COMPONENT(RBCharacterController) {
    NW_FIELDS(type, active);
    NW_FIELDS(type, _acceleration);
    NW_FIELDS(type, _maxSpeed);            // units per second
    NW_FIELDS(type, _addMaxSpeedRun);  // units per second
    NW_FIELDS(type, GroundDistance);  // units
    NW_FIELDS(type, Ground);          // layer names
    NW_FIELDS(type, _Gravity);        // units per second
    NW_FIELDS(type, _dampXMovement);
    NW_OPS(type, SetSpeed);
    NW_OPS(type, RunSpeed);
    NW_OPS(type, WalkSpeed);
    NW_OPS(type, Enable);
    NW_OPS(type, Disable);
}

}  // namespace nw
