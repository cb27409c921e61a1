#include "world/objItemPlacement.h"

#include "world/Interactable.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "world/FlyToPos.h"
#include "world/objItem.h"

namespace nw {

std::string objItemPlacement::CheckLoadedScene(const std::vector<SceneObject*>&) const {
    // The placement takes its item when its own Interactable's item lock opens.
    const Interactable* lock = Object()->GetComponent<Interactable>();
    if (!lock) return "needs an Interactable on the same object (its item lock takes the item)";
    if (lock->itemName.empty()) return "itemName: the Interactable beside it names no item to place";
    return {};
}

void objItemPlacement::Action(SceneObject* itemTransform) {
    if (!itemTransform) {
        Log("objItemPlacement: no item to place on " + Object()->Name());
        return;
    }
    item = itemTransform;
    itemTransform->SetParent(Object(), true);
    itemTransform->SetLayer(0);
    World& world = GetWorld();
    // Removes the component, not the object: the item stays in the scene but can no longer go to
    // the tray or fade out through objItem.
    if (objItem* it = itemTransform->GetComponent<objItem>()) world.Destroy(it);
    if (Interactable* own = Object()->GetComponent<Interactable>()) world.Destroy(own);
    // The item's own glide carries it (an item without one gets one).
    MirrorGlide(StartGlide(*itemTransform, placePosition, placeRotation, lerpSpeed), *this);
}

void objItemPlacement::Update() {
    if (!_isLerping) return;
    // From here on the flag can only be cleared, not set; an item that is gone or has lost its
    // FlyToPos also ends the glide.
    const SceneObject* placed = item.Get();
    const FlyToPos* fly = placed ? placed->GetComponent<FlyToPos>() : nullptr;
    _isLerping = fly && fly->_isLerping;
}

NW_COMPONENT(objItemPlacement) {
    NW_FIELDS(type, placePosition, placeRotation, lerpSpeed);
    // The running glide and the item it took: read-only.
    NW_PROPERTIES(type, timeTakenDuringLerp, _isLerping, _timeStartedLerping, item);
    NW_PROPERTIES(type, _startPosition, _endPosition, _startRotation, _endRotation);
    NW_OPS(type, Action);
}

}  // namespace nw
