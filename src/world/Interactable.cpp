/*
 * Decides whether an object in the scene may be used and, if so, runs what hangs on it. Start
 * derives the conditions from itemName and stageNumber and gathers the companion components on the
 * same object. Action, called directly or by OnTriggerEnter, checks the tray and the current
 * stage, opens the lock if both allow it, then runs animations, sounds, the call list and the
 * event actions in that order. The flags locked, _used, dependOnItem and dependOnStage carry the
 * outcome from one use to the next.
 */
#include "world/Interactable.h"

#include "world/InteractableCompanions.h"
#include "world/InteractionHint.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderComponent.h"
#include "settings/Management.h"
#include "world/objItem.h"
#include "world/objItemPlacement.h"
#include "settings/Tags.h"

namespace nw {
namespace {

template <class T>
std::vector<Ref<T>> RefsOf(const std::vector<T*>& list) {
    return {list.begin(), list.end()};
}

// Walks the whole tree below the roots with its own stack instead of recursion; the name must
// match exactly.
bool AnyObjectNamed(const std::vector<SceneObject*>& roots, const std::string& name) {
    std::vector<SceneObject*> stack(roots.begin(), roots.end());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (o->Name() == name) return true;
        stack.insert(stack.end(), o->Children().begin(), o->Children().end());
    }
    return false;
}

}  // namespace

std::string Interactable::CheckLoadedScene(const std::vector<SceneObject*>& sceneRoots) const {
    // A lock whose item exists nowhere in the scene could never open: a typo.
    if (!itemName.empty() && !AnyObjectNamed(sceneRoots, itemName))
        return "itemName '" + itemName + "' names no object in the scene";
    // An empty string means there is nothing to report.
    return {};
}

void Interactable::Start() {
    SceneObject* self = Object();
    // The interaction ray and the zombies' door search look for this tag.
    self->SetTag(std::string(tags::Interactable));
    _InteractionHint = self->GetComponentInChildren<InteractionHint>(true);
    if (_Name.empty()) _Name = self->Name();
    _UnlockText = "Unlock " + _Name;
    dependOnItem = !itemName.empty();
    dependOnStage = stageNumber > 0;
    // A condition implies a lock, even if the scene left it open. Otherwise Action would skip its
    // unlock branch, with the unlock sounds, the removals and the clearing of the conditions.
    if (!locked && (dependOnItem || dependOnStage)) locked = true;

    Collider* collider = self->GetComponent<Collider>();
    // Only the first child is tried. Having no collider is logged but not fatal, as
    // DestroyAfterSound checks for it.
    if (!collider && self->ChildCount() > 0) collider = self->Child(0)->GetComponent<Collider>();
    _Collider = collider;
    if (!collider) Log("Cant get collider on" + self->Name());

    World& world = GetWorld();
    ren = self->GetComponent<RenderComponent>();
    SceneObject* management = world.FindWithTag(tags::Management);
    myMan = management ? management->GetComponent<Management>() : nullptr;
    audSource = self->GetComponent<AudioSource>();
    myItems = world.FindWithTag(tags::ItemTray);

    _EventActions.Collect(*self, {UseKind::Animation, UseKind::Audio, UseKind::Door, UseKind::GameObject,
                                  UseKind::MoveObject, UseKind::Teleport});
    // Gathered once: companions of these three kinds added after Start are not called.
    _Interactable_Audio = RefsOf(self->GetComponents<Interactable_Audio>());
    _Interactable_Animation = RefsOf(self->GetComponents<Interactable_Animation>());
    _Interactable_UnlockRemove = RefsOf(self->GetComponents<Interactable_UnlockRemove>());

    // The stage is read from Management, so without one the component removes itself.
    if (!myMan) {
        Log("Cant Find Management!");
        world.Destroy(this);
    }
}

SceneObject* ItemInTray(const SceneObject* tray, const std::string& itemName) {
    // An item already being destroyed counts as absent, even while the tray still lists it.
    SceneObject* item = tray ? tray->FindChild(itemName) : nullptr;
    return item && !item->IsDestroying() ? item : nullptr;
}

SceneObject* Interactable::TrayItem() const { return ItemInTray(myItems.Get(), itemName); }

bool Interactable::StageReached() const {
    const Management* man = myMan.Get();
    // The stage must match exactly: with stageNumber 3, stages 2 and 4 are both refused.
    return !dependOnStage || (man && man->Stage == stageNumber);
}

