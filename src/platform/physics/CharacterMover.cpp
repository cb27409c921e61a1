#include "platform/physics/CharacterMover.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace nw {

namespace {

// Gap left between the swept (skin-inflated) capsule and what it hit, so the
// next sweep starts clear of it (units).
constexpr float kContactGap = 0.002f;
// Penetrations shallower than this are left alone (units).
constexpr float kAllowedPenetration = 0.005f;
constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;

struct SweepHit {
    float fraction = 1.0f;
    Vec3 normal;  // facing the capsule
    Vec3 point;
    const BodyRecord* record = nullptr;
};

// Closest solid hit that the capsule moves into, never the mover itself.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const PhysicsWorld::Impl& world_, const BodyRecord& self_, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), world(world_), self(self_), direction((to - from).normalized()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const BodyRecord* r =
            PhysicsWorld::Impl::RecordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return r && r != &self && r->enabled && !r->trigger && world.LayersCollide(self.layer, r->layer);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        btVector3 n = result.m_hitNormalLocal;
        if (!normalInWorldSpace) n = result.m_hitCollisionObject->getWorldTransform().getBasis() * n;
        // Touching something we move away from (or along) is no hit: this is
        // what lets the capsule slide off a surface it rests against.
        if (n.dot(direction) >= -1e-4f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    const PhysicsWorld::Impl& world;
    const BodyRecord& self;
    btVector3 direction;
};

// Deepest penetration of the capsule into solid bodies.
struct RecoverCallback : btCollisionWorld::ContactResultCallback {
    RecoverCallback(const PhysicsWorld::Impl& world_, const BodyRecord& self_, const btCollisionObject* probe_)
        : world(world_), self(self_), probe(probe_) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const BodyRecord* r =
            PhysicsWorld::Impl::RecordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return r && r != &self && r->enabled && !r->trigger && world.LayersCollide(self.layer, r->layer);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float distance = cp.getDistance();
        if (distance < deepest) {
            deepest = distance;
            // Bullet's normal points from object 1 toward object 0.
            const bool probeIsFirst = w0->getCollisionObject() == probe;
            normal = probeIsFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        }
        return 0;
    }

    const PhysicsWorld::Impl& world;
    const BodyRecord& self;
    const btCollisionObject* probe;
    float deepest = -kAllowedPenetration;
    btVector3 normal{0, 0, 0};
};

}  // namespace

struct CharacterMover::Impl {
    std::unique_ptr<btCapsuleShape> sweepShape;  // the capsule grown by the skin width
    std::unique_ptr<btCapsuleShape> bodyShape;   // the capsule itself, for depenetration
    float cosSlope = 0.7071f;
    float footAtStart = 0;  // bottom of the swept capsule when this Move began (y)
};

CharacterMover::CharacterMover(PhysicsWorld& world, const MoverDesc& desc)
    : world_(world), desc_(desc), impl_(std::make_unique<Impl>()) {
    const std::string name = desc_.name.empty() ? std::string("(unnamed mover)") : desc_.name;
    if (!IsFinite(desc_.position)) {
        Log("CharacterMover: " + name + ": position is not finite; using the origin");
        desc_.position = Vec3::Zero();
    }
    position_ = desc_.position;
    BodyDesc body;
    body.type = BodyType::Kinematic;
    body.shapes.push_back(ShapeDesc::Capsule(0.5f, 2.0f));
    body.position = position_;
    body.layer = desc_.layer;
    body.userId = desc_.userId;
    body.name = desc_.name;
    body_ = world_.CreateBody(body);
    if (BodyRecord* r = world_.impl_->Find(body_)) r->isMover = true;
    Rebuild();
}

CharacterMover::~CharacterMover() {
    world_.RemoveBody(body_);
}

