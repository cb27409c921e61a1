/*
 * Takes the gun into the item tray and later removes it. Both actions run as routines, and the
 * glide itself is done by a FlyToPos on the same object. Update watches that FlyToPos so that
 * _isLerping drops once the glide ends or its component is gone.
 */
#include "world/objWeapon.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "settings/Tags.h"
#include "platform/physics/Collider.h"
#include "world/FlyToPos.h"
#include "world/Renderers.h"

namespace nw {
namespace {

constexpr int kLayerUI = 5;
constexpr float kDestroyDelay = 0.5f;  // seconds

}  // namespace

void objWeapon::Start() {
    SceneObject* self = Object();
    myRen = renderers::Coloured(*self);
    // Looks on this object only, whereas objItem also searches its children.
    myCol = self->GetComponent<Collider>();
    if (!myRen || !myCol) {
        Log("Renderer or Collider is missing on Item!");
        GetWorld().Destroy(this);
    }
}

void objWeapon::Action() { StartRoutine(TakeIntoTray()); }

Routine objWeapon::TakeIntoTray() {
    SceneObject* tray = GetWorld().FindWithTag(tags::ItemTray);
    if (!tray || renderers::LiveChildCount(*tray) > 0) co_return;
    SceneObject* self = Object();
    if (Collider* c = myCol.Get()) c->SetEnabled(false);
    // Parented before the glide starts, because flytoPos and pickupRotation are a pose local to
    // the tray.
    self->SetParent(tray, true);
    self->SetLayer(kLayerUI);
    MirrorGlide(StartGlide(*self, flytoPos, pickupRotation, lerpSpeed), *this);
}

void objWeapon::Update() {
    // Update can only clear the flag; a new glide has to set it again.
    if (!_isLerping) return;
    const FlyToPos* fly = Object()->GetComponent<FlyToPos>();
    _isLerping = fly && fly->_isLerping;
}

void objWeapon::DestroyThisItem() { StartRoutine(DetachAndDestroy()); }

Routine objWeapon::DetachAndDestroy() {
    // The glide's goal is a pose inside the tray, so it must stop before the parent changes.
    if (FlyToPos* fly = Object()->GetComponent<FlyToPos>()) fly->Stop();
    _isLerping = false;
    SceneObject* self = Object();
    // An object without a parent is already at the top and is not moved.
    SceneObject* top = self->Parent() ? self->Root() : nullptr;
    // Out of the tray at once, so it is free for the next item.
    if (top) self->SetParent(top, true);
    co_await Wait(kDestroyDelay);
    GetWorld().Destroy(Object());
}

NW_COMPONENT(objWeapon) {
    NW_FIELDS(type, flytoPos, pickupRotation, lerpSpeed);
    // The running glide: read-only.
    NW_PROPERTIES(type, timeTakenDuringLerp, _isLerping, _timeStartedLerping);
    NW_PROPERTIES(type, _startPosition, _endPosition, _startRotation, _endRotation);
    NW_OPS(type, Action);
    NW_OPS(type, DestroyThisItem);
}

}  // namespace nw
