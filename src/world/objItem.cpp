/*
 * Moves a collectable into the item tray and later fades it out. Start caches the renderer,
 * collider, glide and settings that the other methods use. Action hands the object to the tray and
 * lets FlyToPos carry it; DestroyThisItem stops that glide, fades the alpha and destroys the whole
 * object.
 */
#include "world/objItem.h"

#include "world/InteractionHint.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "settings/Settings.h"
#include "world/FlyToPos.h"
#include "world/Renderers.h"
#include "settings/Tags.h"

namespace nw {

using namespace renderers;

namespace {

constexpr float kFadeSeconds = 0.5f;
constexpr int kLayerIgnoreRaycast = 2;  // held items in the viewer, headset and developer schemes
constexpr int kLayerUI = 5;             // held items in the touch scheme

}  // namespace

void objItem::Start() {
    SceneObject* self = Object();
    _Renderer = FirstColoured(*self);
    _FlyToPosition = self->GetComponent<FlyToPos>();
    Collider* collider = self->GetComponent<Collider>();
    if (!collider) collider = self->GetComponentInChildren<Collider>(true);
    _Collider = collider;
    // Replaces any origCol set in the scene; the fade takes its red, green and blue from here.
    origCol = ColourOf(_Renderer.Get());
    if (!_Renderer || !_Collider) {
        Log("Renderer or Collider is missing on Item!");
        // Removes only this component; the object itself stays in the scene.
        GetWorld().Destroy(this);
        return;
    }
    if (SceneObject* settings = GetWorld().FindWithTag(tags::Settings)) _Settings = settings->GetComponent<Settings>();
}

void objItem::Action() {
    SceneObject* self = Object();
    SceneObject* tray = GetWorld().FindWithTag(tags::ItemTray);
    if (!tray || LiveChildCount(*tray) > 0) {
        // The tray holds one item at a time.
        Log(tray ? "ItemTray is busy" : "objItem: no object tagged ItemTray in the scene");
    } else {
        if (Collider* c = _Collider.Get()) c->SetEnabled(false);
        self->SetParent(tray, true);
        const Settings* s = _Settings.Get();
        // Without a Settings object the item gets the same layer as in VR.
        SetLayerRecursively(*self, !s || s->useVR ? kLayerIgnoreRaycast : kLayerUI);
        if (FlyToPos* fly = _FlyToPosition.Get()) fly->Action(true);
    }
    if (InteractionHint* hint = self->GetComponentInChildren<InteractionHint>(true)) GetWorld().Destroy(hint->Object());
}

void objItem::DestroyThisItem() { StartRoutine(FadeAndDestroy()); }

// The fade runs beside the wait, and both last kFadeSeconds. Destruction hangs on the wait alone,
// so the item goes even if its renderer vanishes midway. Until then it remains the tray's child.
Routine objItem::FadeAndDestroy() {
    if (FlyToPos* fly = _FlyToPosition.Get()) fly->Stop();
    const float alpha0 = ColourOf(_Renderer.Get()).a;
    StartRoutine(tween::Stepped(kFadeSeconds, [this, alpha0](float t) {
        RenderComponent* r = _Renderer.Get();
        if (!r) return false;
        // Fades from the alpha found at the start, not from origCol's: 0.8 at t = 0.25 gives 0.6.
        SetColourOf(r, {origCol.r, origCol.g, origCol.b, alpha0 + (0.0f - alpha0) * t});
        return true;
    }));
    co_await Wait(kFadeSeconds);
    GetWorld().Destroy(Object());
}

NW_COMPONENT(objItem) {
    NW_FIELDS(type, origCol);
    NW_OPS(type, Action);
    NW_OPS(type, DestroyThisItem);
}

}  // namespace nw
