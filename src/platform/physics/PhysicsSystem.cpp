/*
 * Keeps the bodies of the physics backend in step with the colliders and rigid bodies of the
 * scene, and turns backend events into component callbacks. Colliders get an id and a body in
 * Activate; from then on Sync compares their fields with the synced copies of the last push and
 * sends the differences. FixedStep runs push, simulation, read-back and delivery in that order.
 * Trigger overlaps are remembered by collider id in inside_, so that they outlive a body being
 * rebuilt. The last part feeds the solid, static colliders to the walk-mesh builder.
 */
#include "platform/physics/PhysicsSystem.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavGeometry.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace nw {

namespace {

// Exact comparison, since a field nobody touched gives the same bits again. Vertices and indices
// are not looked at, so it says nothing about two meshes; Sync skips it for those.
bool SameShape(const ShapeDesc& a, const ShapeDesc& b) {
    return a.type == b.type && a.center == b.center && a.halfExtents == b.halfExtents && a.radius == b.radius &&
           a.height == b.height;
}

BodyType WantedType(const Collider& c, const Rigidbody* rb) {
    if (!rb) return BodyType::Static;
    // Triangle meshes are never simulated: they follow their object.
    if (rb->isKinematic || c.IsMesh()) return BodyType::Kinematic;
    return BodyType::Dynamic;
}

}  // namespace

PhysicsSystem::PhysicsSystem(World& world) : world_(world), physics_(std::make_unique<PhysicsWorld>()) {}

PhysicsSystem::~PhysicsSystem() = default;

// Ids are handed out from 1, so the 0 of an unknown body finds nothing. Callers have to expect
// null, for instance for an event whose collider was forgotten in the meantime.
Collider* PhysicsSystem::ColliderOf(std::uint64_t userId) const {
    auto it = byId_.find(userId);
    return it == byId_.end() ? nullptr : it->second.Get();
}

// The id is given once and survives later deactivation and rebuilds, which keeps the pairs in
// inside_ meaningful. A collider activated again still has its body, so then Sync merely switches
// it back on.
void PhysicsSystem::Activate(Collider& c) {
    if (c.id_ == 0) {
        c.id_ = nextId_++;
        byId_[c.id_] = &c;
    }
    if (!physics_->IsValid(c.body_)) {
        CreateBody(c);
        colliders_.Add(&c);
    }
    Sync(c);
}

// The body stays; Sync passes on that it is disabled, and the exits follow from the events of the
// next step. A collider being destroyed can't wait that long and reports its exits here.
void PhysicsSystem::Deactivate(Collider& c) {
    if (c.IsDestroying()) {
        // Its object goes at the end of this frame: the other side hears now,
        // while both objects still exist.
        std::vector<Pair> leaving;
        // Pairs leave inside_ before a handler runs, so handlers may change the map freely. It
        // also prevents a second report: when the backend's own Leave arrives later,
        // DeliverTriggers finds the pair already outside.
        for (auto it = inside_.begin(); it != inside_.end();) {
            if (it->first.first == c.id_ || it->first.second == c.id_) {
                leaving.push_back(it->second);
                it = inside_.erase(it);
            } else {
                ++it;
            }
        }
        for (const Pair& p : leaving) {
            Collider* t = p.trigger.Get();
            Collider* o = p.other.Get();
            if (!t || !o) continue;
            Tell(t->Object(), [&](Component& k) { k.OnTriggerExit({o, o->Object(), o->GetTransform().Position(), {}}); });
            Tell(o->Object(), [&](Component& k) { k.OnTriggerExit({t, t->Object(), t->GetTransform().Position(), {}}); });
        }
    }
    Sync(c);
}

// Deactivate comes first because it needs the id, the body and the lookup table to report exits.
// Once the id is erased, late backend events naming it resolve to null and are dropped.
void PhysicsSystem::Forget(Collider& c) {
    ++bodiesVersion_;
    Deactivate(c);
    colliders_.Remove(&c);
    byId_.erase(c.id_);
    // A character controller's mover owns its body.
    if (!c.IsCharacterController() && physics_->IsValid(c.body_)) physics_->RemoveBody(c.body_);
    c.body_ = {};
}

