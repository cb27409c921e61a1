/*
 * Keeps a Bullet dynamics world in step with a table of body records and lets callers work through
 * body ids alone. Creation replaces or drops unusable values, builds the Bullet shapes and inserts
 * the body; later setters change the record first and then push the change into Bullet. Setters
 * that end an overlap or contact queue its closing event, and the next Step puts those events
 * ahead of the ones it finds by comparing Bullet's contact points with the pairs open before. A
 * version counter marks when the grid of unmoving bodies is out of date. Single rays ask that grid
 * first and then search the broadphase only as far as the hit found there.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace nw {

namespace {

constexpr float kMinExtent = 0.001f;  // units; thinner shapes are fixed up
// A solid pair counts as touching once a point is this close (units); it stays
// touching while Bullet keeps any point for it (up to its 0.02 breaking distance),
// so resting bodies don't flicker between begin and end.
constexpr float kTouchDistance = 0.005f;
// Bullet lets a body fall asleep only after both its speeds have stayed below these thresholds for
// a while.
constexpr float kSleepLinear = 0.05f;   // m/s
constexpr float kSleepAngular = 0.05f;  // rad/s

std::string Named(const BodyRecord& r) {
    return r.name.empty() ? std::string("(unnamed body)") : r.name;
}

// The layer is also used as a shift count into 32-bit masks, so a number outside this range must
// be stopped before any shift.
bool ValidLayer(int layer) {
    return layer >= 0 && layer < 32;
}

// Drag per second as Bullet's damping fraction: (1 - d)^dt == exp(-drag * dt).
float DragToDamping(float drag) {
    // Drag 1 gives 1 - exp(-1) = 0.632; over a step of 0.02 s Bullet then keeps 0.368^0.02 = 0.980
    // of the speed, the same as exp(-0.02). Negative drag counts as 0, and so does NaN, because
    // std::max(0, NaN) returns its first argument; keep that order.
    return mathf::Clamp(1.0f - std::exp(-std::max(0.0f, drag)), 0.0f, 1.0f);
}

}  // namespace

bool IsFinite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool IsFinite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// ---- shapes ----

ShapeDesc ShapeDesc::Box(Vec3 halfExtents, Vec3 center) {
    // These are half extents, while BoxCollider::size holds full edge lengths.
    ShapeDesc s;
    s.type = ShapeType::Box;
    s.halfExtents = halfExtents;
    s.center = center;
    return s;
}

ShapeDesc ShapeDesc::Sphere(float radius, Vec3 center) {
    ShapeDesc s;
    s.type = ShapeType::Sphere;
    s.radius = radius;
    s.center = center;
    return s;
}

// The height includes both caps; BuildShapes takes two radii off it to get the cylinder length
// that Bullet expects.
ShapeDesc ShapeDesc::Capsule(float radius, float height, Vec3 center) {
    ShapeDesc s;
    s.type = ShapeType::Capsule;
    s.radius = radius;
    s.height = height;
    s.center = center;
    return s;
}

// Nothing is checked here. TakeMesh reads the indices in threes and tests them against the
// vertices when a body is created.
ShapeDesc ShapeDesc::Mesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
    ShapeDesc s;
    s.type = ShapeType::Mesh;
    s.vertices = std::move(vertices);
    s.indices = std::move(indices);
    return s;
}

// ---- Impl ----

PhysicsWorld::Impl::Impl() {
    // Row a, bit b says whether layers a and b meet; with every bit set, all layers collide until
    // SetLayerCollision clears some.
    layerCollides.fill(~0u);
    world.setGravity(btVector3(0, -9.81f, 0));
    // Static level geometry never moves by itself: its boxes are refreshed when
    // SetPose moves it, not every step.
    world.setForceUpdateAllAabbs(false);
    // Bullet asks this filter when it is about to create a pair, not at every step. A change to
    // something PairAllowed reads therefore needs Reinsert before it reaches pairs that already
    // exist.
    world.getPairCache()->setOverlapFilterCallback(this);
}

// The Bullet world holds plain pointers to the bodies, so they are taken out before the records
// that own them are destroyed.
PhysicsWorld::Impl::~Impl() {
    for (auto& record : bodies) world.removeRigidBody(record->body.get());
}

// The quiet lookup: an id that names no body gives null without a message. The read accessors use
// it and fall back to a neutral value.
BodyRecord* PhysicsWorld::Impl::Find(BodyId id) {
    std::unique_ptr<BodyRecord>* record = bodies.Get(id);
    return record ? record->get() : nullptr;
}

const BodyRecord* PhysicsWorld::Impl::Find(BodyId id) const {
    return const_cast<Impl*>(this)->Find(id);
}

// The lookup for setters: it logs when the id once named a body, with the calling method in the
// text. A null id stays silent, since a collider that was never active has no body yet.
BodyRecord* PhysicsWorld::Impl::Get(BodyId id, const char* what) {
    BodyRecord* r = Find(id);
    if (!r && !id.IsNull()) Log(std::string("PhysicsWorld: ") + what + " on a removed body");
    return r;
}

const BodyRecord* PhysicsWorld::Impl::Get(BodyId id, const char* what) const {
    return const_cast<Impl*>(this)->Get(id, what);
}

// CreateBody stores the record's address as the user pointer. Objects without one, such as the
// probe in OverlapSphere, give null.
BodyRecord* PhysicsWorld::Impl::RecordOf(const btCollisionObject* object) {
    return object ? static_cast<BodyRecord*>(object->getUserPointer()) : nullptr;
}

// Reads only row a. That is enough because SetLayerCollision writes both halves of the table, so
// (a, b) and (b, a) always agree.
bool PhysicsWorld::Impl::LayersCollide(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (layerCollides[static_cast<std::size_t>(a)] >> static_cast<unsigned>(b) & 1u) != 0;
}

// The single rule for whether two bodies may meet, shared by the broadphase filter,
// RevalidatePairs and CollectEvents. Two static bodies never pair, even when one is a trigger; a
// kinematic trigger can still meet static geometry.
bool PhysicsWorld::Impl::PairAllowed(const BodyRecord& a, const BodyRecord& b) const {
    if (&a == &b || !a.enabled || !b.enabled) return false;
    if (a.type == BodyType::Static && b.type == BodyType::Static) return false;
    return LayersCollide(a.layer, b.layer);
}

// With this callback installed, Bullet no longer compares the group and mask numbers given at
// insertion. Objects without a record are refused.
bool PhysicsWorld::Impl::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const BodyRecord* a = RecordOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    const BodyRecord* b = RecordOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    return a && b && PairAllowed(*a, *b);
}

// The common filter of rays and overlaps. It reads the record at query time, so a changed layer,
// trigger flag or enabled state counts for the next query without rebuilding the ray grid.
bool PhysicsWorld::Impl::QueryAccepts(const BodyRecord& r, LayerMask mask, QueryTriggers triggers) {
    if (!r.enabled || !mask.Contains(r.layer)) return false;
    return !r.trigger || triggers == QueryTriggers::Collide;
}

// Rebuilds the Bullet shapes from the record's descriptions and scale. The record must hold at
// least one shape, which TakeShapes ensures, and the version goes up because the ray grid stores
// boxes derived from these shapes.
void PhysicsWorld::Impl::BuildShapes(BodyRecord& r) {
    ++staticVersion;
    r.children.clear();
    r.compound.reset();
    // Sizes use the scale without its sign, so a mirrored object keeps positive extents; the
    // centres further down use the signed scale.
    const Vec3 a(std::fabs(r.scale.x), std::fabs(r.scale.y), std::fabs(r.scale.z));
    // Counts mesh shapes only: with shapes box, mesh, sphere, mesh, the two meshes take entries 0
    // and 1 of r.meshes.
    std::size_t meshIndex = 0;
    for (const ShapeDesc& s : r.shapes) {
        std::unique_ptr<btCollisionShape> shape;
        switch (s.type) {
            case ShapeType::Box: {
                const Vec3 h = Vec3::Scale(s.halfExtents, a);
                // A half-extent of 0 is accepted in a description, so a flat box becomes 0.001
                // thick on either side here.
                shape = std::make_unique<btBoxShape>(
                    btVector3(std::max(h.x, kMinExtent), std::max(h.y, kMinExtent), std::max(h.z, kMinExtent)));
                break;
            }
            case ShapeType::Sphere:
                // A radius of 0.5 at scale (1, 3, 2) becomes 1.5, as the sphere cannot stretch
                // along one axis.
                shape = std::make_unique<btSphereShape>(std::max(s.radius * std::max({a.x, a.y, a.z}), kMinExtent));
                break;
            case ShapeType::Capsule: {
                const float radius = std::max(s.radius * std::max(a.x, a.z), kMinExtent);
                // Radius 0.5 and height 2 at scale (1, 2, 1) give 4 - 1 = 3 of cylinder. When the
                // height is less than two radii the cylinder shrinks to 0 and the capsule is a
                // sphere.
                const float cylinder = std::max(0.0f, s.height * a.y - 2.0f * radius);
                shape = std::make_unique<btCapsuleShape>(radius, cylinder);
                break;
            }
            case ShapeType::Mesh: {
                BulletMeshData& mesh = *r.meshes[meshIndex++];
                // The triangle tree stays at scale 1 in r.meshes and this thin wrapper applies the
                // scale, so rescaling a body does not build the tree again.
                shape = std::make_unique<btScaledBvhTriangleMeshShape>(mesh.shape.get(), btVector3(a.x, a.y, a.z));
                break;
            }
        }
        r.children.push_back(std::move(shape));
    }
    // Bullet centres a primitive on the body origin, so a single shape needs a compound only when
    // its centre lies elsewhere.
    const bool needsCompound = r.shapes.size() > 1 || r.shapes[0].center != Vec3::Zero();
    if (needsCompound) {
        r.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(r.shapes.size()));
        for (std::size_t i = 0; i < r.shapes.size(); ++i) {
            btTransform local;
            local.setIdentity();
            // Centre (1, 0, 0) at scale (-2, 1, 1) lands at (-2, 0, 0). RayShapes computes the
            // same product; the two must stay equal or rays would miss what bodies collide with.
            local.setOrigin(ToBt(Vec3::Scale(r.shapes[i].center, r.scale)));
            r.compound->addChildShape(local, r.children[i].get());
        }
    }
    btCollisionShape* root = r.compound ? static_cast<btCollisionShape*>(r.compound.get()) : r.children[0].get();
    // During creation there is no body yet and CreateBody passes the root shape itself. On a
    // rescale the body still points at the shapes freed above, so it must be given the new root
    // before anything else uses it.
    if (r.body) r.body->setCollisionShape(root);
}

// Brings the Bullet body's flags, mass, activation state and sweep settings in line with the
// record. The shape must be current, because inertia and sweep sizes come from it. When the kind
// of body changes, Reinsert has to follow, as the world files static and moving bodies
// differently.
void PhysicsWorld::Impl::ApplyType(BodyRecord& r) {
    ++staticVersion;
    btRigidBody& b = *r.body;
    int flags = b.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Bullet still finds the contact points of such a body but applies no push; CollectEvents
    // depends on those points to notice who is inside a trigger.
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (r.type == BodyType::Dynamic) {
        btVector3 inertia(0, 0, 0);
        b.getCollisionShape()->calculateLocalInertia(r.mass, inertia);
        b.setCollisionFlags(flags);
        b.setMassProps(r.mass, inertia);
        b.updateInertiaTensor();
        // A body that was kinematic carries DISABLE_DEACTIVATION, which the ordinary state change
        // leaves in place; only the forced one lets the body sleep again later.
        b.forceActivationState(ACTIVE_TAG);
        b.activate(true);
        // Small fast bodies (keys, cans) would pass through thin walls in one step.
        btVector3 lo, hi;
        btTransform id;
        // The box is measured without the body's rotation, so the sweep sizes don't depend on how
        // the body happens to lie.
        id.setIdentity();
        b.getCollisionShape()->getAabb(id, lo, hi);
        const btVector3 size = hi - lo;
        const float smallest = std::min({size.x(), size.y(), size.z()});
        // For a body 0.1 units across at its thinnest, a move of more than 0.05 in one step is
        // swept with a sphere of radius 0.04, which still fits inside the shape.
        b.setCcdMotionThreshold(smallest * 0.5f);
        b.setCcdSweptSphereRadius(smallest * 0.4f);
    } else {
        // setMassProps with mass 0 raises the static flag by itself, so the flags are written
        // after it; the other way round a kinematic body would also count as static.
        b.setMassProps(0, btVector3(0, 0, 0));
        b.setCollisionFlags(flags | (r.type == BodyType::Kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                                   : btCollisionObject::CF_STATIC_OBJECT));
        // Drops the speed left over from a time as a dynamic body.
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.setCcdMotionThreshold(0);
        if (r.type == BodyType::Kinematic) {
            // Bullet skips a pair when both of its bodies are inactive. Keeping kinematic bodies
            // awake means their contacts with static or sleeping bodies are still worked out.
            b.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            b.forceActivationState(ISLAND_SLEEPING);
        }
    }
    // Comes last because Bullet turns the acceleration into a force with the mass set above.
    ApplyGravity(r);
}

// The flag and the value belong together: the flag stops the world from handing the body its own
// gravity, and the value replaces what was handed over earlier.
void PhysicsWorld::Impl::ApplyGravity(BodyRecord& r) {
    btRigidBody& b = *r.body;
    if (r.useGravity) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(world.getGravity());
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
}

// Taking the body out drops its cached pairs and contacts; putting it back makes the broadphase
// look for pairs again and ask PairAllowed about them. The record must already hold the new state.
void PhysicsWorld::Impl::Reinsert(BodyRecord& r) {
    world.removeRigidBody(r.body.get());
    // Every body may meet every other; PairAllowed decides.
    world.addRigidBody(r.body.get(), -1, -1);
    ApplyGravity(r);  // addRigidBody overwrites it
    if (r.type == BodyType::Static) r.body->forceActivationState(ISLAND_SLEEPING);
    // The world does not refresh the boxes of inactive bodies by itself, so the new shape or place
    // would stay unknown to the broadphase without this call.
    world.updateSingleAabb(r.body.get());
}

// Built from the ids kept in the pair, so it works for a body already being removed. With a solid
// body 3 as a and a trigger 7 as b, the event names 7 as trigger and 3 as other; when both are
// triggers, a takes that part.
TriggerEvent PhysicsWorld::Impl::LeaveOf(const Pair& p) {
    TriggerEvent e;
    e.kind = TriggerEvent::Kind::Leave;
    e.trigger = p.aIsTrigger ? p.a : p.b;
    e.other = p.aIsTrigger ? p.b : p.a;
    e.triggerUserId = p.aIsTrigger ? p.userA : p.userB;
    e.otherUserId = p.aIsTrigger ? p.userB : p.userA;
    return e;
}

// Closes the open pairs of one body that its changed record no longer permits, and queues their
// Leave or End for the next step. The maps are keyed by body index, so a removed body's pairs must
// go before that index could serve another body.
void PhysicsWorld::Impl::RevalidatePairs(const BodyRecord& r, bool removing) {
    const auto involves = [&](const Pair& p) { return p.a == r.id || p.b == r.id; };
    for (auto it = inside.begin(); it != inside.end();) {
        const Pair& p = it->second;
        bool keep = true;
        if (involves(p)) {
            const BodyRecord* a = Find(p.a);
            const BodyRecord* b = Find(p.b);
            // An overlap lives on while at least one side is a trigger; the contact loop below
            // asks for the opposite, that neither side is. A switched trigger flag thus closes the
            // pair in whichever map it no longer belongs to.
            keep = !removing && a && b && PairAllowed(*a, *b) && (a->trigger || b->trigger);
        }
        if (keep) {
            ++it;
            continue;
        }
        // The event is made before the erase, since p refers into the map entry.
        pendingTriggerEvents.push_back(LeaveOf(p));
        it = inside.erase(it);
    }
    for (auto it = touching.begin(); it != touching.end();) {
        const Pair& p = it->second;
        bool keep = true;
        if (involves(p)) {
            const BodyRecord* a = Find(p.a);
            const BodyRecord* b = Find(p.b);
            keep = !removing && a && b && PairAllowed(*a, *b) && !a->trigger && !b->trigger;
        }
        if (keep) {
            ++it;
            continue;
        }
        ContactEvent e;
        e.kind = ContactEvent::Kind::End;
        e.a = p.a, e.b = p.b, e.userIdA = p.userA, e.userIdB = p.userB;
        pendingContactEvents.push_back(e);
        it = touching.erase(it);
    }
}

// A sleeping body does not notice that its support has gone and would hang in the air. The walk
// covers manifolds, which can exist without contact points, so close neighbours may be woken as
// well.
void PhysicsWorld::Impl::WakeTouching(const BodyRecord& r) {
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other = nullptr;
        if (m->getBody0() == r.body.get()) other = m->getBody1();
        if (m->getBody1() == r.body.get()) other = m->getBody0();
        if (BodyRecord* o = RecordOf(other); o && o->IsDynamic()) o->body->activate(true);
    }
}

// Turns the state after a step into events: contact points are gathered per body pair, compared
// with the pairs open before, and each difference becomes an Enter, Leave, Begin or End. The new
// sets then replace the old ones.
void PhysicsWorld::Impl::CollectEvents() {
    // Events queued by setters since the last step go to the front of the lists. The swap leaves
    // the previous step's events in the pending list, which is why it is cleared right after.
    triggerEvents.swap(pendingTriggerEvents);
    pendingTriggerEvents.clear();
    contactEvents.swap(pendingContactEvents);
    pendingContactEvents.clear();

    struct Sample {
        BodyRecord* a = nullptr;
        BodyRecord* b = nullptr;
        // The smallest distance of all points; negative means the surfaces overlap by that much.
        float minDistance = 1e30f;
        int points = 0;
        Vec3 point, normal;
    };
    // Two bodies can share several manifolds, for example when they have several shapes; they are
    // merged under one key. The ordered map also makes events come out in key order instead of
    // manifold order.
    std::map<std::uint64_t, Sample> samples;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        // A manifold without points only says that the two boxes are close.
        if (count == 0) continue;
        BodyRecord* a = RecordOf(m->getBody0());
        BodyRecord* b = RecordOf(m->getBody1());
        if (!a || !b || !PairAllowed(*a, *b)) continue;
        // Bullet may list the two bodies either way round. Sorting by index gives one key per
        // pair, and the flag remembers to turn the normal.
        const bool swapped = a->id.index > b->id.index;
        if (swapped) std::swap(a, b);
        Sample& s = samples[PairKey(a->id.index, b->id.index)];
        s.a = a, s.b = b;
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            ++s.points;
            if (pt.getDistance() < s.minDistance) {
                s.minDistance = pt.getDistance();
                // The point halfway between the two surfaces, taken where they are closest or
                // overlap most.
                s.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                // Bullet's normal points from body1 toward body0.
                const Vec3 n01 = FromBt(pt.m_normalWorldOnB);
                // If body0 has index 9 and body1 index 4, then a is body1 and b is body0. Bullet's
                // normal then runs from a to b, and the minus sign turns it to run from b to a.
                s.normal = swapped ? -n01 : n01;
            }
        }
    }

    std::map<std::uint64_t, Pair> nowInside, nowTouching;
    for (auto& [key, s] : samples) {
        const Pair pair{s.a->id, s.b->id, s.a->userId, s.b->userId, s.a->trigger};
        if (s.a->trigger || s.b->trigger) {
            // Entering takes a real overlap, but staying takes only some remaining contact point.
            // At a gap of 0.01 a newcomer does not enter, while a body already inside is not
            // reported as leaving.
            const auto old = inside.find(key);
            const bool was = old != inside.end();
            if (was) {
                // The old entry is carried over instead of the fresh one, so the later Leave names
                // the same trigger and user ids as the Enter did.
                nowInside.emplace(key, old->second);
            } else if (s.minDistance < 0.0f) {
                nowInside.emplace(key, pair);
            }
            if (!was && s.minDistance < 0.0f) {
                TriggerEvent e;
                e.kind = TriggerEvent::Kind::Enter;
                e.trigger = pair.aIsTrigger ? pair.a : pair.b;
                e.other = pair.aIsTrigger ? pair.b : pair.a;
                e.triggerUserId = pair.aIsTrigger ? pair.userA : pair.userB;
                e.otherUserId = pair.aIsTrigger ? pair.userB : pair.userA;
                triggerEvents.push_back(e);
            }
        } else {
            const bool was = touching.count(key) != 0;
            if (s.minDistance < kTouchDistance || was) nowTouching.emplace(key, pair);
            if (!was && s.minDistance < kTouchDistance) {
                ContactEvent e;
                e.kind = ContactEvent::Kind::Begin;
                e.a = s.a->id, e.b = s.b->id, e.userIdA = s.a->userId, e.userIdB = s.b->userId;
                // Normal from b toward a: Bullet's is from body1 toward body0, already oriented.
                e.point = s.point, e.normal = s.normal;
                contactEvents.push_back(e);
            }
        }
    }
    // Pairs that RevalidatePairs closed are no longer in these maps, so their end is not reported
    // a second time here.
    for (const auto& [key, p] : inside) {
        if (!nowInside.count(key)) triggerEvents.push_back(LeaveOf(p));
    }
    for (const auto& [key, p] : touching) {
        if (nowTouching.count(key)) continue;
        ContactEvent e;
        e.kind = ContactEvent::Kind::End;
        e.a = p.a, e.b = p.b, e.userIdA = p.userA, e.userIdB = p.userB;
        contactEvents.push_back(e);
    }
    inside.swap(nowInside);
    touching.swap(nowTouching);
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl type.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(Vec3 gravity) {
    if (!IsFinite(gravity)) {
        Log("PhysicsWorld: gravity is not a finite vector; kept " + ToString(Gravity()));
        return;
    }
    impl_->world.setGravity(ToBt(gravity));
    // Bullet's own setGravity passes over sleeping bodies. Each body is updated here, and dynamic
    // ones are woken so that a resting body reacts to the new direction.
    for (auto& record : impl_->bodies) {
        impl_->ApplyGravity(*record);
        if (record->IsDynamic()) record->body->activate(true);
    }
}

Vec3 PhysicsWorld::Gravity() const {
    return FromBt(impl_->world.getGravity());
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log("PhysicsWorld: SetLayerCollision with a layer outside 0..31 (" + std::to_string(a) + ", " +
            std::to_string(b) + ")");
        return;
    }
    const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    const std::uint32_t bitA = 1u << static_cast<unsigned>(a), bitB = 1u << static_cast<unsigned>(b);
    if (collide) {
        // For layers 2 and 5, row 2 gets bit 5 and row 5 gets bit 2, which keeps the table
        // symmetric. When a equals b both lines touch the same bit.
        impl_->layerCollides[ua] |= bitB;
        impl_->layerCollides[ub] |= bitA;
    } else {
        impl_->layerCollides[ua] &= ~bitB;
        impl_->layerCollides[ub] &= ~bitA;
    }
    // Existing pairs on those layers are found again under the new rule.
    for (auto& record : impl_->bodies) {
        BodyRecord* r = record.get();
        if (r->layer == a || r->layer == b) {
            impl_->RevalidatePairs(*r, false);
            impl_->Reinsert(*r);
        }
    }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    return impl_->LayersCollide(a, b);
}

namespace {

// A description's unusable values replaced by safe ones, each with a message.
void SanitiseBody(BodyDesc& desc, const std::string& name) {
    if (!ValidLayer(desc.layer)) {
        Log("PhysicsWorld: " + name + ": layer " + std::to_string(desc.layer) + " is outside 0..31; using 0");
        desc.layer = 0;
    }
    if (!IsFinite(desc.position)) {
        Log("PhysicsWorld: " + name + ": position is not finite; using the origin");
        desc.position = Vec3::Zero();
    }
    // The dot product is the squared length, so a quaternion shorter than about 0.0001 is refused:
    // it has no dependable direction to normalise.
    if (!IsFinite(desc.rotation) || Quat::Dot(desc.rotation, desc.rotation) < 1e-8f) {
        Log("PhysicsWorld: " + name + ": rotation is not a usable quaternion; using identity");
        desc.rotation = Quat::Identity();
    }
    // Negative factors pass, as mirrored objects are supported; a zero on any axis does not.
    if (!IsFinite(desc.scale) || desc.scale.x == 0 || desc.scale.y == 0 || desc.scale.z == 0) {
        Log("PhysicsWorld: " + name + ": scale " + ToString(desc.scale) + " is not usable; using (1, 1, 1)");
        desc.scale = Vec3::One();
    }
    // Written as a negated comparison so that NaN fails too. A static body's mass is never used by
    // the simulation and is left unchecked.
    if (desc.type != BodyType::Static && !(desc.mass > 0.0f && std::isfinite(desc.mass))) {
        Log("PhysicsWorld: " + name + ": mass must be above 0; using 1");
        desc.mass = 1.0f;
    }
}

// A triangle mesh shape kept by the record; false when it is unusable. A dynamic body with one becomes kinematic.
bool TakeMesh(ShapeDesc& s, const std::string& where, BodyDesc& desc, BodyRecord& r) {
    // Bullet's triangle array only points at the vertex and index data, so the copies live in the
    // record for as long as the shape does.
    auto mesh = std::make_unique<BulletMeshData>();
    bool ok = true;
    for (Vec3 v : s.vertices) {
        if (!IsFinite(v)) {
            ok = false;
            break;
        }
        mesh->vertices.insert(mesh->vertices.end(), {v.x, v.y, v.z});
    }
    // Whole triangles only: of 7 indices the first 6 are used and the last is dropped.
    const std::size_t triangles = s.indices.size() / 3;
    for (std::size_t t = 0; ok && t < triangles; ++t) {
        const std::uint32_t i0 = s.indices[t * 3], i1 = s.indices[t * 3 + 1], i2 = s.indices[t * 3 + 2];
        if (i0 >= s.vertices.size() || i1 >= s.vertices.size() || i2 >= s.vertices.size()) {
            Log(where + "triangle " + std::to_string(t) + " names a vertex that does not exist; skipped");
            continue;
        }
        mesh->indices.insert(mesh->indices.end(), {static_cast<int>(i0), static_cast<int>(i1), static_cast<int>(i2)});
    }
    if (!ok) {
        Log(where + "a mesh vertex is not finite; skipped");
        return false;
    }
    if (mesh->indices.empty()) {
        Log(where + "mesh has no triangles; skipped");
        return false;
    }
    // Reached only once the mesh is accepted, so a rejected mesh does not change the body's type.
    // CreateBody reads the type after this.
    if (desc.type == BodyType::Dynamic) {
        Log(where + "a triangle mesh cannot be simulated; the body is kinematic");
        desc.type = BodyType::Kinematic;
    }
    // Takes raw pointers into the two vectors, which must not grow from here on; moving the owning
    // unique_ptr leaves them where they are.
    mesh->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh->indices.size() / 3), mesh->indices.data(), 3 * static_cast<int>(sizeof(int)),
        static_cast<int>(mesh->vertices.size() / 3), mesh->vertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
    mesh->shape = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
    r.meshes.push_back(std::move(mesh));
    // The shape entry stays for its type and centre, but the points are now held by the mesh data
    // and need not be stored twice.
    s.vertices.clear();
    s.indices.clear();
    return true;
}

// Whether a primitive shape's sizes are usable (with a message when not).
bool UsablePrimitive(const ShapeDesc& s, const std::string& where) {
    // Zero half-extents are accepted because BuildShapes gives them a minimum thickness. A radius
    // must be above 0, while a capsule height of 0 is allowed and makes a sphere.
    if (s.type == ShapeType::Box) {
        if (!IsFinite(s.halfExtents) || s.halfExtents.x < 0 || s.halfExtents.y < 0 || s.halfExtents.z < 0) {
            Log(where + "box half-extents " + ToString(s.halfExtents) + " are not usable; skipped");
            return false;
        }
        return true;
    }
    if (!(std::isfinite(s.radius) && s.radius > 0) ||
        (s.type == ShapeType::Capsule && !(std::isfinite(s.height) && s.height >= 0))) {
        Log(where + "radius or height is not usable; skipped");
        return false;
    }
    return true;
}

// The usable shapes into the record (the unusable dropped, with a message each); a small box when none is.
void TakeShapes(BodyDesc& desc, const std::string& name, BodyRecord& r) {
    for (std::size_t i = 0; i < desc.shapes.size(); ++i) {
        // Works on a copy, since the centre may be replaced and TakeMesh empties the vertex lists.
        ShapeDesc s = desc.shapes[i];
        const std::string where = "PhysicsWorld: " + name + ": shape " + std::to_string(i) + ": ";
        if (!IsFinite(s.center)) {
            Log(where + "centre is not finite; using the body origin");
            s.center = Vec3::Zero();
        }
        const bool ok = s.type == ShapeType::Mesh ? TakeMesh(s, where, desc, r) : UsablePrimitive(s, where);
        // A dropped shape leaves no gap: if shape 0 is unusable, shape 1 of the description
        // becomes shape 0 in ray hits. TakeMesh adds its mesh only on success, so r.meshes stays
        // in the order of the mesh shapes kept here.
        if (ok) r.shapes.push_back(std::move(s));
    }
    // BuildShapes reads the first shape without asking, so the list must never be empty.
    if (r.shapes.empty()) {
        Log("PhysicsWorld: " + name + ": no usable shape; using a box of 0.1");
        r.shapes.push_back(ShapeDesc::Box({0.05f, 0.05f, 0.05f}));
    }
}

}  // namespace

// Unusable input is logged and replaced, so the caller always gets an id back. Type, scale and
// layer are copied into the record only after SanitiseBody and TakeShapes had their chance to
// correct the description.
BodyId PhysicsWorld::CreateBody(const BodyDesc& descIn) {
    BodyDesc desc = descIn;
    const std::string name = desc.name.empty() ? std::string("(unnamed body)") : desc.name;
    auto record = std::make_unique<BodyRecord>();
    BodyRecord& r = *record;
    SanitiseBody(desc, name);
    TakeShapes(desc, name, r);

    r.type = desc.type;
    // Remembers that the body was made with a mass, also while it is kinematic; SetKinematic
    // refuses bodies without it.
    r.hasMass = desc.type != BodyType::Static;
    r.scale = desc.scale;
    r.layer = desc.layer;
    r.trigger = desc.trigger;
    r.enabled = desc.enabled;
    r.mass = desc.mass;
    r.useGravity = desc.useGravity;
    r.userId = desc.userId;
    r.name = desc.name;
    impl_->BuildShapes(r);

    btCollisionShape* root = r.compound ? static_cast<btCollisionShape*>(r.compound.get()) : r.children[0].get();
    // Starts with mass 0 and no motion state: ApplyType sets the real mass below, and poses are
    // read straight from the body.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, root);
    info.m_startWorldTransform = btTransform(ToBt(desc.rotation.Normalized()), ToBt(desc.position));
    info.m_friction = std::isfinite(desc.friction) ? std::max(0.0f, desc.friction) : 0.6f;
    info.m_restitution = std::isfinite(desc.restitution) ? mathf::Clamp01(desc.restitution) : 0.0f;
    info.m_linearDamping = DragToDamping(desc.linearDrag);
    info.m_angularDamping = DragToDamping(desc.angularDrag);
    info.m_linearSleepingThreshold = kSleepLinear;
    info.m_angularSleepingThreshold = kSleepAngular;
    r.body = std::make_unique<btRigidBody>(info);
    // Set before the body enters the world, because the pair filter looks the record up through
    // it. The record sits on the heap, so the address still holds after the unique_ptr moves into
    // the table.
    r.body->setUserPointer(&r);

    r.id = impl_->bodies.Insert(std::move(record));
    r.body->setUserIndex(static_cast<int>(r.id.index));

    // ApplyType then sets the final flags, and Reinsert files the body a second time under them;
    // Reinsert expects a body that is already in the world.
    impl_->world.addRigidBody(r.body.get(), -1, -1);
    impl_->ApplyType(r);
    impl_->Reinsert(r);
    return r.id;
}

// The order matters: open pairs are closed and neighbours woken while the record and its contacts
// exist, then Bullet lets go of the body, and the record is freed last. An id that is already gone
// is ignored.
void PhysicsWorld::RemoveBody(BodyId id) {
    BodyRecord* r = impl_->Find(id);
    if (!r) return;
    impl_->RevalidatePairs(*r, true);
    impl_->WakeTouching(*r);
    impl_->world.removeRigidBody(r->body.get());
    // The ray grid holds plain record pointers; the new version makes the next single ray rebuild
    // it before reading one that no longer exists.
    ++impl_->staticVersion;
    impl_->bodies.Remove(id);
}

bool PhysicsWorld::IsValid(BodyId id) const {
    return impl_->Find(id) != nullptr;
}
std::size_t PhysicsWorld::BodyCount() const {
    return impl_->bodies.Size();
}

void PhysicsWorld::SetPose(BodyId id, Vec3 position, Quat rotation) {
    BodyRecord* r = impl_->Get(id, "SetPose");
    if (!r) return;
    if (!IsFinite(position) || !IsFinite(rotation) || Quat::Dot(rotation, rotation) < 1e-8f) {
        Log("PhysicsWorld: " + Named(*r) + ": SetPose with a non-finite pose; ignored");
        return;
    }
    // Normalised because Bullet builds a rotation matrix from it; a longer quaternion passes the
    // check above.
    const btTransform t(ToBt(rotation.Normalized()), ToBt(position));
    r->body->setWorldTransform(t);
    // Kinematic bodies keep the old interpolation pose: the step turns the move into a velocity.
    if (r->type != BodyType::Kinematic) r->body->setInterpolationWorldTransform(t);
    if (r->IsDynamic()) r->body->activate(true);
    if (r->type == BodyType::Static) {
        // Bodies resting on moved static geometry may have lost their support or been pushed into.
        impl_->WakeTouching(*r);
        // Once moved it is likely to move again: out of the grid for good, so that
        // its moves cost no rebuild.
        if (!r->moves) {
            r->moves = true;
            ++impl_->staticVersion;
        }
    }
    // Static boxes are not refreshed by the step, so without this rays and pairs would still use
    // the old place.
    impl_->world.updateSingleAabb(r->body.get());
}

void PhysicsWorld::SetPosition(BodyId id, Vec3 position) {
    // For a removed body the fallback rotation does no harm: SetPose looks the id up again, logs
    // and returns.
    SetPose(id, position, Rotation(id));
}
void PhysicsWorld::SetRotation(BodyId id, Quat rotation) {
    SetPose(id, Position(id), rotation);
}

// Gives the body's origin, which differs from the shape's middle when the shape has a centre
// offset. An unknown id gives the world origin.
Vec3 PhysicsWorld::Position(BodyId id) const {
    const BodyRecord* r = impl_->Find(id);
    return r ? FromBt(r->body->getWorldTransform().getOrigin()) : Vec3::Zero();
}

Quat PhysicsWorld::Rotation(BodyId id) const {
    const BodyRecord* r = impl_->Find(id);
    return r ? FromBt(r->body->getWorldTransform().getRotation()) : Quat::Identity();
}

void PhysicsWorld::SetScale(BodyId id, Vec3 scale) {
    BodyRecord* r = impl_->Get(id, "SetScale");
    if (!r) return;
    if (!IsFinite(scale) || scale.x == 0 || scale.y == 0 || scale.z == 0) {
        Log("PhysicsWorld: " + Named(*r) + ": scale " + ToString(scale) + " is not usable; ignored");
        return;
    }
    // Saves the rebuild below when a caller pushes the same scale again.
    if (scale == r->scale) return;
    r->scale = scale;
    // Shapes come first, since ApplyType takes inertia and sweep sizes from them, and Reinsert
    // last, so that the broadphase sees the new box.
    impl_->BuildShapes(*r);
    impl_->ApplyType(*r);
    impl_->Reinsert(*r);
}

// A disabled body stays in the Bullet world; PairAllowed and QueryAccepts turn it away from
// contacts and queries.
void PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
    BodyRecord* r = impl_->Get(id, "SetEnabled");
    if (!r || r->enabled == enabled) return;
    r->enabled = enabled;
    impl_->RevalidatePairs(*r, false);
    // Before Reinsert, which drops the contacts that WakeTouching walks through.
    if (!enabled) impl_->WakeTouching(*r);
    impl_->Reinsert(*r);
    if (r->IsDynamic()) r->body->activate(true);
}

bool PhysicsWorld::IsEnabled(BodyId id) const {
    const BodyRecord* r = impl_->Find(id);
    return r && r->enabled;
}

// A solid contact with another solid body is closed with an End, and the next step reports an
// Enter if the two really overlap. The other direction gives a Leave and then a Begin.
void PhysicsWorld::SetTrigger(BodyId id, bool trigger) {
    BodyRecord* r = impl_->Get(id, "SetTrigger");
    if (!r || r->trigger == trigger) return;
    r->trigger = trigger;
    impl_->RevalidatePairs(*r, false);
    impl_->ApplyType(*r);
    impl_->Reinsert(*r);
    impl_->WakeTouching(*r);
}

bool PhysicsWorld::IsTrigger(BodyId id) const {
    const BodyRecord* r = impl_->Find(id);
    return r && r->trigger;
}

void PhysicsWorld::SetLayer(BodyId id, int layer) {
    BodyRecord* r = impl_->Get(id, "SetLayer");
    if (!r) return;
    if (!ValidLayer(layer)) {
        Log("PhysicsWorld: " + Named(*r) + ": layer " + std::to_string(layer) + " is outside 0..31; ignored");
        return;
    }
    if (r->layer == layer) return;
    // The pair filter is asked only when pairs are created, so the new layer needs Reinsert to
    // take effect. The ray grid is left alone because rays read the layer from the record.
    r->layer = layer;
    impl_->RevalidatePairs(*r, false);
    impl_->Reinsert(*r);
}

int PhysicsWorld::Layer(BodyId id) const {
    const BodyRecord* r = impl_->Find(id);
    return r ? r->layer : 0;
}

void PhysicsWorld::SetUserId(BodyId id, std::uint64_t userId) {
    // An overlap already open keeps the user id it was entered with, so its Leave still carries
    // the old one.
    if (BodyRecord* r = impl_->Get(id, "SetUserId")) r->userId = userId;
}

std::uint64_t PhysicsWorld::UserId(BodyId id) const {
    const BodyRecord* r = impl_->Find(id);
    return r ? r->userId : 0;
}

BodyType PhysicsWorld::Type(BodyId id) const {
    const BodyRecord* r = impl_->Find(id);
    return r ? r->type : BodyType::Static;
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    BodyRecord* r = impl_->Get(id, "SetKinematic");
    if (!r) return;
    // A body created as static has no mass to simulate with, so it cannot be switched; movers are
    // refused as well.
    if (!r->hasMass || r->isMover) {
        Log("PhysicsWorld: " + Named(*r) + ": SetKinematic on a body without a rigid body; ignored");
        return;
    }
    // The same limit as in TakeMesh: a body holding a triangle mesh can only be moved, not
    // simulated.
    if (!kinematic && !r->meshes.empty()) {
        Log("PhysicsWorld: " + Named(*r) + ": a triangle mesh cannot be simulated; stays kinematic");
        return;
    }
    const BodyType type = kinematic ? BodyType::Kinematic : BodyType::Dynamic;
    if (r->type == type) return;
    r->type = type;
    impl_->RevalidatePairs(*r, false);
    impl_->ApplyType(*r);
    impl_->Reinsert(*r);
    if (type == BodyType::Dynamic) r->body->activate(true);
}

bool PhysicsWorld::IsKinematic(BodyId id) const {
    const BodyRecord* r = impl_->Find(id);
    return r && r->type == BodyType::Kinematic;
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
    BodyRecord* r = impl_->Get(id, "SetMass");
    if (!r) return;
    if (!(mass > 0.0f && std::isfinite(mass))) {
        Log("PhysicsWorld: " + Named(*r) + ": mass must be above 0; ignored");
        return;
    }
    // On a kinematic body the value is only stored; ApplyType picks it up when the body becomes
    // dynamic. On a dynamic one the inertia is worked out again, which also wakes the body.
    r->mass = mass;
    if (r->IsDynamic()) impl_->ApplyType(*r);
}

float PhysicsWorld::Mass(BodyId id) const {
    const BodyRecord* r = impl_->Find(id);
    return r && r->hasMass ? r->mass : 0.0f;
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
    BodyRecord* r = impl_->Get(id, "SetUseGravity");
    if (!r) return;
    r->useGravity = useGravity;
    impl_->ApplyGravity(*r);
    // A sleeping body would otherwise keep floating, or keep lying there, under the old setting.
    if (r->IsDynamic()) r->body->activate(true);
}

bool PhysicsWorld::UsesGravity(BodyId id) const {
    const BodyRecord* r = impl_->Find(id);
    return r && r->useGravity;
}

void PhysicsWorld::SetDrag(BodyId id, float linearDrag, float angularDrag) {
    if (BodyRecord* r = impl_->Get(id, "SetDrag")) {
        r->body->setDamping(DragToDamping(linearDrag), DragToDamping(angularDrag));
    }
}

void PhysicsWorld::SetVelocity(BodyId id, Vec3 velocity) {
    BodyRecord* r = impl_->Get(id, "SetVelocity");
    if (!r || !r->IsDynamic()) return;
    if (!IsFinite(velocity)) {
        Log("PhysicsWorld: " + Named(*r) + ": velocity is not finite; ignored");
        return;
    }
    r->body->setLinearVelocity(ToBt(velocity));
    // Setting zero does not wake the body, so code that stops it every step still lets it fall
    // asleep.
    if (velocity != Vec3::Zero()) r->body->activate(true);
}

Vec3 PhysicsWorld::Velocity(BodyId id) const {
    const BodyRecord* r = impl_->Find(id);
    return r ? FromBt(r->body->getLinearVelocity()) : Vec3::Zero();
}

void PhysicsWorld::SetAngularVelocity(BodyId id, Vec3 radiansPerSecond) {
    BodyRecord* r = impl_->Get(id, "SetAngularVelocity");
    if (!r || !r->IsDynamic() || !IsFinite(radiansPerSecond)) return;
    r->body->setAngularVelocity(ToBt(radiansPerSecond));
    if (radiansPerSecond != Vec3::Zero()) r->body->activate(true);
}

Vec3 PhysicsWorld::AngularVelocity(BodyId id) const {
    const BodyRecord* r = impl_->Find(id);
    return r ? FromBt(r->body->getAngularVelocity()) : Vec3::Zero();
}

void PhysicsWorld::AddForce(BodyId id, Vec3 force, ForceMode mode, Space space) {
    BodyRecord* r = impl_->Get(id, "AddForce");
    if (!r || !r->IsDynamic()) return;
    if (!IsFinite(force)) {
        Log("PhysicsWorld: " + Named(*r) + ": force is not finite; ignored");
        return;
    }
    btVector3 f = ToBt(force);
    // The basis holds rotation only, so a local force changes direction but not strength, whatever
    // the object's scale.
    if (space == Space::Self) f = r->body->getWorldTransform().getBasis() * f;
    switch (mode) {
        case ForceMode::Force:
            r->body->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass again: for mass 2, an acceleration of 5 becomes a force
            // of 10 and yields 5 units/s². VelocityChange does the same with an impulse, adding 5
            // units/s at once.
            r->body->applyCentralForce(f * r->mass);
            break;
        case ForceMode::Impulse:
            r->body->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            r->body->applyCentralImpulse(f * r->mass);
            break;
    }
    // Bullet does not move a sleeping body, so the push would have no effect without waking it.
    r->body->activate(true);
}

void PhysicsWorld::AddForceAtPosition(BodyId id, Vec3 force, Vec3 worldPoint, ForceMode mode) {
    BodyRecord* r = impl_->Get(id, "AddForceAtPosition");
    if (!r || !r->IsDynamic()) return;
    if (!IsFinite(force) || !IsFinite(worldPoint)) {
        Log("PhysicsWorld: " + Named(*r) + ": force or point is not finite; ignored");
        return;
    }
    btVector3 f = ToBt(force);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= r->mass;
    // Bullet wants the lever arm from the centre of mass, in world axes. A force (0, 0, 10)
    // applied 1 unit along +x gives the torque (1, 0, 0) x (0, 0, 10) = (0, -10, 0).
    const btVector3 rel = ToBt(worldPoint) - r->body->getCenterOfMassPosition();
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        r->body->applyForce(f, rel);
    } else {
        r->body->applyImpulse(f, rel);
    }
    r->body->activate(true);
}

void PhysicsWorld::AddTorque(BodyId id, Vec3 torque, ForceMode mode, Space space) {
    BodyRecord* r = impl_->Get(id, "AddTorque");
    if (!r || !r->IsDynamic() || !IsFinite(torque)) return;
    btVector3 t = ToBt(torque);
    if (space == Space::Self) t = r->body->getWorldTransform().getBasis() * t;
    switch (mode) {
        case ForceMode::Force:
            r->body->applyTorque(t);
            break;
        case ForceMode::Impulse:
            r->body->applyTorqueImpulse(t);
            break;
        // Mass-independent modes act through the inertia: an angular acceleration or velocity change.
        case ForceMode::Acceleration:
            r->body->applyTorque(r->body->getInvInertiaTensorWorld().inverse() * t);
            break;
        case ForceMode::VelocityChange:
            r->body->setAngularVelocity(r->body->getAngularVelocity() + t);
            break;
    }
    r->body->activate(true);
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
    const BodyRecord* r = impl_->Find(id);
    // Static bodies also carry the sleeping state in Bullet, hence the test for dynamic: only a
    // simulated body can be reported as asleep.
    return r && r->IsDynamic() && r->body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeUp(BodyId id) {
    BodyRecord* r = impl_->Find(id);
    if (r && r->IsDynamic()) r->body->activate(true);
}

void PhysicsWorld::Step(float dt) {
    // The negated comparison also catches NaN. Such a step moves nothing but still runs
    // CollectEvents, so events queued by setters are delivered.
    if (!(dt > 0.0f) || !std::isfinite(dt)) {
        Log("PhysicsWorld: Step with a time step of " + std::to_string(dt) + " s; nothing moves");
        dt = 0.0f;
    }
    if (dt > 0.0f) {
        // One step of exactly dt: the caller owns the fixed-step clock.
        impl_->world.stepSimulation(dt, 0, dt);
    }
    impl_->CollectEvents();
}

// The list is replaced by the next Step, so a caller who needs it longer must copy it.
const std::vector<TriggerEvent>& PhysicsWorld::TriggerEvents() const {
    return impl_->triggerEvents;
}
const std::vector<ContactEvent>& PhysicsWorld::ContactEvents() const {
    return impl_->contactEvents;
}

// Each pair comes as (trigger, other). Overlaps closed by a setter since the last step are already
// missing here, though their Leave is still waiting.
std::vector<std::pair<BodyId, BodyId>> PhysicsWorld::TriggerOverlaps() const {
    std::vector<std::pair<BodyId, BodyId>> out;
    for (const auto& [key, p] : impl_->inside) {
        if (p.aIsTrigger) {
            out.emplace_back(p.a, p.b);
        } else {
            out.emplace_back(p.b, p.a);
        }
    }
    return out;
}

// ---- queries ----

namespace {

// Exact ray tests against the primitive shapes, in the shape's own frame
// (unit direction d). A ray starting inside gives no hit. Returns the entry
// distance and the outward normal there.
bool RayBox(Vec3 o, Vec3 d, Vec3 h, float& t, Vec3& n) {
    // Cuts the ray against the three pairs of parallel planes and keeps the latest entry and the
    // earliest exit. From (0, 0, -5) along +z against half-extents of 1, x and y set no limit and
    // z gives 4 and 6: the hit is at 4 with normal (0, 0, -1).
    const float oc[3] = {o.x, o.y, o.z}, dc[3] = {d.x, d.y, d.z}, hc[3] = {h.x, h.y, h.z};
    float enter = -1e30f, exit = 1e30f;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of planes: the ray is either outside them for its whole length or
        // not limited by them, and dividing would be meaningless.
        if (std::fabs(dc[i]) < 1e-12f) {
            if (oc[i] < -hc[i] || oc[i] > hc[i]) return false;
            continue;
        }
        const float inv = 1.0f / dc[i];
        float t1 = (-hc[i] - oc[i]) * inv, t2 = (hc[i] - oc[i]) * inv;
        // A ray running toward the negative side meets the far plane first.
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) {
            enter = t1;
            axis = i;
            sign = dc[i] > 0 ? -1.0f : 1.0f;
        }
        exit = std::min(exit, t2);
        // The ray leaves one pair of planes before it enters another, so it passes the box by.
        if (enter > exit) return false;
    }
    if (axis < 0 || enter < 0) return false;  // inside, or behind
    t = enter;
    n = Vec3(axis == 0 ? sign : 0, axis == 1 ? sign : 0, axis == 2 ? sign : 0);
    return true;
}

// Solves t² + 2bt + c = 0, which holds for a unit direction only. From (0, 0, -5) along +z with r
// = 1: b = -5, c = 24, the discriminant is 1, and the entry is at 5 - 1 = 4.
bool RaySphere(Vec3 o, Vec3 d, float r, float& t, Vec3& n) {
    const float b = Vec3::Dot(o, d);
    const float c = o.SqrMagnitude() - r * r;
    if (c < 0) return false;  // inside
    const float disc = b * b - c;
    if (disc < 0) return false;
    const float hit = -b - std::sqrt(disc);
    // The sphere lies behind the start.
    if (hit < 0) return false;
    t = hit;
    n = (o + d * hit) / r;
    return true;
}

// Capsule along y: a segment from -half to +half swept by r.
bool RayCapsule(Vec3 o, Vec3 d, float r, float half, float& t, Vec3& n) {
    // The point of the middle segment at the start's height, or its nearer end; closer to it than
    // r means the ray begins inside.
    const float y = mathf::Clamp(o.y, -half, half);
    if (Vec3(o.x, o.y - y, o.z).SqrMagnitude() < r * r) return false;  // inside
    bool found = false;
    const float a = d.x * d.x + d.z * d.z;
    // A ray along the axis cannot enter through the side, and a would be a division by zero; the
    // caps below handle it.
    if (a > 1e-12f) {
        const float b = o.x * d.x + o.z * d.z;
        const float c = o.x * o.x + o.z * o.z - r * r;
        const float disc = b * b - a * c;
        if (disc >= 0) {
            const float hit = (-b - std::sqrt(disc)) / a;
            const float hy = o.y + d.y * hit;
            // The quadratic describes an endless cylinder, so a hit counts only between the two
            // cap centres. With r = 0.5 and half = 0.5, a ray from (-3, 0, 0) along +x has b = -3,
            // c = 8.75 and enters at 2.5.
            if (hit >= 0 && hy >= -half && hy <= half) {
                t = hit;
                n = Vec3(o.x + d.x * hit, 0, o.z + d.z * hit) / r;
                found = true;
            }
        }
    }
    // Whole spheres are tested at both ends. The start is outside all parts, so the smallest entry
    // distance is the true surface even where a sphere reaches into the cylinder.
    for (const float cy : {-half, half}) {
        float ct;
        Vec3 cn;
        if (RaySphere(o - Vec3(0, cy, 0), d, r, ct, cn) && (!found || ct < t)) {
            t = ct;
            n = cn;
            found = true;
        }
    }
    return found;
}

// An intermediate hit for use within one query: it points at the record, and ToHit copies out what
// the caller keeps.
struct RayHitRaw {
    const BodyRecord* record;
    int shape;
    float distance;
    Vec3 normal;  // world
};

// Bullet's own ray test for one triangle mesh.
struct MeshRayCallback : btCollisionWorld::RayResultCallback {
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        btVector3 nrm = result.m_hitNormalLocal;
        if (!normalInWorldSpace) nrm = basis * nrm;
        if (result.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = result.m_hitFraction;
            m_collisionObject = result.m_collisionObject;
            normal = nrm;
        }
        // Returning the closest fraction so far lets Bullet skip triangles farther away.
        return m_closestHitFraction;
    }
    btMatrix3x3 basis;
    btVector3 normal{0, 0, 0};
};

// Every shape of the body the ray meets within length, exactly.
void RayShapes(const BodyRecord& rec, Vec3 origin, Vec3 unit, float length, std::vector<RayHitRaw>& hits) {
    const BodyRecord* r = &rec;
    const btCollisionObject* object = r->body.get();
    const btTransform& xf = object->getWorldTransform();
    // The ray is moved into the body's frame once for all shapes. Rotation and translation keep
    // lengths, so a distance found there is also the world distance.
    const Vec3 o = FromBt(xf.invXform(ToBt(origin)));
    // For a rotation matrix the transpose is the inverse.
    const Vec3 d = FromBt(xf.getBasis().transpose() * ToBt(unit));
    const Vec3 a(std::fabs(r->scale.x), std::fabs(r->scale.y), std::fabs(r->scale.z));
    for (std::size_t i = 0; i < r->shapes.size(); ++i) {
        const ShapeDesc& s = r->shapes[i];
        const Vec3 lo = o - Vec3::Scale(s.center, r->scale);
        float t = 0;
        Vec3 n;
        bool hit = false;
        switch (s.type) {
            case ShapeType::Box:
                // A box of zero thickness still works: its two planes coincide, so entry and exit
                // on that axis are equal.
                hit = RayBox(lo, d, Vec3::Scale(s.halfExtents, a), t, n);
                break;
            case ShapeType::Sphere:
                hit = RaySphere(lo, d, s.radius * std::max({a.x, a.y, a.z}), t, n);
                break;
            case ShapeType::Capsule: {
                const float radius = s.radius * std::max(a.x, a.z);
                // Half the straight part: height 2 at scale 1 with radius 0.5 gives 1 - 0.5 = 0.5,
                // matching the cylinder length of 1 made in BuildShapes.
                hit = RayCapsule(lo, d, radius, std::max(0.0f, s.height * a.y * 0.5f - radius), t, n);
                break;
            }
            case ShapeType::Mesh: {
                const btCollisionShape* child = r->children[i].get();
                btTransform childXf = xf;
                // Meshes are tested in world space with their own transform, unlike the primitives
                // above.
                childXf.setOrigin(xf * ToBt(Vec3::Scale(s.center, r->scale)));
                const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
                const btTransform to(btQuaternion::getIdentity(), ToBt(origin + unit * length));
                MeshRayCallback cb;
                cb.basis = xf.getBasis();
                btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(object), child, childXf, cb);
                if (cb.hasHit()) {
                    // The fraction runs from 0 to 1 over the segment, so 0.25 of a 40 unit ray is
                    // a hit at 10.
                    hits.push_back({r, static_cast<int>(i), cb.m_closestHitFraction * length, FromBt(cb.normal)});
                }
                // The mesh hit is already stored with a world normal; going on to the code below
                // would rotate it again.
                continue;
            }
        }
        // The primitive tests know no maximum distance, so the limit is applied here.
        if (hit && t <= length) {
            hits.push_back({r, static_cast<int>(i), t, FromBt(xf.getBasis() * ToBt(n))});
        }
    }
}

// Walks the broadphase along the ray and tests each body it meets exactly.
struct RayCollector : btBroadphaseRayCallback {
    RayCollector(Vec3 origin_, Vec3 unit_, float length_, LayerMask mask_, QueryTriggers triggers_, bool all_)
        : origin(origin_), unit(unit_), length(length_), mask(mask_), triggers(triggers_), all(all_) {
        // Bullet's tree walk reads these base fields and does not fill them in. A zero component
        // gets a huge inverse in place of a division by zero.
        const btVector3 d = ToBt(unit);
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1.0f / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = length;
    }

    // Called for each body whose box the ray meets, not in order of distance, so the search goes
    // on after a hit.
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const BodyRecord* r = PhysicsWorld::Impl::RecordOf(object);
        if (!r || (skipGrid && r->inRayGrid) || !PhysicsWorld::Impl::QueryAccepts(*r, mask, triggers)) return true;
        RayShapes(*r, origin, unit, length, hits);
        if (!all && hits.size() > 1) {
            const auto best = std::min_element(hits.begin(), hits.end(),
                                               [](const auto& x, const auto& y) { return x.distance < y.distance; });
            // Copied out first, because assign overwrites the element that best points to.
            const RayHitRaw keep = *best;
            hits.assign(1, keep);
        }
        return true;
    }

    Vec3 origin, unit;
    float length;
    LayerMask mask;
    QueryTriggers triggers;
    bool all;
    bool skipGrid = false;  // bodies in the static ray grid were asked already
    std::vector<RayHitRaw> hits;
};

bool UsableRay(Vec3 origin, Vec3 direction, float maxDistance, Vec3& unit) {
    // An infinite maxDistance is let through, as the callers cap it at kMaxRayLength.
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance) || maxDistance <= 0) return false;
    unit = direction.Normalized();
    return unit != Vec3::Zero();
}

RaycastHit ToHit(const RayHitRaw& h, Vec3 origin, Vec3 unit) {
    RaycastHit out;
    out.body = h.record->id;
    out.userId = h.record->userId;
    out.shape = h.shape;
    out.distance = h.distance;
    out.point = origin + unit * h.distance;
    Vec3 n = h.normal.Normalized();
    if (Vec3::Dot(n, unit) > 0) n = -n;  // a triangle seen from behind
    out.normal = n;
    return out;
}

// Bullet's ray works on a segment; an unbounded ray is capped here (units).
constexpr float kMaxRayLength = 1.0e5f;

}  // namespace

// Sorts static bodies made of primitives only, and never moved since creation, into a flat grid
// over x and z. The cells lie in one array: cellItems holds entry numbers and cellStart says where
// each cell's run begins. Other bodies are left to the broadphase.
void PhysicsWorld::Impl::BuildRayGrid() {
    RayGrid& g = rayGrid;
    g = RayGrid{};
    g.builtFor = staticVersion;
    float loX = FLT_MAX, loZ = FLT_MAX, hiX = -FLT_MAX, hiZ = -FLT_MAX;
    for (auto& record : bodies) {
        BodyRecord* r = record.get();
        // Cleared for every body first, since one that was in the last grid may have moved or
        // changed since; RayCollector skips bodies carrying this mark.
        r->inRayGrid = false;
        if (r->type != BodyType::Static || r->isMover || r->moves || r->shapes.empty()) continue;
        const bool analytic = std::all_of(r->shapes.begin(), r->shapes.end(),
                                          [](const ShapeDesc& d) { return d.type != ShapeType::Mesh; });
        if (!analytic) continue;
        btVector3 mn, mx;
        r->body->getCollisionShape()->getAabb(r->body->getWorldTransform(), mn, mx);
        r->inRayGrid = true;
        g.entries.push_back({r, mn.x(), mn.z(), mx.x(), mx.z()});
        loX = std::min(loX, mn.x());
        loZ = std::min(loZ, mn.z());
        hiX = std::max(hiX, mx.x());
        hiZ = std::max(hiZ, mx.z());
    }
    g.stamp.assign(g.entries.size(), 0);
    if (g.entries.empty()) return;
    constexpr int kMaxCells = 64;             // per side
    constexpr float kMinCell = 2.0f;          // units
    constexpr std::size_t kBigCells = 256;    // an entry over more cells is tested by every ray
    // A level of 300 x 100 units gets cells of 300 / 64 = 4.69 and a grid of 64 x 22. Small levels
    // stay at 2 units per cell.
    g.cell = std::max(kMinCell, std::max(hiX - loX, hiZ - loZ) / kMaxCells);
    g.originX = loX;
    g.originZ = loZ;
    g.nx = std::max(1, static_cast<int>(std::ceil((hiX - loX) / g.cell)));
    g.nz = std::max(1, static_cast<int>(std::ceil((hiZ - loZ) / g.cell)));
    auto span = [&](const RayGrid::Entry& e, int& x0, int& x1, int& z0, int& z1) {
        x0 = std::clamp(static_cast<int>((e.loX - g.originX) / g.cell), 0, g.nx - 1);
        // A box ending exactly on the grid's far border computes an index of nx, one too many; the
        // clamp puts it in the last cell.
        x1 = std::clamp(static_cast<int>((e.hiX - g.originX) / g.cell), 0, g.nx - 1);
        z0 = std::clamp(static_cast<int>((e.loZ - g.originZ) / g.cell), 0, g.nz - 1);
        z1 = std::clamp(static_cast<int>((e.hiZ - g.originZ) / g.cell), 0, g.nz - 1);
    };
    // One slot more than there are cells: the first pass counts at c + 1, so the running sum gives
    // each cell's start directly.
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(g.nx * g.nz) + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::uint32_t i = 0; i < g.entries.size(); ++i) {
            int x0, x1, z0, z1;
            span(g.entries[i], x0, x1, z0, z1);
            // Listing a very wide entry in every cell would cost more than testing it with each
            // ray; it goes on the big list once, in the first pass.
            if (static_cast<std::size_t>(x1 - x0 + 1) * static_cast<std::size_t>(z1 - z0 + 1) > kBigCells) {
                if (pass == 0) g.big.push_back(i);
                continue;
            }
            for (int z = z0; z <= z1; ++z) {
                for (int x = x0; x <= x1; ++x) {
                    const auto c = static_cast<std::size_t>(z * g.nx + x);
                    if (pass == 0) ++counts[c + 1];
                    else g.cellItems[g.cellStart[c] + counts[c]++] = i;
                }
            }
        }
        if (pass == 0) {
            g.cellStart.assign(counts.size(), 0);
            // Cells with 2, 0 and 3 items give the starts 0, 2, 2, 5: cell 2 owns items 2 to 4,
            // and the last number is the total.
            for (std::size_t c = 1; c < counts.size(); ++c) g.cellStart[c] = g.cellStart[c - 1] + counts[c];
            g.cellItems.assign(g.cellStart.back(), 0);
            // The second pass uses the same array as a write position within each cell.
            std::fill(counts.begin(), counts.end(), 0);
        }
    }
}

namespace {

// The nearest hit among the static ray grid's bodies within length.
std::optional<RayHitRaw> GridRaycast(PhysicsWorld::Impl& impl, Vec3 origin, Vec3 unit, float length, LayerMask mask,
                                     QueryTriggers triggers) {
    // Rebuilt only when a ray needs it, so many changes between two rays cost one rebuild. Even a
    // const Raycast writes to the grid and its stamps here, with no lock.
    if (impl.rayGrid.builtFor != impl.staticVersion) impl.BuildRayGrid();
    auto& g = impl.rayGrid;
    if (g.entries.empty()) return std::nullopt;
    // Each ray gets its own number to mark the entries it has tested. When the counter wraps round
    // to 0, the stamps are wiped so that an old mark cannot pass for a new one.
    if (++g.ray == 0) {
        std::fill(g.stamp.begin(), g.stamp.end(), 0);
        g.ray = 1;
    }
    // Kept between calls to reuse its memory; it is emptied before each test.
    thread_local std::vector<RayHitRaw> hits;
    float best = length;
    std::optional<RayHitRaw> nearest;
    auto test = [&](std::uint32_t i) {
        // An entry lying in several cells is tested once per ray.
        if (g.stamp[i] == g.ray) return;
        g.stamp[i] = g.ray;
        const BodyRecord& r = *g.entries[i].record;
        if (!PhysicsWorld::Impl::QueryAccepts(r, mask, triggers)) return;
        hits.clear();
        // Searches only as far as the best hit so far, so each hit shortens the work that follows.
        RayShapes(r, origin, unit, best, hits);
        for (const RayHitRaw& h : hits) {
            if (!nearest || h.distance < nearest->distance) {
                nearest = h;
                best = h.distance;
            }
        }
    };
    // Asked first, as a hit here can end the walk through the cells early or save it altogether.
    for (std::uint32_t i : g.big) test(i);
    // The part of the ray over the grid, in the ground plane.
    float t0 = 0, t1 = length;
    const float lo[2] = {g.originX, g.originZ};
    const float hi[2] = {g.originX + g.cell * static_cast<float>(g.nx), g.originZ + g.cell * static_cast<float>(g.nz)};
    const float o[2] = {origin.x, origin.z}, d[2] = {unit.x, unit.z};
    for (int k = 0; k < 2; ++k) {
        // A vertical ray takes this branch for both axes: either it misses the grid, or it stays
        // in one cell for its whole length.
        if (std::fabs(d[k]) < 1e-12f) {
            if (o[k] < lo[k] || o[k] > hi[k]) return nearest;
            continue;
        }
        float a = (lo[k] - o[k]) / d[k], b = (hi[k] - o[k]) / d[k];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    // The ray misses the grid's rectangle, or a big entry was hit before the ray reaches it.
    if (t0 > t1 || t0 > best) return nearest;
    // Walk the cells in the order the ray crosses them.
    const float px = origin.x + unit.x * t0 - g.originX, pz = origin.z + unit.z * t0 - g.originZ;
    // Clamped because a ray entering at the border can round to a cell just outside.
    int x = std::clamp(static_cast<int>(px / g.cell), 0, g.nx - 1);
    int z = std::clamp(static_cast<int>(pz / g.cell), 0, g.nz - 1);
    const int stepX = unit.x > 0 ? 1 : -1, stepZ = unit.z > 0 ? 1 : -1;
    auto firstCross = [&](float p, int c, int step, float dir) {
        if (std::fabs(dir) < 1e-12f) return FLT_MAX;
        // The cell border ahead of the ray. With cells of 2 units, p = 3 in cell 1 and dir = 0.5,
        // the border is at 4 and is reached 2 units after t0.
        const float edge = g.cell * static_cast<float>(step > 0 ? c + 1 : c);
        return t0 + std::max(0.0f, (edge - p) / dir);
    };
    float nextX = firstCross(px, x, stepX, unit.x), nextZ = firstCross(pz, z, stepZ, unit.z);
    // The distance the ray travels between two borders of the same direction: cells of 2 units at
    // a slope of 0.5 are crossed every 4 units.
    const float deltaX = std::fabs(unit.x) < 1e-12f ? FLT_MAX : g.cell / std::fabs(unit.x);
    const float deltaZ = std::fabs(unit.z) < 1e-12f ? FLT_MAX : g.cell / std::fabs(unit.z);
    while (true) {
        const auto c = static_cast<std::size_t>(z * g.nx + x);
        for (std::uint32_t k = g.cellStart[c]; k < g.cellStart[c + 1]; ++k) test(g.cellItems[k]);
        const float exit = std::min(nextX, nextZ);
        // A hit before the cell's far side is nearer than anything in later cells.
        if (exit >= t1 || best <= exit) break;
        // Steps into the neighbour whose border comes first, so no cell on the way is skipped.
        if (nextX < nextZ) {
            x += stepX;
            nextX += deltaX;
            if (x < 0 || x >= g.nx) break;
        } else {
            z += stepZ;
            nextZ += deltaZ;
            if (z < 0 || z >= g.nz) break;
        }
    }
    return nearest;
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                                QueryTriggers triggers) const {
    Vec3 unit;
    if (!UsableRay(origin, direction, maxDistance, unit)) return std::nullopt;
    const float length = std::min(maxDistance, kMaxRayLength);
    const std::optional<RayHitRaw> still = GridRaycast(*impl_, origin, unit, length, mask, triggers);
    // The other bodies only up to the static hit.
    const float reach = still ? still->distance : length;
    std::optional<RayHitRaw> nearest = still;
    // When every body is in the grid, there is nothing left for the broadphase to find.
    if (impl_->bodies.Size() > impl_->rayGrid.entries.size()) {
        RayCollector cb(origin, unit, reach, mask, triggers, false);
        cb.skipGrid = true;
        impl_->broadphase.rayTest(ToBt(origin), ToBt(origin + unit * reach), cb);
        // At equal distance the static hit is kept.
        if (!cb.hits.empty() && (!nearest || cb.hits[0].distance < nearest->distance)) nearest = cb.hits[0];
    }
    if (!nearest) return std::nullopt;
    return ToHit(*nearest, origin, unit);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                                 QueryTriggers triggers) const {
    std::vector<RaycastHit> out;
    Vec3 unit;
    if (!UsableRay(origin, direction, maxDistance, unit)) return out;
    const float length = std::min(maxDistance, kMaxRayLength);
    // Leaves skipGrid off, so the broadphase supplies the grid's bodies too and nothing has to be
    // merged.
    RayCollector cb(origin, unit, length, mask, triggers, true);
    impl_->broadphase.rayTest(ToBt(origin), ToBt(origin + unit * length), cb);
    // Sorted before the filter below, so the hit kept for each shape is its nearest.
    std::sort(cb.hits.begin(), cb.hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    for (const auto& h : cb.hits) {
        // One hit per shape: a closed mesh is entered and left.
        const bool seen = std::any_of(
            out.begin(), out.end(), [&](const RaycastHit& o) { return o.body == h.record->id && o.shape == h.shape; });
        if (!seen) out.push_back(ToHit(h, origin, unit));
    }
    return out;
}

std::optional<RaycastHit> PhysicsWorld::Linecast(Vec3 a, Vec3 b, LayerMask mask, QueryTriggers triggers) const {
    const Vec3 d = b - a;
    const float length = d.Magnitude();
    if (!(length > 0)) return std::nullopt;
    // The direction goes in unscaled, as Raycast normalises it; the length becomes the limit.
    // Equal end points were turned away above.
    return Raycast(a, d, length, mask, triggers);
}

namespace {

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const btCollisionObject* probe_, LayerMask mask_, QueryTriggers triggers_)
        : probe(probe_), mask(mask_), triggers(triggers_) {}

    // Replaces Bullet's group and mask test, so bodies that the query does not want are dropped
    // before their shapes are compared.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const BodyRecord* r =
            PhysicsWorld::Impl::RecordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return r && PhysicsWorld::Impl::QueryAccepts(*r, mask, triggers);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports points with a small gap left; only touching or overlapping ones
        // count.
        if (cp.getDistance() > 0) return 0;
        // The probe can come as either of the two objects.
        const btCollisionObject* other =
            w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
        if (const BodyRecord* r = PhysicsWorld::Impl::RecordOf(other)) {
            // A body can give several contact points, and is listed once.
            if (std::find(found.begin(), found.end(), r->id) == found.end()) found.push_back(r->id);
        }
        return 0;
    }

    const btCollisionObject* probe;
    LayerMask mask;
    QueryTriggers triggers;
    std::vector<BodyId> found;
};

}  // namespace

std::vector<BodyId> PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask,
                                                QueryTriggers triggers) const {
    if (!IsFinite(center) || !(radius > 0) || !std::isfinite(radius)) return {};
    btSphereShape sphere(radius);
    // A temporary object that is never added to the world, so it neither pushes bodies nor appears
    // in events.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCollector cb(&probe, mask, triggers);
    impl_->world.contactTest(&probe, cb);
    return cb.found;
}

bool PhysicsWorld::CheckSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers triggers) const {
    return !OverlapSphere(center, radius, mask, triggers).empty();
}

bool PhysicsWorld::Bounds(BodyId id, Vec3& lo, Vec3& hi) const {
    const BodyRecord* r = impl_->Find(id);
    if (!r) return false;
    // Bodies moved only by SetPose have the broadphase's box refreshed at every
    // move; a simulated body's box lags its last step.
    const btBroadphaseProxy* proxy = r->body->getBroadphaseHandle();
    // On false nothing is written to lo and hi. The stored box is taken only for bodies whose
    // moves refresh it; for the others it is worked out from the present transform below.
    if (proxy && !r->IsDynamic() && !r->isMover) {
        lo = FromBt(proxy->m_aabbMin);
        hi = FromBt(proxy->m_aabbMax);
        return true;
    }
    btVector3 mn, mx;
    r->body->getCollisionShape()->getAabb(r->body->getWorldTransform(), mn, mx);
    lo = FromBt(mn);
    hi = FromBt(mx);
    return true;
}

}  // namespace nw
