#pragma once
// Where an item is put. When the placement's Interactable opens its item lock,
// the item leaves the tray, glides into placePosition/placeRotation under the
// placement (on the item's FlyToPos) and stays there; the placement is used once.
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace nw {

class objItemPlacement : public Component {
public:
    Vec3 placePosition, placeRotation;  // the item's final local pose (Euler degrees)
    float lerpSpeed = 1.7f;             // units per second
    float timeTakenDuringLerp = 1;      // seconds of the running glide
    bool _isLerping = false;
    Vec3 _startPosition, _endPosition;
    Vec3 _startRotation, _endRotation;
    float _timeStartedLerping = 0;
    Ref<SceneObject> item;  // the placed item

    void Update() override;
    std::string CheckLoadedScene(const std::vector<SceneObject*>& sceneRoots) const override;
    void Action(SceneObject* itemTransform);
};

}  // namespace nw