void Interactable::Action() {
    SceneObject* self = Object();
    // The item part runs first: with the item in the tray it is used up or
    // placed even when the stage part then refuses.
    bool itemOk = true;
    if (dependOnItem) {
        SceneObject* item = TrayItem();
        itemOk = item != nullptr;
        if (item) {
            if (objItem* it = item->GetComponent<objItem>(); it && _UseUpItem) it->DestroyThisItem();
            if (objItemPlacement* placement = self->GetComponent<objItemPlacement>()) {
                placement->Action(item);
                // Disabling the component does not end this call; the stage and lock checks below
                // still run.
                SetEnabled(false);
            }
        }
    }
    const bool stageOk = StageReached();

    if (locked && !_used) {
        // An object locked in the scene with neither item nor stage never passes here, so Action
        // only gives the locked response.
        if ((dependOnItem || dependOnStage) && itemOk && stageOk) {
            for (auto& a : _Interactable_Audio)
                if (a) a->Unlocked();
            // With the conditions cleared, later uses need neither the item nor the stage.
            // Otherwise they stay, and _used below makes this the only use.
            if (_PermanentUnlock) {
                dependOnItem = false;
                dependOnStage = false;
            }
            for (auto& r : _Interactable_UnlockRemove)
                if (r) r->Action();
            locked = false;
        } else {
            for (auto& a : _Interactable_Audio)
                if (a) a->Locked();
            for (auto& a : _Interactable_Animation)
                if (a) a->Locked();
        }
    }
    // A refusal ends here. A lock opened just above falls through, so one call both unlocks and
    // acts.
    if (!stageOk || !itemOk || locked || _used) return;

    Log("Interactable:Action");
    // Set before the actions run, so a call list that leads back to this Action stops at the check
    // above. It also limits objects that never had a lock to one use.
    if (!_PermanentUnlock) _used = true;
    for (auto& a : _Interactable_Animation)
        if (a) a->Action();
    for (auto& a : _Interactable_Audio)
        if (a) a->Action();
    // A missing call list is only logged; the event actions still run.
    if (actionEvent.Empty()) Log("Interactable: no call list assigned on " + self->Name());
    else actionEvent.Invoke();
    // The event actions, kind by kind in this order.
    _EventActions.RunAll();
    if (_DestroyAfter) StartRoutine(DestroyAfterSound());
}

Routine Interactable::DestroyAfterSound() {
    // The object has to outlive its sound, so until then its collider is off and its hint hidden.
    if (Collider* c = _Collider.Get()) c->SetEnabled(false);
    if (InteractionHint* hint = _InteractionHint.Get()) hint->Object()->SetActive(false);
    for (;;) {
        // The sound companion may have added the emitter after this component started.
        if (!audSource) audSource = Object()->GetComponent<AudioSource>();
        const AudioSource* source = audSource.Get();
        // Without a source the object goes on the first pass; one that keeps playing keeps it
        // alive.
        if (!source || !source->IsPlaying()) {
            GetWorld().Destroy(Object());
            co_return;
        }
        co_await NextFrame();
    }
}

void Interactable::OnTriggerEnter(const ContactInfo& contact) {
    if (!contact.other || !contact.other->CompareTag(tags::AvCollider)) return;
    // avCollision allows one Action per visit: further enter contacts are ignored until an exit
    // clears it.
    if (interactOnCollision && !avCollision) {
        avCollision = true;
        Action();
    }
}

void Interactable::OnTriggerExit(const ContactInfo& contact) {
    if (!contact.other || !contact.other->CompareTag(tags::AvCollider)) return;
    if (interactOnCollision && avCollision) avCollision = false;
}

void Interactable::ReticleFocus() {
    if (InteractionHint* hint = _InteractionHint.Get()) hint->Visible();
}

void Interactable::ReticleDeFocus() {
    if (InteractionHint* hint = _InteractionHint.Get()) hint->Transparent();
}

// The two dependOn flags cannot be set from outside, since Start derives them from itemName and
// stageNumber.
NW_COMPONENT(Interactable) {
    NW_FIELDS(type, interactOnCollision);
    NW_FIELDS(type, _Name);
    NW_FIELDS(type, locked);
    NW_FIELDS(type, itemName);
    NW_FIELDS(type, _UseUpItem);
    NW_FIELDS(type, stageNumber);
    NW_FIELDS(type, _PermanentUnlock);
    NW_FIELDS(type, _DestroyAfter);
    NW_FIELDS(type, actionEvent);
    // Run-time state: read-only.
    NW_PROPERTIES(type, _UnlockText, dependOnItem, dependOnStage, _used, avCollision);
    NW_OPS(type, Action);
    NW_OPS(type, ReticleFocus);
    NW_OPS(type, ReticleDeFocus);
}

}  // namespace nw