// Reads the collider's present state into a new body and stores the same values in the synced
// fields, so that the next Sync sees no difference. A field added to BodyDesc needs its synced
// copy here and its comparison in Sync.
void PhysicsSystem::CreateBody(Collider& c) {
    ++bodiesVersion_;
    if (c.IsCharacterController()) {
        auto* cc = static_cast<CharacterController*>(&c);
        cc->EnsureMover();
        // Without a mover there is no body to label; a later Activate finds the body still invalid
        // and comes here again.
        if (!cc->mover_) return;
        c.body_ = cc->mover_->Body();
        physics_->SetUserId(c.body_, c.id_);
        return;
    }
    Transform& t = c.GetTransform();
    const Rigidbody* rb = c.AttachedRigidbody();
    BodyDesc d;
    d.type = WantedType(c, rb);
    d.shapes.push_back(c.Shape());
    d.position = t.Position();
    d.rotation = t.Rotation();
    d.scale = t.LossyScale();
    d.layer = c.Object()->Layer();
    d.trigger = c.isTrigger;
    d.enabled = c.IsActiveAndEnabled();
    if (rb) {
        d.mass = rb->mass;
        d.useGravity = rb->useGravity;
        d.linearDrag = rb->drag;
        d.angularDrag = rb->angularDrag;
    }
    d.userId = c.id_;
    d.name = ObjectPath(c.Object());
    c.body_ = physics_->CreateBody(d);
    // Matches what the backend really builds: WantedType asks for Kinematic on a mesh with a rigid
    // body, so the backend has no reason to change the type.
    c.appliedType_ = d.type;
    c.syncedTick_ = Transform::Tick();
    c.syncedPosition_ = d.position;
    c.syncedRotation_ = d.rotation;
    c.syncedScale_ = d.scale;
    c.syncedLayer_ = d.layer;
    c.syncedTrigger_ = d.trigger;
    c.syncedEnabled_ = d.enabled;
    c.syncedObjectActive_ = c.Object()->ActiveInHierarchy();
    c.syncedShape_ = d.shapes[0];
    if (Rigidbody* r = c.AttachedRigidbody()) {
        r->syncedMass_ = r->mass;
        r->syncedDrag_ = r->drag;
        r->syncedAngularDrag_ = r->angularDrag;
        r->syncedGravity_ = r->useGravity;
        r->syncedKinematic_ = r->isKinematic;
    }
}

// Goes through the object's colliders and replaces the bodies whose type no longer fits, for
// example from Static to Dynamic when a rigid body was added. Bodies of the right type are left
// alone, and character controllers keep the body of their mover.
void PhysicsSystem::RebuildBodyOf(SceneObject& object) {
    for (Collider* c : object.GetComponents<Collider>()) {
        if (!physics_->IsValid(c->body_) || c->IsCharacterController()) continue;
        if (WantedType(*c, c->AttachedRigidbody()) == c->appliedType_) continue;
        // The pair bookkeeping is by collider, so the swap reports no leave and enter.
        physics_->RemoveBody(c->body_);
        CreateBody(*c);
    }
}

// Goes from the costly changes to the cheap ones. A new type or shape replaces the body, and as
// CreateBody reads everything afresh, nothing is left to compare after it. Otherwise the settings
// go over one by one and the pose last.
void PhysicsSystem::Sync(Collider& c) {
    if (c.IsCharacterController()) {
        static_cast<CharacterController&>(c).SyncMover();
        return;
    }
    if (!physics_->IsValid(c.body_)) return;
    Rigidbody* rb = c.AttachedRigidbody();
    if (WantedType(c, rb) != c.appliedType_) {
        RebuildBodyOf(*c.Object());
        return;
    }
    if (!c.IsMesh()) {
        // Meshes are read once; the other shapes follow their fields.
        const ShapeDesc shape = c.Shape();
        if (!SameShape(shape, c.syncedShape_)) {
            physics_->RemoveBody(c.body_);
            CreateBody(c);
            return;
        }
    }
    const BodyId b = c.body_;
    const bool enabled = c.IsActiveAndEnabled();
    // The assignment inside the call stores the value as synced and passes it on in one go; the
    // lines below do the same.
    if (enabled != c.syncedEnabled_) physics_->SetEnabled(b, c.syncedEnabled_ = enabled);
    const int layer = c.Object()->Layer();
    if (layer != c.syncedLayer_) physics_->SetLayer(b, c.syncedLayer_ = layer);
    if (c.isTrigger != c.syncedTrigger_) physics_->SetTrigger(b, c.syncedTrigger_ = c.isTrigger);
    if (rb) {
        if (rb->mass != rb->syncedMass_) physics_->SetMass(b, rb->syncedMass_ = rb->mass);
        if (rb->useGravity != rb->syncedGravity_) physics_->SetUseGravity(b, rb->syncedGravity_ = rb->useGravity);
        if (rb->drag != rb->syncedDrag_ || rb->angularDrag != rb->syncedAngularDrag_)
            physics_->SetDrag(b, rb->syncedDrag_ = rb->drag, rb->syncedAngularDrag_ = rb->angularDrag);
        // Switching a primitive shape changes its wanted type and was handled by the rebuild
        // above. What arrives here is a mesh, which the backend keeps kinematic either way.
        if (rb->isKinematic != rb->syncedKinematic_) physics_->SetKinematic(b, rb->syncedKinematic_ = rb->isKinematic);
    }
    const Transform& t = c.GetTransform();
    const bool active = c.Object()->ActiveInHierarchy();
    // True in the first sync after the object was inactive. The pose is then sent even if it is
    // unchanged, because the body may have drifted from the transform while ReadBack was skipping
    // it.
    const bool reactivated = active && !c.syncedObjectActive_;
    c.syncedObjectActive_ = active;
    // Most colliders stand still: their pose is read again only after a transform on their chain changed.
    if (!reactivated && !t.ChangedSince(c.syncedTick_)) return;
    c.syncedTick_ = Transform::Tick();
    const Vec3 p = t.Position();
    const Quat q = t.Rotation();
    if (p != c.syncedPosition_ || !(q == c.syncedRotation_) || reactivated) {
        physics_->SetPose(b, p, q);
        // An object put back into play starts from rest where it now stands.
        if (reactivated && c.appliedType_ == BodyType::Dynamic) {
            physics_->SetVelocity(b, {});
            physics_->SetAngularVelocity(b, {});
        }
        c.syncedPosition_ = p;
        c.syncedRotation_ = q;
    }
    // Compared first because a new scale makes the backend build the shapes again.
    const Vec3 s = t.LossyScale();
    if (s != c.syncedScale_) physics_->SetScale(b, c.syncedScale_ = s);
}

