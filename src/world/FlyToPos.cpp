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
    lerpSpeed = speed;
    _timeStartedLerping = static_cast<float>(GetWorld().GetTime().time);
    // A glide of no length (or no speed) ends at once at its target.
    timeTakenDuringLerp = speed > 0 ? Vec3::Distance(_startPosition, _endPosition) / speed : 0.0f;
    _isLerping = true;
    glide_ = StartRoutine(Glide());
}

Routine FlyToPos::Glide() {
    co_await tween::Timed(timeTakenDuringLerp, [this](float t) {
        if (!_isLerping) return false;
        Transform& tr = GetTransform();
        tr.SetLocalPosition(_startPosition + (_endPosition - _startPosition) * t);
        // Angle by angle, without taking the shorter way round.
        tr.SetLocalEulerAngles(_startRotation + (_endRotation - _startRotation) * t);
        if (t >= 1.0f) _isLerping = false;
        return true;
    });
}

void FlyToPos::Stop() {
    _isLerping = false;
    StopRoutine(glide_);
    glide_ = {};
}

NW_COMPONENT(FlyToPos) {
    type.Field("_timeStartedLerping", &FlyToPos::_timeStartedLerping);
    type.Field("lerpSpeed", &FlyToPos::lerpSpeed);
    type.Field("timeTakenDuringLerp", &FlyToPos::timeTakenDuringLerp);
    type.Field("_isLerping", &FlyToPos::_isLerping);
    type.Field("_startPosition", &FlyToPos::_startPosition);
    type.Field("_endPosition", &FlyToPos::_endPosition);
    type.Field("_startRotation", &FlyToPos::_startRotation);
    type.Field("_endRotation", &FlyToPos::_endRotation);
    type.Field("_Speed", &FlyToPos::_Speed);
    type.Field("_TargetPosition", &FlyToPos::_TargetPosition);
    type.Field("_TargetRotation", &FlyToPos::_TargetRotation);
    type.Field("Local", &FlyToPos::Local);
    type.Op("Action", &FlyToPos::Action);
    type.Op("Stop", &FlyToPos::Stop);
}

}  // namespace nw