void CharacterMover::Rebuild() {
    const std::string name = desc_.name.empty() ? std::string("(unnamed mover)") : desc_.name;
    const auto fix = [&](float& v, float fallback, float lo, const char* what) {
        if (!std::isfinite(v) || v < lo) {
            Log("CharacterMover: " + name + ": " + what + " " + std::to_string(v) + " is not usable; using " +
                std::to_string(fallback));
            v = fallback;
        }
    };
    fix(desc_.radius, 0.5f, 0.01f, "radius");
    fix(desc_.height, 2.0f, 0.0f, "height");
    fix(desc_.stepOffset, 0.3f, 0.0f, "stepOffset");
    fix(desc_.skinWidth, 0.08f, 0.0f, "skinWidth");
    fix(desc_.minMoveDistance, 0.001f, 0.0f, "minMoveDistance");
    if (!std::isfinite(desc_.slopeLimit) || desc_.slopeLimit < 0 || desc_.slopeLimit > 180) {
        Log("CharacterMover: " + name + ": slopeLimit " + std::to_string(desc_.slopeLimit) +
            " is not usable; using 45");
        desc_.slopeLimit = 45.0f;
    }
    if (!IsFinite(desc_.center)) {
        Log("CharacterMover: " + name + ": centre is not finite; using (0, 0, 0)");
        desc_.center = Vec3::Zero();
    }
    const float height = std::max(desc_.height, 2.0f * desc_.radius);
    const float cylinder = height - 2.0f * desc_.radius;
    impl_->sweepShape = std::make_unique<btCapsuleShape>(desc_.radius + desc_.skinWidth, cylinder);
    impl_->bodyShape = std::make_unique<btCapsuleShape>(desc_.radius, cylinder);
    impl_->cosSlope = std::cos(desc_.slopeLimit * mathf::kDeg2Rad);

    PhysicsWorld::Impl& w = *world_.impl_;
    if (BodyRecord* r = w.Find(body_)) {
        w.RevalidatePairs(*r, false);
        r->shapes.assign(1, ShapeDesc::Capsule(desc_.radius, height, desc_.center));
        w.BuildShapes(*r);
        w.ApplyType(*r);
        w.Reinsert(*r);
    }
}

void CharacterMover::SetPosition(Vec3 position) {
    if (!IsFinite(position)) {
        Log("CharacterMover: " + desc_.name + ": SetPosition with a non-finite position; ignored");
        return;
    }
    position_ = position;
    world_.SetPose(body_, position_, Quat::Identity());
    // A placement is no motion: bodies at the new place are not hit by it.
    if (BodyRecord* r = world_.impl_->Find(body_)) {
        r->body->setInterpolationWorldTransform(r->body->getWorldTransform());
    }
}

Vec3 CharacterMover::Position() const {
    return position_;
}

void CharacterMover::SetEnabled(bool enabled) {
    enabled_ = enabled;
    world_.SetEnabled(body_, enabled);
}

void CharacterMover::SetLayer(int layer) {
    desc_.layer = layer;
    world_.SetLayer(body_, layer);
}

void CharacterMover::SetHeight(float height) {
    desc_.height = height;
    Rebuild();
}

void CharacterMover::SetRadius(float radius) {
    desc_.radius = radius;
    Rebuild();
}

void CharacterMover::SetCenter(Vec3 center) {
    desc_.center = center;
    Rebuild();
}

namespace {

// Across, sliding along what is in the way. Reports whether something low
// enough to be a step stopped it.
struct Across {
    Vec3 pos;
    std::vector<ControllerHit> hits;
    bool touched = false;
    bool blockedLow = false;
};

// The sweeps and rules one Move is made of, over the world as it is now.
class MoveSteps {
public:
    MoveSteps(PhysicsWorld::Impl& w, const BodyRecord& self, CharacterMover::Impl& mover, const MoverDesc& desc)
        : w_(w), self_(self), mover_(mover), desc_(desc) {}

    bool Walkable(Vec3 n) const { return n.y >= mover_.cosSlope - 1e-4f; }

