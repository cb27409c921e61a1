/*
 * Slides a drawer's moving part between two local positions worked out once, at scene start.
 * Action flips _State and starts a Slide toward the matching position; while _Moving is set,
 * further calls to Action are ignored. Contacts on the root and on the moving part both arrive in
 * Touched, which can cut a slide short. Start must run before Action, because it fills in the part
 * and both positions.
 */
#include "world/objDrawer.h"

#include <cmath>

#include "world/Interactable.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"
#include "settings/Tags.h"

namespace nw {

Interactable* objDrawer::TheInteractable() const { return Object()->GetComponent<Interactable>(); }

void objDrawer::Start() {
    SceneObject* model = Object()->ChildCount() > 0 ? Object()->Child(0) : nullptr;
    _DrawerModel = model;
    if (!audSource) audSource = Object()->GetComponent<AudioSource>();
    if (!model) return;  // refused at load; a drawer built by code without a part stays still

    // The larger horizontal component decides which axis the part faces. With _OpenDistance 0.6, a
    // forward of (0, 0, 1) is negated and (0, 0, -1) is kept, so both give (0, 0, -0.6).
    const Vec3 f = model->transform.Forward();
    const Vec3 r = model->transform.Right();
    if (std::abs(f.x) > std::abs(f.z)) _OpenPosition = f.x < 0 ? -(r * _OpenDistance) : r * _OpenDistance;
    else _OpenPosition = f.z > 0 ? -(f * _OpenDistance) : f * _OpenDistance;
    // Closed is the part's local origin, so the local position it was authored with is replaced
    // here.
    _ClosedPosition = Vec3{};
    model->transform.SetLocalPosition(_State ? _OpenPosition : _ClosedPosition);

    if (!model->GetComponent<objDrawerContact>()) model->AddComponent<objDrawerContact>()->drawer = this;
}

// _State changes when the slide starts, not when it arrives. After an interrupted slide the next
// call therefore heads back the other way from wherever the part stopped.
void objDrawer::Action() {
    if (_Moving) return;
    StopRoutine(_MoveRoutine);
    if (_State) {
        _MoveRoutine = StartRoutine(Slide(_ClosedPosition));
        _State = false;
        PlayOneOf(doorCloseSound, doorCloseSound2);
    } else {
        _MoveRoutine = StartRoutine(Slide(_OpenPosition));
        _State = true;
        PlayOneOf(doorOpenSound, doorOpenSound2);
    }
}

void objDrawer::UnlockDrawer() {
    if (Interactable* i = TheInteractable()) i->locked = false;
}

void objDrawer::LockDrawer() {
    if (Interactable* i = TheInteractable()) i->locked = true;
}

void objDrawer::OnCollisionEnter(const ContactInfo& contact) { Touched(contact.other); }

void objDrawer::Touched(SceneObject* body) {
    Log("Collision");
    if (body && body->CompareTag(tags::Playr) && _Moving) {
        // Stays where it stopped; _State keeps the interrupted slide's goal.
        StopRoutine(_MoveRoutine);
        _Moving = false;
    }
}

void objDrawer::PlayOneOf(const AssetRef& a, const AssetRef& b) {
    // The choice is made before the check for an empty clip, so with one of the two left empty
    // some slides are silent.
    const AssetRef& clip = Random::Range(0, 2) == 0 ? a : b;
    if (AudioSource* source = audSource.Get(); source && !clip.Empty()) source->PlayOneShot(clip.name);
}

// Each step covers the share f of what is left, measured from the part's current position: at f =
// 0.1, 0.6 units become 0.54, then 0.486.
Routine objDrawer::Slide(Vec3 target) {
    _Moving = true;
    co_await tween::EaseOut(speed, [this, target](float f) {
        SceneObject* model = _DrawerModel.Get();
        // The assignment yields false, which ends the tween and frees _Moving in one go.
        if (!model) return _Moving = false;
        const Vec3 at = model->transform.LocalPosition();
        if (Vec3::Distance(at, target) > kArriveDistance) {
            model->transform.SetLocalPosition(Vec3::Lerp(at, target, f));
            return true;
        }
        _Moving = false;
        return false;
    });
}

std::string objDrawer::CheckLoadedScene(const std::vector<SceneObject*>&) const {
    if (Object()->ChildCount() == 0) return "needs its moving part as its first child";
    if (!TheInteractable()) return "needs an Interactable on the same object (it holds the lock; its call list calls Action)";
    const bool sounds = !doorOpenSound.Empty() || !doorOpenSound2.Empty() || !doorCloseSound.Empty() ||
                        !doorCloseSound2.Empty();
    // Accepts an emitter from either place Start takes one from: the audSource field or this
    // object.
    if (sounds && !audSource && !Object()->GetComponent<AudioSource>())
        return "has drawer sounds but no AudioSource on the same object to play them";
    return "";
}

void objDrawerContact::OnCollisionEnter(const ContactInfo& contact) {
    if (objDrawer* d = drawer.Get()) d->Touched(contact.other);
}

NW_COMPONENT(objDrawer) {
    NW_FIELDS(type, _State, _OpenDistance, speed);
    NW_FIELDS(type, doorOpenSound, doorOpenSound2, doorCloseSound, doorCloseSound2, audSource);
    // Run-time state: read-only.
    NW_PROPERTIES(type, _Moving, _OpenPosition, _ClosedPosition, _DrawerModel);
    NW_OPS(type, Action);
    NW_OPS(type, UnlockDrawer);
    NW_OPS(type, LockDrawer);
}

// Added by its drawer at start.
NW_COMPONENT(objDrawerContact) { NW_PROPERTIES(type, drawer); }

}  // namespace nw
