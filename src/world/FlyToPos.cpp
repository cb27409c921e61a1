#include "world/FlyToPos.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"
#include "platform/core/World.h"

namespace nw {

void FlyToPos::Action(bool useLocal) { CustomAction(useLocal, _TargetPosition, _TargetRotation, _Speed); }

void FlyToPos::CustomAction(bool useLocal, Vec3 position, Vec3 rotation, float speed) {
    Stop();
    Transform& t = GetTransform();
    Local = useLocal;
    // Without a parent local and world coincide; the glide always writes the local pose.
    _startPosition = useLocal ? t.LocalPosition() : t.Position();
    _startRotation = useLocal ? t.LocalEulerAngles() : t.EulerAngles();
    _endPosition = position;
    _endRotation = rotation;
    // Speed is distance per second: 6 units at speed 3 take 2 s. The rotation is spread over that
    // same time, however far it turns.
    lerpSpeed = speed;
    _timeStartedLerping = static_cast<float>(GetWorld().GetTime().time);
    // A glide of no length (or no speed) ends at once at its target.
    timeTakenDuringLerp = speed > 0 ? Vec3::Distance(_startPosition, _endPosition) / speed : 0.0f;
    // Set before the routine starts, because a step that finds it false leaves the pose untouched.
    _isLerping = true;
    glide_ = StartRoutine(Glide());
}

Routine FlyToPos::Glide() {
    co_await tween::Timed(timeTakenDuringLerp, [this](float t) {
        if (!_isLerping) return false;
        Transform& tr = GetTransform();
        // Computed from the fixed start, not from the last pose, so rounding errors do not add up.
        // For angles, 350 to 10 passes through 180 at t 0.5.
        tr.SetLocalPosition(_startPosition + (_endPosition - _startPosition) * t);
        // Angle by angle, without taking the shorter way round.
        tr.SetLocalEulerAngles(_startRotation + (_endRotation - _startRotation) * t);
        if (t >= 1.0f) _isLerping = false;
        return true;
    });
}

// Leaves the object where the glide had brought it; it neither jumps to the target nor returns.
void FlyToPos::Stop() {
    _isLerping = false;
    StopRoutine(glide_);
    glide_ = {};
}

NW_COMPONENT(FlyToPos) {
    NW_FIELDS(type, _Speed, _TargetPosition, _TargetRotation, Local);
    // The running glide: read-only.
    NW_PROPERTIES(type, _timeStartedLerping, lerpSpeed, timeTakenDuringLerp, _isLerping);
    NW_PROPERTIES(type, _startPosition, _endPosition, _startRotation, _endRotation);
    NW_OPS(type, Action);
    NW_OPS(type, Stop);
}

// Reuses the object's FlyToPos if there is one, so a new glide replaces the running one. The
// target is in local space.
FlyToPos& StartGlide(SceneObject& object, Vec3 position, Vec3 rotation, float speed) {
    FlyToPos* fly = object.GetComponent<FlyToPos>();
    if (!fly) fly = object.AddComponent<FlyToPos>();
    fly->CustomAction(true, position, rotation, speed);
    return *fly;
}

}  // namespace nw