    std::optional<SweepHit> SweepShape(const btCapsuleShape* shape, Vec3 from, Vec3 delta) const {
        const btTransform a(btQuaternion::getIdentity(), ToBt(from));
        const btTransform b(btQuaternion::getIdentity(), ToBt(from + delta));
        SweepCallback cb(w_, self_, a.getOrigin(), b.getOrigin());
        w_.world.convexSweepTest(shape, a, b, cb);
        if (!cb.hasHit()) return std::nullopt;
        SweepHit h;
        h.fraction = cb.m_closestHitFraction;
        h.normal = FromBt(cb.m_hitNormalWorld).Normalized();
        h.point = FromBt(cb.m_hitPointWorld);
        h.record = PhysicsWorld::Impl::RecordOf(cb.m_hitCollisionObject);
        return h;
    }
    std::optional<SweepHit> Sweep(Vec3 from, Vec3 delta) const { return SweepShape(mover_.sweepShape.get(), from, delta); }

    // Moves pos along delta up to the first hit, stopping a hair short of it;
    // returns what is left of delta.
    static Vec3 Advance(Vec3& pos, Vec3 delta, const SweepHit& h) {
        const float length = delta.Magnitude();
        const Vec3 dir = delta / length;
        const float facing = std::max(-Vec3::Dot(dir, h.normal), 0.05f);
        const float moved = std::max(0.0f, h.fraction * length - kContactGap / facing);
        pos += dir * moved;
        return delta * (1.0f - moved / length);
    }

    static void Record(std::vector<ControllerHit>& into, const SweepHit& h, Vec3 delta) {
        if (!h.record) return;
        ControllerHit hit;
        hit.body = h.record->id;
        hit.userId = h.record->userId;
        hit.point = h.point;
        hit.normal = h.normal;
        const float length = delta.Magnitude();
        hit.moveDirection = delta / length;
        hit.moveLength = length * (1.0f - h.fraction);
        into.push_back(hit);
    }

    // A box edge under the capsule gives a slanted contact normal although the
    // face it stands on is flat: look at the face just past the contact.
    bool StandsOnFace(const SweepHit& h, Vec3 centre) const {
        Vec3 away(h.point.x - centre.x, 0, h.point.z - centre.z);
        away = away.Normalized() * 0.01f;
        const Vec3 from = h.point + away + Vec3(0, 0.05f, 0);
        const btVector3 a = ToBt(from), b = ToBt(from + Vec3(0, -0.1f, 0));
        struct FaceRay : btCollisionWorld::ClosestRayResultCallback {
            FaceRay(const btVector3& f, const btVector3& t, const BodyRecord* target_)
                : ClosestRayResultCallback(f, t), target(target_) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return PhysicsWorld::Impl::RecordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) ==
                       target;
            }
            const BodyRecord* target;
        } ray(a, b, h.record);
        w_.world.rayTest(a, b, ray);
        return ray.hasHit() && Walkable(FromBt(ray.m_hitNormalWorld).Normalized());
    }

    // Ground is walkable and no higher above the foot than a step.
    bool Ground(const SweepHit& h, Vec3 centre) const {
        if (h.point.y > mover_.footAtStart + desc_.stepOffset + 1e-3f) return false;
        return Walkable(h.normal) || (h.normal.y > 0.01f && StandsOnFace(h, centre));
    }

    // Out of anything that moved into the capsule since the last move.
    void Recover(Vec3& c) const {
        btCollisionObject probe;
        probe.setCollisionShape(mover_.bodyShape.get());
        for (int i = 0; i < kRecoverIterations; ++i) {
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(c)));
            RecoverCallback cb(w_, self_, &probe);
            w_.world.contactTest(&probe, cb);
            if (cb.normal.isZero()) break;
            c += FromBt(cb.normal) * (-cb.deepest + kContactGap);
        }
    }

    // Straight up; the ceiling stops it. Returns how far it rose and whether a ceiling capped it.
    std::pair<float, bool> Rise(Vec3& pos, float height, std::vector<ControllerHit>& into) const {
        const Vec3 delta(0, height, 0);
        const float y0 = pos.y;
        if (auto h = Sweep(pos, delta)) {
            (void)Advance(pos, delta, *h);
            Record(into, *h, delta);
            return std::pair{pos.y - y0, true};
        }
        pos += delta;
        return std::pair{height, false};
    }

    Across Sideways(Vec3 from, Vec3 side) const;
    void Fall(Vec3& c, float fall, std::vector<ControllerHit>& hits, unsigned& flags) const;

