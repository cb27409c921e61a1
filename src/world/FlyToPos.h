#pragma once
// Glides its object to a pose in its parent's coordinates at a constant speed:
// an item into its tray pose. Position and Euler angles move linearly, angle by
// angle (350 to 10 degrees turns through 340); the glide is a timed tween that
// advances in the physics step.
#include "platform/core/Component.h"

namespace nw {

class FlyToPos : public Component {
public:
    float _timeStartedLerping = 0;  // game seconds
    float lerpSpeed = 1.7f;         // units per second of the running glide
    float timeTakenDuringLerp = 1;  // seconds of the running glide
    bool _isLerping = false;
    Vec3 _startPosition, _endPosition;
    Vec3 _startRotation, _endRotation;  // Euler degrees
    float _Speed = 1.7f;                // units per second used by Action
    Vec3 _TargetPosition, _TargetRotation;
    bool Local = false;

    void Action(bool useLocal);
    void CustomAction(bool useLocal, Vec3 position, Vec3 rotation, float speed);
    void Stop();

private:
    Routine Glide();
    RoutineHandle glide_;
};

// Starts a local glide of `object` (adding a FlyToPos when it has none), as
// the placements and the gun do, and returns it.
FlyToPos& StartGlide(SceneObject& object, Vec3 position, Vec3 rotation, float speed);

// Copies a glide's record into a component that keeps the same fields.
template <class T>
void MirrorGlide(const FlyToPos& fly, T& into) {
    into._startPosition = fly._startPosition;
    into._endPosition = fly._endPosition;
    into._startRotation = fly._startRotation;
    into._endRotation = fly._endRotation;
    into._timeStartedLerping = fly._timeStartedLerping;
    into.timeTakenDuringLerp = fly.timeTakenDuringLerp;
    into._isLerping = true;
}

}  // namespace nw
