// The three player modes of the interaction engine: look-at (an object lifted
// in front of the eyes), carry (a loose object in the right hand) and fixed
// camera (the head moved to a fixed spot).
#include "interaction/Interactions.h"
#include "interaction/Reticle.h"
#include "input/TouchControls.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "settings/Tags.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/PostEffectSettings.h"
#include "player/Player.h"
#include "world/Renderers.h"
#include "world/objPickup.h"

namespace nw {
namespace {

constexpr int kLayerDefault = 0;
constexpr int kLayerUI = 5;
constexpr float kLookDelay = 0.7f;          // seconds before a lifted object can be put back, and of the put-back
constexpr float kLookGlideRate = 40.0f;     // per second of physics step
constexpr float kLookTurnRate = 35.0f;      // degrees per second
constexpr float kEvenLight = 240.0f / 255;  // the lifted object's tint, on its own colour
constexpr float kVignetteInnerDivisor = 10.0f;
constexpr float kVignetteExpansionFactor = 0.9f;

SceneObject* HeadOf(const Camera* camera) {
    return camera ? camera->Object()->Parent() : nullptr;
}

// The hint icons among an object's direct children, off while the player holds it.
void ShowHints(SceneObject& object, bool on) {
    for (SceneObject* child : object.Children())
        if (child->CompareTag(tags::InteractionHint))
            if (RenderComponent* r = renderers::FirstColoured(*child)) r->SetEnabled(on);
}

}  // namespace

// Watch slot ----------------------------------------------------------------

void Interactions::SetUpWatchSlot() {
    const SceneObject* slot = _WatchSlot.Get();
    if (slot && slot->ActiveInHierarchy()) return;
    if (SceneObject* parent = Object()->Parent())
        if (SceneObject* spot = parent->Find("CarryArm/carrySpot")) {
            _WatchSlot = spot;
            return;
        }
    SceneObject* camera = cam->Object();
    SceneObject* spot = GetWorld().CreateObject("carrySpot", camera);
    spot->transform.SetLocalPosition({0, -0.17f, 0.7f});
    spot->transform.SetRotation(Quat::Identity());
    spot->transform.SetLocalEulerAngles({10, 0, 0});
    _WatchSlot = spot;
}

void Interactions::ResetWatchSlotPosition() {
    SceneObject* slot = _WatchSlot.Get();
    const Camera* camera = cam.Get();
    if (!slot || !camera) return;
    slot->SetParent(camera->Object(), true);
    slot->transform.SetLocalPosition({0, -0.1f, 0.9f});
    slot->transform.SetRotation(Quat::Identity());
}

// Look-at mode --------------------------------------------------------------

void Interactions::SetLookLayers(SceneObject& object, bool held) {
    const int layer = held ? kLayerUI : kLayerDefault;
    object.SetLayer(layer);
    ShowHints(object, !held);
    for (SceneObject* child : object.Children())
        if (!child->CompareTag(tags::InteractionHint)) child->SetLayer(layer);
}

void Interactions::HoldOutOfPhysics(SceneObject& object) {
    lookColliders_.clear();
    for (Collider* c : object.GetComponents<Collider>()) {
        lookColliders_.push_back({Ref<Collider>(c), c->Enabled()});
        c->SetEnabled(false);
    }
    Rigidbody* body = object.GetComponent<Rigidbody>();
    lookBody_ = body;
    if (body) {
        lookBodyWasKinematic_ = body->isKinematic;
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
        body->SetKinematic(true);
    }
}

void Interactions::ReturnToPhysics() {
    for (const HeldCollider& held : lookColliders_)
        if (Collider* c = held.collider.Get()) c->SetEnabled(held.enabled);
    lookColliders_.clear();
    if (auto* body = static_cast<Rigidbody*>(lookBody_.Get())) {
        body->SetKinematic(lookBodyWasKinematic_);
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
    }
    lookBody_ = nullptr;
}

void Interactions::LightEvenly(SceneObject& object) {
    RestoreLighting();
    // Every mesh of it, so an object of several parts reads as one; its hint icons are switched off anyway.
    const auto visit = [&](auto& self, SceneObject& o) -> void {
        for (MeshRenderer* m : o.GetComponents<MeshRenderer>()) {
            evenLit_.push_back({Ref<MeshRenderer>(m), m->unlit});
            m->unlit = true;
        }
        for (SceneObject* child : o.Children())
            if (!child->CompareTag(tags::InteractionHint)) self(self, *child);
    };
    visit(visit, object);
}

void Interactions::RestoreLighting() {
    for (const EvenLit& lit : evenLit_)
        if (MeshRenderer* m = lit.renderer.Get()) m->unlit = lit.unlit;
    evenLit_.clear();
}

void Interactions::LookAtObject(SceneObject* trans) {
    SceneObject* slot = _WatchSlot.Get();
    if (!trans || !slot) return;
    if (Player* player = _Player.Get()) player->DisableControls(false);
    if (Reticle* reticle = _Reticle.Get()) reticle->HideReticle();

    carriedObject = trans;
    _Watching = true;
    _WatchOriginalParent = trans->Parent();
    origPickPos = trans->transform.LocalPosition();
    origPickRot = trans->transform.LocalRotation();
    HoldOutOfPhysics(*trans);
    trans->SetParent(slot, true);

    if (RenderComponent* r = renderers::FirstColoured(*trans)) {
        // Scaled, not replaced: our colours carry the object's hue, and a brown vase stays brown.
        const Color c = _OriginalPickupObjectColor = renderers::ColourOf(r);
        renderers::SetColourOf(r, {c.r * kEvenLight, c.g * kEvenLight, c.b * kEvenLight, 1});
    }
    LightEvenly(*trans);
    SetLookLayers(*trans, true);
    trans->transform.SetLocalRotation(Quat::Identity());

    if (PostEffectSettings* post = _PostProcessing.Get()) {
        savedVignetteInner_ = post->vignetteInnerRadius;
        savedVignetteExpansion_ = post->vignetteExpansionRadius;
        vignetteNarrowed_ = true;
        post->SetInnerRadius(post->vignetteInnerRadius / kVignetteInnerDivisor);
        post->SetExpansionRadius(post->vignetteExpansionRadius * kVignetteExpansionFactor);
    }
    StartRoutine(Delay());
}

Routine Interactions::Delay() {
    _LookObjDropable = false;
    co_await Wait(kLookDelay);
    _LookObjDropable = true;
    co_await NextFrame();
}

void Interactions::RotateLookObject() {
    SceneObject* object = carriedObject.Get();
    if (!object) return;
    Transform& t = object->transform;
    t.RotateAround(t.Position(), t.Up(), GetWorld().GetTime().deltaTime * kLookTurnRate);
}

void Interactions::DropLookObject() {
    rotateOnPickup = false;
    SceneObject* object = carriedObject.Get();
    if (object) {
        object->SetParent(_WatchOriginalParent.Get(), true);
        if (RenderComponent* r = renderers::FirstColoured(*object))
            renderers::SetColourOf(r, _OriginalPickupObjectColor);
    }
    RestoreLighting();
    // Sitting in a fixed-camera spot the player stays put after the look.
    if (Player* player = _Player.Get(); player && !fixedCam) player->EnableControls();
    if (TouchControls* touch = _TouchControls.Get()) touch->Mode_Standard();
    if (Reticle* reticle = _Reticle.Get()) reticle->ShowReticle();
    StopRoutine(_DropLookObjectRoutine);
    _DropLookObjectRoutine = StartRoutine(DropLookObjectRoutine());
    if (PostEffectSettings* post = _PostProcessing.Get(); post && vignetteNarrowed_) {
        // Back to what the view had before the look.
        post->SetInnerRadius(savedVignetteInner_);
        post->SetExpansionRadius(savedVignetteExpansion_);
    }
    vignetteNarrowed_ = false;
}

Routine Interactions::DropLookObjectRoutine() {
    _Watching = false;
    Deselect();
    co_await Wait(kLookDelay);  // meanwhile the physics step glides it home
    if (SceneObject* object = carriedObject.Get()) {
        // Home exactly, not just close: the glide only approaches its pose.
        object->transform.SetLocalPosition(origPickPos);
        object->transform.SetLocalRotation(origPickRot);
        SetLookLayers(*object, false);
    }
    ReturnToPhysics();
    carriedObject = nullptr;
    co_await NextFrame();
}

void Interactions::RecoverLostLookObject() {
    if (!_Watching || (carriedObject && !carriedObject->IsDestroying())) return;
    Log("Interactions: the looked-at object is gone; leaving look-at mode");
    carriedObject = nullptr;
    lookColliders_.clear();
    lookBody_ = nullptr;
    DropLookObject();
}

// The look-at glide, in the physics step.
void Interactions::FixedUpdate() {
    SceneObject* object = carriedObject.Get();
    if (!object) return;
    const float f = GetWorld().GetTime().fixedDeltaTime * kLookGlideRate;
    Transform& t = object->transform;
    if (_Watching) {
        t.SetLocalPosition(Vec3::Slerp(t.LocalPosition(), {0, 0, 0}, f));
    } else {
        t.SetLocalPosition(Vec3::Slerp(t.LocalPosition(), origPickPos, f));
        t.SetLocalRotation(Quat::Slerp(t.LocalRotation(), origPickRot, f));
    }
}

// Carry mode ----------------------------------------------------------------

void Interactions::PickupObject(SceneObject* trans, Vec3 _EulerAngles) {
    SceneObject* slot = _PickupSlot.Get();
    objPickup* pickup = trans ? trans->GetComponent<objPickup>() : nullptr;
    if (!slot || !pickup) {
        Log(std::string("Interactions: cannot carry ") + (trans ? trans->Name() : "nothing") +
            (slot ? "" : ": the player has no Body/UpperBody/RightArm/RightHand/PickupSlot"));
        return;
    }
    _PickupObject = trans;
    _Pickup = true;
    trans->SetParent(slot, true);
    _objPickup = pickup;
    pickup->SetLayerUI();
    pickup->EnableIsTrigger();
    // Its own hint would ride along a hand's breadth from the eye, a ring filling the view.
    ShowHints(*trans, false);
    trans->transform.SetLocalPosition({0, 0, 0});
    trans->transform.SetLocalEulerAngles(_EulerAngles);
}

bool Interactions::DropObject() {
    SceneObject* object = _PickupObject.Get();
    objPickup* pickup = _objPickup.Get();
    if (!object || !pickup) {
        // It went while carried: nothing is in the hand any more.
        _PickupObject = nullptr;
        _objPickup = nullptr;
        _Pickup = false;
        return true;
    }
    if (fixedCam) return false;  // hidden in the hand while the view sits elsewhere
    const Vec3 eye = cam->GetTransform().Position();
    const std::uint32_t mask = GetWorld().Layers().GetMask({"Default", "Door"});
    if (Physics::Linecast(GetWorld(), eye, object->transform.Position(), mask) || pickup->_CollisionCount != 0)
        return false;
    object->SetParent(_PickupParent.Get(), true);
    pickup->DisableIsTrigger();
    pickup->SetLayerStandard();
    ShowHints(*object, true);
    _PickupObject = nullptr;
    _objPickup = nullptr;
    _Pickup = false;
    return true;
}

// Fixed-camera mode ---------------------------------------------------------

void Interactions::DisableMovement() {
    if (Player* player = _Player.Get()) player->DisableControls(false);
}

void Interactions::EnableMovement() {
    if (Player* player = _Player.Get()) player->EnableControls();
}

void Interactions::FixedCam(SceneObject* _nextTransform) {
    SceneObject* head = HeadOf(cam.Get());
    if (!_nextTransform || !head) {
        Log("Interactions: the fixed-camera spot has no target to move the view to");
        return;
    }
    Log("FixedCam");
    DisableMovement();
    if (objPickup* pickup = _objPickup.Get(); pickup && _Pickup) pickup->Hide();
    _HeadPosition = head->transform.LocalPosition();
    fixedCamSpot_ = _nextTransform->transform.Position();
    head->transform.SetPosition(fixedCamSpot_);
    const Vec3 e = head->transform.LocalEulerAngles();
    head->transform.SetLocalEulerAngles({e.x, e.y + 180.0f, e.z});
    fixedCam = true;
}

// Turning the view turns the body the head sits on: the head stays on its spot.
void Interactions::LateUpdate() {
    if (!fixedCam) return;
    if (SceneObject* head = HeadOf(cam.Get())) head->transform.SetPosition(fixedCamSpot_);
}

void Interactions::FixedCamOff() {
    Log("ExitFixedCam");
    if (SceneObject* head = HeadOf(cam.Get())) head->transform.SetLocalPosition(_HeadPosition);
    if (objPickup* pickup = _objPickup.Get(); pickup && _Pickup) pickup->Show();
    EnableMovement();
    fixedCam = false;
}

}  // namespace nw