private:
    // The slide's direction after a hit: up a walkable slope at the ground's pace, else along the wall.
    Vec3 SlideOn(Vec3 rest, Vec3& n, const SweepHit& h, Across& r, bool& stop) const;

    PhysicsWorld::Impl& w_;
    const BodyRecord& self_;
    CharacterMover::Impl& mover_;
    const MoverDesc& desc_;
};

Vec3 MoveSteps::SlideOn(Vec3 rest, Vec3& n, const SweepHit& h, Across& r, bool& stop) const {
    // Only a walkable slope no higher than a step is walked up; everything
    // else is a wall to slide along horizontally.
    const bool low = h.point.y - mover_.footAtStart <= desc_.stepOffset + 1e-3f;
    const bool climbable = Walkable(n) && low;
    if (!climbable) {
        if (low) r.blockedLow = true;
        n.y = 0;
        n = n.Normalized();
        if (n == Vec3::Zero()) {
            stop = true;
            return rest;
        }
    }
    if (climbable && n.y > 0.05f) {
        // Up the slope at the same pace across the ground: a ramp is
        // walked as fast as the floor.
        return Vec3(rest.x, -(n.x * rest.x + n.z * rest.z) / n.y, rest.z);
    }
    return rest - n * Vec3::Dot(rest, n);
}

Across MoveSteps::Sideways(Vec3 from, Vec3 side) const {
    Across r;
    r.pos = from;
    Vec3 remaining = side;
    Vec3 firstNormal;
    bool haveFirst = false;
    for (int i = 0; i < kSlideIterations && remaining.SqrMagnitude() > 1e-10f; ++i) {
        auto h = Sweep(r.pos, remaining);
        if (!h) {
            r.pos += remaining;
            break;
        }
        // A loose body is walked up to with the capsule itself, not its
        // skin, so that the capsule's body shoves it on the next step.
        if (h->record && h->record->IsDynamic()) {
            const auto touch = SweepShape(mover_.bodyShape.get(), r.pos, remaining);
            if (!touch) {
                r.pos += remaining;
                Record(r.hits, *h, remaining);
                r.touched = true;
                break;
            }
            h = touch;
        }
        Vec3 rest = Advance(r.pos, remaining, *h);
        Record(r.hits, *h, remaining);
        r.touched = true;
        Vec3 n = h->normal;
        bool stop = false;
        rest = SlideOn(rest, n, *h, r, stop);
        if (stop) break;
        if (haveFirst && Vec3::Dot(rest, firstNormal) < 0) {
            // Wedged between two surfaces: go along their crease, or stop.
            const Vec3 crease = Vec3::Cross(firstNormal, n);
            const float cl = crease.SqrMagnitude();
            if (cl < 1e-8f) break;
            rest = crease * (Vec3::Dot(rest, crease) / cl);
        }
        firstNormal = n;
        haveFirst = true;
        remaining = rest;
    }
    return r;
}

// Down by fall, sliding off what is too steep (or too high) to stand on.
void MoveSteps::Fall(Vec3& c, float fall, std::vector<ControllerHit>& hits, unsigned& flags) const {
    Vec3 remaining(0, -fall, 0);
    for (int i = 0; i < kSlideIterations && remaining.SqrMagnitude() > 1e-10f; ++i) {
        const auto h = Sweep(c, remaining);
        if (!h) {
            c += remaining;
            break;
        }
        Vec3 rest = Advance(c, remaining, *h);
        Record(hits, *h, remaining);
        flags |= h->normal.y > 0.01f ? CollisionFlags::kBelow : CollisionFlags::kSides;
        if (Ground(*h, c)) break;
        rest -= h->normal * Vec3::Dot(rest, h->normal);
        remaining = rest;
    }
}

}  // namespace

