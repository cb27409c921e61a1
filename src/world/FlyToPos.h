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

}  // namespace nw
