/*
 * Swings a hinged door between one closed and two open poses, and answers questions about all
 * doors in a world. Start derives the poses from the authored rotation, and Action picks the one
 * to swing to from doorStatus and the side the player stands on. Each new swing first stops the
 * running one and its auto-close watcher, then MoveDoor turns the leaf over several frames.
 * doorStatus tells where the door is heading and moving whether the leaf is still on its way, so a
 * door is shut only when both say so. Awake enters each door in the shared list that the queries
 * read.
 */
#include "world/objDoor.h"

#include <algorithm>
#include <cmath>

#include "world/Interactable.h"
#include "platform/anim/LegacyAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentSet.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderHooks.h"
#include "settings/Tags.h"

namespace nw {

namespace {

// Every door that has woken, and the colliders on their objects, gathered again
// whenever a collider gets or loses its body.
class DoorList : public WorldSystem {
public:
    explicit DoorList(World&) {}
    void Add(objDoor* door) {
        doors_.Add(door);
        stale_ = true;
    }
    template <class F>
    void ForEachDoor(F&& f) {
        doors_.ForEach(f);
    }
    const std::vector<Ref<Collider>>& Colliders(const PhysicsSystem& physics) {
        // A new door or a changed body version forces a rebuild; stale_ starts true so that the
        // first call builds even if the version is still 0.
        if (stale_ || builtFor_ != physics.BodiesVersion()) {
            colliders_.clear();
            doors_.ForEach([this](objDoor& d) {
                for (Collider* c : d.Object()->GetComponents<Collider>()) colliders_.emplace_back(c);
            });
            builtFor_ = physics.BodiesVersion();
            stale_ = false;
        }
        return colliders_;
    }

private:
    ComponentSet<objDoor> doors_;
    std::vector<Ref<Collider>> colliders_;
    std::uint64_t builtFor_ = 0;
    bool stale_ = true;
};
NW_SYSTEM(DoorList);

// The culling by rooms draws what is behind a doorway only while its leaf is
// off its closed pose: from the first frame of a swing, not once it is open.
void DoorLeaves(World& world, std::vector<DoorLeaf>& out) {
    DoorList* list = world.GetSystem<DoorList>();
    if (!list) return;
    list->ForEachDoor([&](objDoor& door) {
        const BoxCollider* box = door.Object()->GetComponent<BoxCollider>();
        if (!box || !door.Object()->ActiveInHierarchy()) return;
        const Transform& t = door.Object()->transform;
        // The bounds start inside out, so the first corner replaces both ends.
        DoorLeaf leaf{Vec3(1e9f, 1e9f, 1e9f), Vec3(-1e9f, -1e9f, -1e9f),
                      Quat::Angle(t.LocalRotation(), door.doorClosed) <= 0.05f};
        // The bits of k choose the corner: k = 5 sets bits 0 and 2, giving +x, -y, +z. All eight
        // are needed because a turned leaf can have its world extremes at any of them.
        for (int k = 0; k < 8; ++k) {
            const Vec3 s((k & 1) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f, (k & 4) ? 0.5f : -0.5f);
            const Vec3 p = t.TransformPoint(box->center + Vec3(s.x * box->size.x, s.y * box->size.y, s.z * box->size.z));
            leaf.lo = Vec3(std::min(leaf.lo.x, p.x), std::min(leaf.lo.y, p.y), std::min(leaf.lo.z, p.z));
            leaf.hi = Vec3(std::max(leaf.hi.x, p.x), std::max(leaf.hi.y, p.y), std::max(leaf.hi.z, p.z));
        }
        out.push_back(leaf);
    });
}
// The constant exists only so that its initializer registers the provider at program start.
[[maybe_unused]] const bool kDoorLeaves = (RenderHooks::SetDoorProvider(&DoorLeaves), true);

}  // namespace

objDoor* objDoor::FirstAlong(World& world, Vec3 origin, Vec3 direction, float length) {
    DoorList* list = world.GetSystem<DoorList>();
    const PhysicsSystem* physics = world.GetSystem<PhysicsSystem>();
    if (!list || !physics) return nullptr;
    const Vec3 end = origin + direction.Normalized() * length;
    bool near = false;
    // A cheap pass over the door colliders' bounds that spares the full raycast when no door is
    // near the segment.
    for (const Ref<Collider>& ref : list->Colliders(*physics)) {
        if (const Collider* c = ref.Get(); c && Physics::SegmentMeetsBounds(world, *c, origin, end)) {
            near = true;
            break;
        }
    }
    // No door's box on the way: the ray could not end on a door.
    if (!near) return nullptr;
    auto hit = Physics::Raycast(world, origin, direction, length);
    // Something else in front of the door takes the hit and gives null, as does a tagged object
    // without an objDoor.
    if (!hit || !hit->object->CompareTag(tags::Interactable)) return nullptr;
    return hit->object->GetComponent<objDoor>();
}

bool objDoor::ClosedDoorBetween(World& world, Vec3 a, Vec3 b) {
    DoorList* list = world.GetSystem<DoorList>();
    if (!list) return false;
    bool blocked = false;
    list->ForEachDoor([&](objDoor& door) {
        // A closing door already has status 0 while its leaf still moves, so moving is tested too.
        // Once one door blocks, the rest are passed over.
        if (blocked || door.doorStatus != 0 || door.moving || !door.Object()->ActiveInHierarchy()) return;
        const BoxCollider* box = door.Object()->GetComponent<BoxCollider>();
        if (!box) return;
        // In the hinge's frame the closed leaf is the box's face across local z.
        const Transform& hinge = door.Object()->transform;
        const Vec3 la = hinge.InverseTransformPoint(a);
        const Vec3 lb = hinge.InverseTransformPoint(b);
        const float za = la.z - box->center.z;
        const float zb = lb.z - box->center.z;
        // Both points on the same side of the leaf's plane: the line does not cross it.
        if ((za > 0) == (zb > 0) || za == zb) return;
        // The crossing point by linear interpolation: za = 1 and zb = -3 give 1 / 4, a quarter of
        // the way from a to b.
        const Vec3 at = la + (lb - la) * (za / (za - zb));
        const Vec3 scale = hinge.LossyScale();
        // The margin is a world length and the test is in local units, so it is divided by the
        // scale: at scale 2 it counts half. The floor avoids dividing by zero.
        const float mx = kDoorwayMargin / std::max(std::abs(scale.x), 1e-3f);
        const float my = kDoorwayMargin / std::max(std::abs(scale.y), 1e-3f);
        blocked = std::abs(at.x - box->center.x) <= box->size.x / 2 + mx && std::abs(at.y - box->center.y) <= box->size.y / 2 + my;
    });
    return blocked;
}

void objDoor::Awake() {
    if (DoorList* list = GetWorld().GetSystem<DoorList>()) list->Add(this);
}

// Reduces a forward vector to its dominant horizontal axis: 1 is +z, 2 is -z, 3 is -x, 4 is +x. A
// tie goes to z. For example (0.6, 0, -0.8) gives 2. The switch in Action relies on these codes.
int objDoor::DirectionOf(Vec3 f) {
    if (std::abs(f.x) > std::abs(f.z)) return f.x >= 0 ? 4 : 3;
    return f.z <= 0 ? 2 : 1;
}

Interactable* objDoor::TheInteractable() const { return Object()->GetComponent<Interactable>(); }

void objDoor::Start() {
    // Copied once, so a later change of the Interactable's flag does not reach the door.
    if (Interactable* i = TheInteractable()) onCollision = i->interactOnCollision;
    direct = DirectionOf(GetTransform().Forward());

    // The hinge angle is read on the hinge's own axis: a z-up model keeps its
    // authored closed pose instead of jumping to its y angle on the first close.
    const Vec3 e = GetTransform().LocalEulerAngles();
    const float hinge = rotationOrientation == rotOrient::Z_Axis_Up ? e.z : e.y;
    const float c = std::round(hinge);
    doorClosedAngle = c;
    // A hinge read as 90.4 closes at 90 and opens to 180 or 0; inverted, the two swap. With
    // _OnlyOneWay both open angles are the same, whichever side the player is on.
    doorOpenAngle = invertDoorOpen ? c - 90 : c + 90;
    doorOpenAngle2 = _OnlyOneWay ? doorOpenAngle : (invertDoorOpen ? c + 90 : c - 90);

    if (!audSource) audSource = Object()->GetComponent<AudioSource>();
    _GoPlayer = GetWorld().FindWithTag(tags::Playr);

    // Only the hinge angle varies; the other two keep their authored values.
    auto pose = [&](float angle) {
        return rotationOrientation == rotOrient::Z_Axis_Up ? Quat::Euler(e.x, e.y, angle) : Quat::Euler(e.x, angle, e.z);
    };
    doorOpen = pose(doorOpenAngle);
    doorOpen2 = pose(doorOpenAngle2);
    doorClosed = pose(doorClosedAngle);

    handle_ = Object()->GetComponentInChildren<LegacyAnimation>();
}

// Leaves moving as it is: after a swing is cut short it stays true, and MoveDoor then skips the
// handle and its delay.
void objDoor::StopSwing() {
    StopRoutine(moveRoutine);
    StopRoutine(closeDoorAutoRoutine);
    moveRoutine = {};
    closeDoorAutoRoutine = {};
}

void objDoor::StartSwing(Quat target, bool autoClose) { moveRoutine = StartRoutine(MoveDoor(target, speed, autoClose)); }

void objDoor::Action() {
    Vec3 p = -GetTransform().Position();  // no player: as if they stood at the world's origin
    if (SceneObject* player = _GoPlayer.Get()) p += player->transform.Position();

    if (doorStatus != 0) {
        if (onCollision) return;  // contact doors close by themselves
        StopSwing();
        PlayCloseSound();
        StartSwing(doorClosed, onCollision);
        doorStatus = 0;
        return;
    }

    StopSwing();
    PlayOpenSound();
    bool first = false;
    // In each case first means the player is on the side the door's forward axis points to. With
    // direct 1, the door at z = 5 and the player at z = 7, p.z is 2, so the door takes doorOpen
    // and status 1.
    switch (direct) {
        case 1: first = p.z > 0; break;
        case 2: first = p.z < 0; break;
        case 3: first = p.x < 0; break;
        default: first = p.x > 0; break;
    }
    // The status changes at once; the leaf follows over the next frames.
    doorStatus = first ? 1 : 2;
    StartSwing(first ? doorOpen : doorOpen2, onCollision);
}

// Takes the first open pose whatever side the player is on, and starts no watcher. A contact door
// opened this way stays open until Action2, since Action returns early for it.
void objDoor::OpenDoorManual() {
    StopSwing();
    StartSwing(doorOpen, false);
    doorStatus = 1;
    PlayOpenSound();
}

// Closes without looking at the current status, which lets the auto-close watcher shut a contact
// door that Action would leave alone.
void objDoor::Action2() {
    StopSwing();
    StartSwing(doorClosed, onCollision);
    doorStatus = 0;
    PlayCloseSound();
}

// Changes only the Interactable's lock; the leaf and doorStatus stay as they are.
void objDoor::UnlockDoor() {
    if (Interactable* i = TheInteractable()) i->locked = false;
}

void objDoor::LockDoor() {
    if (Interactable* i = TheInteractable()) i->locked = true;
}

void objDoor::PlayOpenSound() { PlayOneOf(doorOpenSound, doorOpenSound2); }
void objDoor::PlayCloseSound() { PlayOneOf(doorCloseSound, doorCloseSound2); }

void objDoor::PlayOneOf(const AssetRef& a, const AssetRef& b) {
    // A missing pick stays silent: the other clip is not tried.
    const AssetRef& clip = Random::Range(0, 2) == 0 ? a : b;
    if (AudioSource* source = audSource.Get(); source && !clip.Empty()) source->PlayOneShot(clip.name);
}

Routine objDoor::MoveDoor(Quat target, float rate, bool autoClose) {
    // The handle turns before the leaf moves, but only from rest. During this wait moving is still
    // false although doorStatus has already changed.
    if (LegacyAnimation* handle = handle_.Get(); handle && !moving) {
        handle->PlayDefault();
        co_await Wait(kHandleDelay);
    }
    moving = true;
    // The target test keeps a closing swing from starting another watcher.
    if (autoClose && (target == doorOpen || target == doorOpen2)) closeDoorAutoRoutine = StartRoutine(CloseDoorAuto());
    co_await tween::EaseOut(rate, [this, target](float f) {
        Transform& t = GetTransform();
        // Each step covers a share of the remaining angle, so the leaf would only creep toward the
        // target. Close enough, it is set exactly and moving is cleared, which ClosedDoorBetween
        // needs to count the door as shut.
        if (Quat::Angle(t.LocalRotation(), target) > kArriveAngle) {
            t.SetLocalRotation(Quat::Lerp(t.LocalRotation(), target, f));
            return true;
        }
        t.SetLocalRotation(target);
        moving = false;
        return false;
    });
    co_await NextFrame();
}

Routine objDoor::CloseDoorAuto() {
    for (;;) {
        co_await Wait(kAutoCloseInterval);
        float distance = 0;  // no player: nobody walked through, the door stays open
        if (SceneObject* player = _GoPlayer.Get()) {
            const Vec3 door = GetTransform().Position();
            Vec3 at = player->transform.Position();
            // Levels the heights so that only horizontal distance counts.
            at.y = door.y;
            distance = Vec3::Distance(door, at);
        }
        co_await NextFrame();
        if (distance > kAutoCloseDistance) {
            Action2();  // stops this watcher
            co_return;
        }
    }
}

std::string objDoor::CheckLoadedScene(const std::vector<SceneObject*>&) const {
    if (!TheInteractable()) return "needs an Interactable on the same object (it holds the lock; its call list calls Action)";
    const bool sounds = !doorOpenSound.Empty() || !doorOpenSound2.Empty() || !doorCloseSound.Empty() ||
                        !doorCloseSound2.Empty();
    // Accepts a source on the object as well as an assigned one, matching the fallback in Start.
    if (sounds && !audSource && !Object()->GetComponent<AudioSource>())
        return "has door sounds but no AudioSource on the same object to play them";
    return "";
}

NW_COMPONENT(objDoor) {
    NW_FIELDS(type, rotationOrientation, speed, invertDoorOpen, _OnlyOneWay);
    NW_FIELDS(type, doorOpenSound, doorOpenSound2, doorCloseSound, doorCloseSound2, audSource);
    // Run-time state, worked out at start from the pose and the Interactable: read-only.
    NW_PROPERTIES(type, doorOpenAngle, doorOpenAngle2, doorClosedAngle, doorOpen, doorOpen2, doorClosed);
    NW_PROPERTIES(type, doorStatus, moving, direct, onCollision);
    NW_OPS(type, Action);
    NW_OPS(type, OpenDoorManual);
    NW_OPS(type, Action2);
    NW_OPS(type, UnlockDoor);
    NW_OPS(type, LockDoor);
}

}  // namespace nw