// Simulated bodies lead and their transforms follow; static and kinematic ones go the other way
// and have nothing to read. The tick is taken after both writes, so that Sync doesn't take them
// for a move by a script.
void PhysicsSystem::ReadBack(Collider& c) {
    if (c.appliedType_ != BodyType::Dynamic || !physics_->IsValid(c.body_)) return;
    if (!c.Object()->ActiveInHierarchy()) return;
    Transform& t = c.GetTransform();
    t.SetPosition(physics_->Position(c.body_));
    t.SetRotation(physics_->Rotation(c.body_));
    // What the transform holds after its own rounding, so that only script moves differ.
    c.syncedTick_ = Transform::Tick();
    c.syncedPosition_ = t.Position();
    c.syncedRotation_ = t.Rotation();
}

// Handlers run last, when transforms already hold the new poses. Whatever they change is picked up
// by the Sync at the start of the next step, unless something pushes it earlier.
void PhysicsSystem::FixedStep(World& world) {
    colliders_.ForEach([this](Collider& c) { Sync(c); });
    physics_->Step(world.GetTime().fixedDeltaTime);
    colliders_.ForEach([this](Collider& c) { ReadBack(c); });
    DeliverTriggers();
    DeliverContacts();
}

template <class F>
void PhysicsSystem::Tell(SceneObject* object, F&& f) {
    if (!object || object->IsDestroying() || !object->ActiveInHierarchy()) return;
    std::vector<Ref<Component>> list;
    list.reserve(object->Components().size());
    for (const auto& c : object->Components()) list.emplace_back(c.get());
    for (const Ref<Component>& r : list) {
        Component* c = r.Get();
        // Checked again for each component, because an earlier handler in this same loop may have
        // destroyed it or switched its object off.
        if (!c || c->IsDestroying() || !c->Object()->ActiveInHierarchy()) continue;
        f(*c);
    }
}

// Works in two phases: the events are first settled against inside_, then handlers are called from
// a separate list. Handlers may destroy colliders or change inside_, so nothing may be iterating
// over it by then.
void PhysicsSystem::DeliverTriggers() {
    // Net change per pair this step: a body rebuilt inside a volume (Leave of
    // the old body, Enter of the new one) changes nothing.
    std::map<PairKey, int> change;
    for (const TriggerEvent& e : physics_->TriggerEvents()) {
        const PairKey key{e.triggerUserId, e.otherUserId};
        change[key] += e.kind == TriggerEvent::Kind::Enter ? 1 : -1;
    }
    struct Report {
        bool enter;
        Pair pair;
    };
    std::vector<Report> reports;
    for (const auto& [key, delta] : change) {
        const bool was = inside_.count(key) != 0;
        // Inside counts as 1 and the net change is added. A rebuild inside a volume gives 1 - 1 +
        // 1 = 1, still inside; a plain leave gives 0. A Leave for a pair already reported as gone
        // gives -1, which is outside as before.
        const bool now = (was ? 1 : 0) + delta > 0;
        if (was == now) continue;
        if (now) {
            Collider* t = ColliderOf(key.first);
            Collider* o = ColliderOf(key.second);
            // The pair isn't recorded either, so an entry that went unreported gets no exit later.
            if (!t || !o || t->IsDestroying() || o->IsDestroying()) continue;
            inside_[key] = Pair{t, o};
            reports.push_back({true, inside_[key]});
        } else {
            reports.push_back({false, inside_[key]});
            inside_.erase(key);
        }
    }
    for (const Report& r : reports) {
        Collider* t = r.pair.trigger.Get();
        Collider* o = r.pair.other.Get();
        if (!t || !o) continue;
        // A trigger overlap has no single contact point: the position of the other object stands
        // in for it and the normal stays zero.
        const ContactInfo toTrigger{o, o->Object(), o->GetTransform().Position(), {}};
        const ContactInfo toOther{t, t->Object(), t->GetTransform().Position(), {}};
        if (r.enter) {
            Tell(t->Object(), [&](Component& k) { k.OnTriggerEnter(toTrigger); });
            Tell(o->Object(), [&](Component& k) { k.OnTriggerEnter(toOther); });
        } else {
            Tell(t->Object(), [&](Component& k) { k.OnTriggerExit(toTrigger); });
            Tell(o->Object(), [&](Component& k) { k.OnTriggerExit(toOther); });
        }
    }
}

