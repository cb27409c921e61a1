/*
 * Switches a physical object between lying loose and being carried. Awake caches its colliders,
 * body and renderer; EnableIsTrigger opens the carry and DisableIsTrigger closes it, both
 * resetting the overlap count. In between, the trigger callbacks pass contacts through Counts to
 * keep _CollisionCount current. Visibility and layers are separate calls that the carry methods do
 * not make, so a caller has to combine them.
 */
#include "world/objPickup.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "settings/Tags.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "world/Renderers.h"

namespace nw {
namespace {

constexpr int kLayerUI = 5;        // not hit by the interaction ray
constexpr int kLayerDropped = 12;  // "Enemies": aimable again once it lies loose

}  // namespace

void objPickup::Awake() {
    SceneObject* self = Object();
    for (Collider* c : self->GetComponents<Collider>()) _Colliders.emplace_back(c);
    _Rigidbody = self->GetComponent<Rigidbody>();
    _Renderer = renderers::FirstColoured(*self);
    if (_Colliders.empty() || !_Rigidbody) Log("objPickup: " + self->Name() + " needs a collider and a Rigidbody");
}

std::string objPickup::CheckLoadedScene(const std::vector<SceneObject*>&) const {
    // Carrying and putting down work on the body and its colliders.
    if (!Object()->GetComponent<Collider>()) return "_Colliders: no collider on this object";
    if (!Object()->GetComponent<Rigidbody>()) return "_Rigidbody: no Rigidbody on this object";
    return {};
}

// Enter and exit both use this filter; rules that differed between them would leave the count too
// high or too low.
bool objPickup::Counts(const ContactInfo& contact) const {
    if (!carried_ || !contact.other) return false;
    // The player's own body and hint ranges never block; nor do other trigger volumes.
    if (contact.other->CompareTag(tags::AvCollider) || contact.other->CompareTag(tags::Playr) ||
        contact.other->CompareTag(tags::InteractionHint))
        return false;
    // A contact that brings no collider counts as solid.
    return !(contact.collider && contact.collider->isTrigger);
}

void objPickup::OnTriggerEnter(const ContactInfo& contact) {
    if (Counts(contact)) ++_CollisionCount;
}

void objPickup::OnTriggerExit(const ContactInfo& contact) {
    // An overlap from before the last reset can still end now; the check keeps such an exit from
    // taking the count below zero.
    if (Counts(contact) && _CollisionCount > 0) --_CollisionCount;
}

void objPickup::Hide() {
    if (RenderComponent* r = _Renderer.Get()) r->SetEnabled(false);
}

void objPickup::Show() {
    if (RenderComponent* r = _Renderer.Get()) r->SetEnabled(true);
}

void objPickup::EnableIsTrigger() {
    carried_ = true;
    _CollisionCount = 0;
    if (Rigidbody* rb = _Rigidbody.Get()) {
        // Must be read before SetKinematic(true) below, since DisableIsTrigger restores this
        // value.
        wasKinematic_ = rb->isKinematic;
        rb->SetUseGravity(false);
        rb->SetVelocity({0, 0, 0});
        rb->SetAngularVelocity({0, 0, 0});
        rb->SetKinematic(true);
    }
    for (const Ref<Collider>& c : _Colliders)
        if (Collider* col = c.Get()) col->SetTrigger(true);
}

void objPickup::DisableIsTrigger() {
    carried_ = false;
    _CollisionCount = 0;
    for (const Ref<Collider>& c : _Colliders)
        if (Collider* col = c.Get()) col->SetTrigger(false);
    if (Rigidbody* rb = _Rigidbody.Get()) {
        // The kinematic state returns to what it was before the carry, whereas gravity is switched
        // on whatever it was before.
        rb->SetKinematic(wasKinematic_);
        rb->SetUseGravity(true);
        rb->SetVelocity({0, 0, 0});
        rb->SetAngularVelocity({0, 0, 0});
        // A sleeping body is not simulated, so without this it could hang where it was let go.
        rb->WakeUp();
    }
}

void objPickup::SetLayerUI() { renderers::SetLayerWithChildren(*Object(), kLayerUI); }

void objPickup::SetLayerStandard() { renderers::SetLayerWithChildren(*Object(), kLayerDropped); }

NW_COMPONENT(objPickup) {
    NW_FIELDS(type, _PickupEulerAngles);
    NW_FIELDS(type, _CollisionCount);
    NW_OPS(type, Hide);
    NW_OPS(type, Show);
    NW_OPS(type, EnableIsTrigger);
    NW_OPS(type, DisableIsTrigger);
    NW_OPS(type, SetLayerUI);
    NW_OPS(type, SetLayerStandard);
}

}  // namespace nw