// A step is climbed from the ground only, and only when one is in the way: lift
// by as much of stepOffset as the headroom allows, go across, and keep that if
// it got further. Lifting before every move would need stepOffset of headroom
// everywhere (a lintel just above the head would stop the walk). Returns the lift kept.
static float TryStepUp(const MoveSteps& steps, const MoverDesc& desc, Vec3 c, Vec3 side, Across& plain, unsigned& flags) {
    Vec3 high = c;
    std::vector<ControllerHit> liftHits;
    const auto [rose, capped] = steps.Rise(high, desc.stepOffset, liftHits);
    if (rose <= 1e-3f) return 0;
    Across stepped = steps.Sideways(high, side);
    const Vec3 dir = side.Normalized();
    const auto progress = [&](Vec3 p) { return Vec3::Dot(p - c, dir); };
    // What it got onto must be something to stand on: a slope too
    // steep to walk is not climbed a step at a time.
    const auto below = steps.Sweep(stepped.pos, Vec3(0, -rose, 0));
    const bool lands = !below || steps.Ground(*below, stepped.pos);
    if (!lands || progress(stepped.pos) <= progress(plain.pos) + 1e-4f) return 0;
    if (capped) flags |= CollisionFlags::kAbove;
    liftHits.insert(liftHits.end(), stepped.hits.begin(), stepped.hits.end());
    stepped.hits = std::move(liftHits);
    plain = std::move(stepped);
    return rose;
}

unsigned CharacterMover::Move(Vec3 motion, float deltaTime) {
    hits_.clear();
    const bool wasGrounded = IsGrounded();
    flags_ = CollisionFlags::kNone;
    PhysicsWorld::Impl& w = *world_.impl_;
    const BodyRecord* self = w.Find(body_);
    if (!enabled_ || !self) {
        velocity_ = Vec3::Zero();
        return flags_;
    }
    if (!IsFinite(motion)) {
        Log("CharacterMover: " + desc_.name + ": Move with a non-finite motion; ignored");
        velocity_ = Vec3::Zero();
        return flags_;
    }
    if (motion.Magnitude() < desc_.minMoveDistance) {
        velocity_ = Vec3::Zero();
        return flags_;
    }

    const MoveSteps steps(w, *self, *impl_, desc_);
    const float halfHeight = std::max(desc_.height, 2.0f * desc_.radius) * 0.5f;
    Vec3 c = position_ + desc_.center;  // capsule centre
    const Vec3 start = c;
    steps.Recover(c);
    impl_->footAtStart = c.y - halfHeight - desc_.skinWidth;

    const Vec3 side(motion.x, 0, motion.z);
    const float up = std::max(motion.y, 0.0f);
    const float down = std::max(-motion.y, 0.0f);
    // Straight up first, then across, then down.
    if (up > 0 && steps.Rise(c, up, hits_).second) flags_ |= CollisionFlags::kAbove;
    float lifted = 0;
    if (side.SqrMagnitude() > 1e-12f) {
        Across plain = steps.Sideways(c, side);
        if (plain.blockedLow && wasGrounded && desc_.stepOffset > 0) lifted = TryStepUp(steps, desc_, c, side, plain, flags_);
        c = plain.pos;
        hits_.insert(hits_.end(), plain.hits.begin(), plain.hits.end());
        if (plain.touched) flags_ |= CollisionFlags::kSides;
    }
    const float fall = down + lifted;
    if (fall > 0) steps.Fall(c, fall, hits_, flags_);

    position_ = c - desc_.center;
    world_.SetPose(body_, position_, Quat::Identity());
    velocity_ = deltaTime > 0 && std::isfinite(deltaTime) ? (c - start) / deltaTime : Vec3::Zero();
    return flags_;
}

}  // namespace nw
