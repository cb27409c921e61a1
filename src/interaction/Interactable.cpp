/*
 * Supplies the base behaviour of an interactable, which is nearly all empty, and registers its
 * fields and operations by name. Only Start changes state, by setting started_; both queries
 * answer false.
 */
#include "interaction/Interactable.h"

#include "platform/core/SceneObject.h"

#include "interaction/InteractableCompanions.h"
#include "interaction/InteractionHint.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderComponent.h"
#include "settings/Management.h"

namespace nw {

void Interactable::Awake() {}
void Interactable::Start() { started_ = true; }
void Interactable::OnTriggerEnter(const ContactInfo&) {}
void Interactable::OnTriggerExit(const ContactInfo&) {}
void Interactable::Action() {}
void Interactable::ReticleFocus() {}
void Interactable::ReticleDeFocus() {}
bool Interactable::ItemInTray() const { return false; }
bool Interactable::StageReached() const { return false; }
// The co_return is what makes this empty body a coroutine; without it the function would have to
// return a Routine built some other way.
Routine Interactable::DestroyAfterSound() { co_return; }

// Ties each text name to its member. Renaming a member is harmless as long as its text stays,
// while changing the text changes the name it is looked up by.
NW_COMPONENT(Interactable) {
    type.Field("interactOnCollision", &Interactable::interactOnCollision);
    type.Field("_Name", &Interactable::_Name);
    type.Field("_UnlockText", &Interactable::_UnlockText);
    type.Field("locked", &Interactable::locked);
    type.Field("dependOnItem", &Interactable::dependOnItem);
    type.Field("itemName", &Interactable::itemName);
    type.Field("_UseUpItem", &Interactable::_UseUpItem);
    type.Field("dependOnStage", &Interactable::dependOnStage);
    type.Field("stageNumber", &Interactable::stageNumber);
    type.Field("_PermanentUnlock", &Interactable::_PermanentUnlock);
    type.Field("_used", &Interactable::_used);
    type.Field("_DestroyAfter", &Interactable::_DestroyAfter);
    type.Field("avCollision", &Interactable::avCollision);
    type.Field("actionEvent", &Interactable::actionEvent);
    // Just these three methods are offered as named operations.
    type.Op("Action", &Interactable::Action);
    type.Op("ReticleFocus", &Interactable::ReticleFocus);
    type.Op("ReticleDeFocus", &Interactable::ReticleDeFocus);
}

}  // namespace nw
