#pragma once
// The gun lying in the world. Acted on, it glides into the item tray like an
// item (when the tray is empty) and holds the tray until the scene calls
// DestroyThisItem; arming the hand is the story's step.
#include "platform/core/Component.h"

namespace nw {

class RenderComponent;
class Collider;

class objWeapon : public Component {
public:
    Ref<RenderComponent> myRen;
    Ref<Collider> myCol;
    Vec3 flytoPos, pickupRotation;  // local pose inside the tray (Euler degrees)
    float lerpSpeed = 1.7f;         // units per second
    float timeTakenDuringLerp = 1;  // seconds of the running glide
    bool _isLerping = false;
    Vec3 _startPosition, _endPosition;
    Vec3 _startRotation, _endRotation;
    float _timeStartedLerping = 0;

    void Start() override;
    void Update() override;
    void Action();
    void DestroyThisItem();

private:
    Routine TakeIntoTray();
    Routine DetachAndDestroy();
};

}  // namespace nw