void PhysicsSystem::DeliverContacts() {
    struct Report {
        Ref<Collider> a, b;
        Vec3 point, normal;
    };
    std::vector<Report> reports;
    for (const ContactEvent& e : physics_->ContactEvents()) {
        // Ends of contact have no callback on components and are passed over.
        if (e.kind != ContactEvent::Kind::Begin) continue;
        Collider* a = ColliderOf(e.userIdA);
        Collider* b = ColliderOf(e.userIdB);
        if (a && b) reports.push_back({a, b, e.point, e.normal});
    }
    for (const Report& r : reports) {
        Collider* a = r.a.Get();
        Collider* b = r.b.Get();
        if (!a || !b) continue;
        // The event's normal points from b toward a, so a gets it as it is and b gets it reversed.
        // Both see a normal that points at themselves.
        const ContactInfo toA{b, b->Object(), r.point, r.normal};
        const ContactInfo toB{a, a->Object(), r.point, -r.normal};
        Tell(a->Object(), [&](Component& k) { k.OnCollisionEnter(toA); });
        Tell(b->Object(), [&](Component& k) { k.OnCollisionEnter(toB); });
    }
}

NW_SYSTEM(PhysicsSystem);

// ---- walk-mesh input: the static, solid colliders ----

namespace {

// Boxes go out as centre, half-extents and Euler angles, meshes as world-space triangles.
// Colliders with a rigid body on their object are left out, since they may move after the walk
// mesh is built, and so are triggers, which block nobody.
void AddLevelGeometry(World& world, const NavGeometryFilter& include, NavMeshInput& out) {
    for (Component* component : world.AllComponents()) {
        auto* c = dynamic_cast<Collider*>(component);
        if (!c || !c->IsActiveAndEnabled() || c->isTrigger || c->IsCharacterController()) continue;
        if (c->Object()->GetComponent<Rigidbody>() || !include(*c->Object())) continue;
        const Transform& t = c->GetTransform();
        const Vec3 scale = t.LossyScale();
        const ShapeDesc shape = c->Shape();
        // Sizes take the scale without its sign, as a mirrored object would otherwise get negative
        // extents. Centres go through TransformPoint, which takes the transform as it is.
        const Vec3 abs{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
        switch (shape.type) {
            case ShapeType::Box:
                out.boxes.push_back({t.TransformPoint(shape.center), Vec3::Scale(shape.halfExtents, abs), t.EulerAngles()});
                break;
            case ShapeType::Sphere: {
                // A standing obstacle: its bounding box is close enough for walking around.
                const float r = shape.radius * std::max({abs.x, abs.y, abs.z});
                out.boxes.push_back({t.TransformPoint(shape.center), {r, r, r}, t.EulerAngles()});
                break;
            }
            case ShapeType::Capsule: {
                const float r = shape.radius * std::max(abs.x, abs.z);
                // The whole height is at least the two caps, then halved. Radius 0.5 with height 2
                // gives 1; with height 0.4 it gives 0.5, a ball.
                const float h = std::max(shape.height * abs.y, 2 * r) / 2;
                out.boxes.push_back({t.TransformPoint(shape.center), {r, h, r}, t.EulerAngles()});
                break;
            }
            case ShapeType::Mesh: {
                // Indices of this mesh count from its own first vertex. With 8 vertices already in
                // the list, its index 2 has to become 10.
                const int base = static_cast<int>(out.vertices.size());
                for (const Vec3& v : shape.vertices) out.vertices.push_back(t.TransformPoint(v));
                for (std::uint32_t i : shape.indices) out.indices.push_back(base + static_cast<int>(i));
                break;
            }
        }
    }
}

[[maybe_unused]] const NavGeometryRegistrar navGeometry{&AddLevelGeometry};

}  // namespace

}  // namespace nw
