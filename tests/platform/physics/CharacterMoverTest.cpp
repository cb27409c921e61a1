#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/CharacterMover.h"

namespace nw {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kGravity = -200.0f;  // the player's constant downward pull, units per second
constexpr float kSkin = 0.08f;
// Capsule 2 high, radius 0.5, centred on the mover's position: standing on y = 0
// puts the position at 1 plus the skin.
constexpr float kStandY = 1.0f + kSkin;

BodyId Box(PhysicsWorld& w, Vec3 position, Vec3 half, Quat rotation = {}, BodyType type = BodyType::Static,
           std::uint64_t userId = 0) {
    BodyDesc d;
    d.type = type;
    d.shapes.push_back(ShapeDesc::Box(half));
    d.position = position;
    d.rotation = rotation;
    d.userId = userId;
    return w.CreateBody(d);
}

class MoverTest : public ::testing::Test {
protected:
    void SetUp() override { floor = Box(w, {0, -0.5f, 0}, {50, 0.5f, 50}); }

    std::unique_ptr<CharacterMover> Make(Vec3 at, int layer = 0) {
        MoverDesc d;
        d.position = at;
        d.layer = layer;
        d.userId = 77;
        return std::make_unique<CharacterMover>(w, d);
    }

    // What the player's controller does each frame: walk velocity plus the pull.
    static void Walk(CharacterMover& m, Vec3 velocity, float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) {
            m.Move((velocity + Vec3(0, kGravity, 0)) * kFrame, kFrame);
        }
    }

    PhysicsWorld w;
    BodyId floor;
};

TEST_F(MoverTest, FallsAndStandsOnTheGround) {
    auto m = Make({0, 5, 0});
    m->Move({0, -0.5f, 0}, kFrame);
    EXPECT_FALSE(m->IsGrounded());
    EXPECT_NEAR(m->Position().y, 4.5f, 1e-4f);
    Walk(*m, {}, 0.1f);
    EXPECT_TRUE(m->IsGrounded());
    EXPECT_NEAR(m->Position().y, kStandY, 0.01f);
    EXPECT_NEAR(m->Velocity().Magnitude(), 0.0f, 0.01f);
    // Every frame touches the floor, pressing down.
    ASSERT_FALSE(m->Hits().empty());
    EXPECT_EQ(m->Hits().back().body, floor);
    EXPECT_LT(m->Hits().back().moveDirection.y, -0.99f);
    EXPECT_NEAR(m->Hits().back().normal.y, 1.0f, 1e-3f);
}

TEST_F(MoverTest, WalkingSpeedIsTheMeasuredVelocity) {
    auto m = Make({0, kStandY, 0});
    Walk(*m, {0, 0, 2.9f}, 0.2f);
    const Vec3 start = m->Position();
    Walk(*m, {0, 0, 2.9f}, 1.0f);
    EXPECT_NEAR(m->Position().z - start.z, 2.9f, 0.02f);
    EXPECT_NEAR(m->Velocity().z, 2.9f, 0.01f);
    EXPECT_NEAR(m->Velocity().y, 0.0f, 0.01f);
    EXPECT_TRUE(m->IsGrounded());
}

// One call with a very long motion, against thin geometry, must stop at it.
TEST_F(MoverTest, NeverTunnelsThroughThinFloorsOrWalls) {
    struct Case {
        const char* name;
        bool mesh;
        Vec3 motion;
    };
    const Case cases[] = {
        {"one frame of 200 down onto a thin box", false, {0, kGravity * 0.02f, 0}},
        {"a huge drop onto a thin box", false, {0, -500, 0}},
        {"one frame of 200 down onto a one-triangle-pair mesh", true, {0, kGravity * 0.02f, 0}},
        {"a huge drop onto a mesh", true, {0, -500, 0}},
        {"falling and sliding at once", false, {0.5f, -4, 0.3f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        // A 2 cm slab (or a flat mesh) at y = 10 over x, z in [-10, 10].
        if (c.mesh) {
            BodyDesc d;
            d.shapes.push_back(
                ShapeDesc::Mesh({{-10, 10, -10}, {10, 10, -10}, {10, 10, 10}, {-10, 10, 10}}, {0, 2, 1, 0, 3, 2}));
            world.CreateBody(d);
        } else {
            Box(world, {0, 9.99f, 0}, {10, 0.01f, 10});
        }
        MoverDesc d;
        d.position = {0, 12, 0};
        CharacterMover m(world, d);
        for (int i = 0; i < 10; ++i) m.Move(c.motion, kFrame);
        EXPECT_TRUE(m.IsGrounded());
        EXPECT_NEAR(m.Position().y, 10.0f + kStandY, 0.02f);
    }
}

TEST_F(MoverTest, LongSideStepStopsAtAThinWall) {
    Box(w, {3, 1.5f, 0}, {0.01f, 1.5f, 3});
    auto m = Make({0, kStandY, 0});
    const unsigned flags = m->Move({20, -3, 0}, kFrame);
    EXPECT_TRUE(flags & CollisionFlags::kSides);
    EXPECT_TRUE(flags & CollisionFlags::kBelow);
    EXPECT_NEAR(m->Position().x, 3.0f - 0.01f - 0.5f - kSkin, 0.01f);
    // Pushing on into it, frame after frame, gets nowhere.
    Walk(*m, {30, 0, 0}, 1.0f);
    EXPECT_LT(m->Position().x, 3.0f - 0.5f);
}

TEST_F(MoverTest, SlidesAlongAWall) {
    // A wall along x at z = 2, facing -z.
    const BodyId wall = Box(w, {0, 1.5f, 2.5f}, {20, 1.5f, 0.5f});
    auto m = Make({0, kStandY, 0});
    Walk(*m, {2, 0, 2}, 2.0f);  // diagonally into it
    const Vec3 p = m->Position();
    EXPECT_NEAR(p.z, 2.0f - 0.5f - kSkin, 0.01f);
    EXPECT_GT(p.x, 3.9f);  // the sideways part is kept (2 per second for 2 s)
    EXPECT_NEAR(p.y, kStandY, 0.01f);
    EXPECT_TRUE(m->Flags() & CollisionFlags::kSides);
    bool sawWall = false;
    for (const ControllerHit& h : m->Hits()) {
        if (h.body != wall) continue;
        sawWall = true;
        EXPECT_NEAR(h.normal.z, -1.0f, 1e-3f);
        EXPECT_NEAR(h.moveDirection.y, 0.0f, 1e-4f);  // the side part of the move hit it
    }
    EXPECT_TRUE(sawWall);
}

TEST_F(MoverTest, SlidesIntoACornerWithoutJitter) {
    Box(w, {0, 1.5f, 2.5f}, {20, 1.5f, 0.5f});
    Box(w, {2.5f, 1.5f, 0}, {0.5f, 1.5f, 20});
    auto m = Make({0, kStandY, 0});
    Walk(*m, {2, 0, 2}, 2.0f);
    const Vec3 a = m->Position();
    Walk(*m, {2, 0, 2}, 0.5f);
    EXPECT_NEAR(a.x, 2.0f - 0.5f - kSkin, 0.01f);
    EXPECT_NEAR(a.z, 2.0f - 0.5f - kSkin, 0.01f);
    EXPECT_LT(Vec3::Distance(a, m->Position()), 1e-3f);
}

// A slope as a wide box turned about z, its top surface through the origin.
void Slope(PhysicsWorld& w, float degrees) {
    const Quat q = Quat::AngleAxis(degrees, Vec3::Forward());
    Box(w, q * Vec3(0, -0.5f, 0), {20, 0.5f, 5}, q);
}

TEST(MoverSlope, StandsOnAWalkableSlopeAndSlidesOffASteepOne) {
    struct Case {
        float degrees;
        bool stays;
    };
    for (const Case c : {Case{20, true}, Case{40, true}, Case{55, false}, Case{70, false}}) {
        SCOPED_TRACE(c.degrees);
        PhysicsWorld w;
        Box(w, {0, -20.5f, 0}, {60, 0.5f, 60});  // catches whatever slides off
        Slope(w, c.degrees);
        MoverDesc d;
        d.position = {0, 3, 0};
        CharacterMover m(w, d);
        for (int i = 0; i < 6; ++i) m.Move({0, kGravity * kFrame, 0}, kFrame);
        const Vec3 landed = m.Position();
        for (int i = 0; i < 120; ++i) m.Move({0, kGravity * kFrame, 0}, kFrame);
        const float drift = Vec2::Distance({landed.x, landed.z}, {m.Position().x, m.Position().z});
        if (c.stays) {
            EXPECT_TRUE(m.IsGrounded());
            EXPECT_LT(drift, 0.01f);
        } else {
            EXPECT_GT(drift, 1.0f);
        }
    }
}

TEST(MoverSlope, WalksUpAWalkableSlopeButNotASteepOne) {
    for (const float degrees : {30.0f, 60.0f}) {
        SCOPED_TRACE(degrees);
        PhysicsWorld w;
        Box(w, {0, -0.5f, 0}, {50, 0.5f, 50});
        // Rising toward -x from x = 2.
        const Quat q = Quat::AngleAxis(-degrees, Vec3::Forward());
        Box(w, Vec3(2, 0, 0) + q * Vec3(-10, -0.5f, 0), {10, 0.5f, 5}, q);
        MoverDesc d;
        d.position = {6, kStandY, 0};
        CharacterMover m(w, d);
        for (int i = 0; i < 120; ++i) m.Move((Vec3(-2.9f, 0, 0) + Vec3(0, kGravity, 0)) * kFrame, kFrame);
        if (degrees < 45) {
            EXPECT_GT(m.Position().y, kStandY + 1.0f);
            EXPECT_TRUE(m.IsGrounded());
        } else {
            EXPECT_LT(m.Position().y, kStandY + 0.35f);
        }
    }
}

TEST_F(MoverTest, ClimbsAStepButNotAWall) {
    struct Case {
        float height;
        bool climbs;
    };
    for (const Case c : {Case{0.15f, true}, Case{0.28f, true}, Case{0.45f, false}, Case{1.0f, false}}) {
        SCOPED_TRACE(c.height);
        PhysicsWorld world;
        Box(world, {0, -0.5f, 0}, {50, 0.5f, 50});
        Box(world, {5, c.height / 2, 0}, {2, c.height / 2, 5});  // x from 3 to 7
        MoverDesc d;
        d.position = {0, kStandY, 0};
        CharacterMover m(world, d);
        for (int i = 0; i < 120; ++i) m.Move((Vec3(2.9f, 0, 0) + Vec3(0, kGravity, 0)) * kFrame, kFrame);
        if (c.climbs) {
            EXPECT_GT(m.Position().x, 4.5f);
            EXPECT_NEAR(m.Position().y, c.height + kStandY, 0.02f);
        } else {
            EXPECT_LT(m.Position().x, 3.0f - 0.5f);
            EXPECT_NEAR(m.Position().y, kStandY, 0.02f);
        }
    }
}

// The player's capsule (1.8 high, radius 0.3, steps of 0.35, slopes to 45
// degrees) walking +x for three seconds through a piece of level. A step is
// climbed only when one is in the way and there is room above it for the
// head, so a lintel just above the head is walked under.
TEST(MoverHeadroom, WhatThePlayerWalksUnderAndOnto) {
    constexpr float kPlayerStand = 0.9f + kSkin;  // standing on y = 0
    constexpr float kTop = 1.8f + 2 * kSkin;      // top of the swept capsule above the floor
    struct Case {
        const char* name;
        float lintel;     // underside of a beam across the way at x 3..3.2 (0: none)
        float step;       // a step from x = 3 on (0: none)
        float ceiling;    // underside of a ceiling over the whole way (0: none)
        float ramp;       // degrees of a ramp rising from x = 3 (0: none)
        bool stopped;     // stays short of x = 3, or walks on to the end
        float standY;     // floor height it ends on (-1: on the ramp)
    };
    const Case cases[] = {
        {"lintel at 2.2 (a doorway)", 2.2f, 0, 0, 0, false, 0},
        {"lintel at 2.3", 2.3f, 0, 0, 0, false, 0},
        {"lintel just above the capsule", kTop + 0.01f, 0, 0, 0, false, 0},
        {"lintel lower than the capsule", 1.85f, 0, 0, 0, true, 0},
        {"step just under the step height", 0, 0.33f, 0, 0, false, 0.33f},
        {"step just over the step height", 0, 0.37f, 0, 0, true, 0},
        {"step with just room for the head above it", 0, 0.3f, 0.3f + kTop + 0.02f, 0, false, 0.3f},
        {"step without room for the head above it", 0, 0.3f, 0.3f + kTop - 0.05f, 0, true, 0},
        {"low ceiling over flat floor", 0, 0, kTop + 0.02f, 0, false, 0},
        {"ramp at 15 degrees", 0, 0, 0, 15, false, -1},
        {"ramp at 15 degrees under a ceiling close over the head", 0, 0, 3.55f, 15, false, -1},
        {"ramp just under the slope limit", 0, 0, 0, 44, false, -1},
        {"ramp past the slope limit", 0, 0, 0, 47, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        Box(w, {0, -0.5f, 0}, {50, 0.5f, 50});
        if (c.lintel > 0) Box(w, {3.1f, c.lintel + 1, 0}, {0.1f, 1, 5});
        if (c.step > 0) Box(w, {8, c.step / 2, 0}, {5, c.step / 2, 5});
        if (c.ceiling > 0) Box(w, {0, c.ceiling + 0.5f, 0}, {50, 0.5f, 50});
        if (c.ramp > 0) {
            // Rising toward +x from x = 3, 4 long across the ground.
            const Quat q = Quat::AngleAxis(c.ramp, Vec3::Forward());
            Box(w, Vec3(3, 0, 0) + q * Vec3(10, -0.5f, 0), {10, 0.5f, 5}, q);
        }
        MoverDesc d;
        d.height = 1.8f;
        d.radius = 0.3f;
        d.stepOffset = 0.35f;
        d.slopeLimit = 45;
        d.position = {0, kPlayerStand, 0};
        CharacterMover m(w, d);
        for (int i = 0; i < 180; ++i) m.Move((Vec3(2.9f, 0, 0) + Vec3(0, kGravity, 0)) * kFrame, kFrame);
        const Vec3 p = m.Position();
        EXPECT_TRUE(m.IsGrounded());
        if (c.stopped) {
            // Short of the obstacle and up on nothing (a round foot may rest on its edge).
            EXPECT_LT(p.x, 3.0f);
            EXPECT_LT(p.y, kPlayerStand + 0.3f);
        } else if (c.standY >= 0) {
            EXPECT_GT(p.x, 8.5f);
            EXPECT_NEAR(p.y, c.standY + kPlayerStand, 0.02f);
        } else {
            EXPECT_GT(p.x, 8.5f);
            // On the ramp: as high as the ramp is where it stands, give or take the capsule's round foot.
            const float rampY = (p.x - 3) * std::tan(c.ramp * mathf::kDeg2Rad);
            EXPECT_GT(p.y, kPlayerStand + rampY - 0.1f);
        }
    }
}

TEST_F(MoverTest, ReportsLooseBodiesItRunsIntoOrStandsOn) {
    const BodyId crate = Box(w, {2, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, {}, BodyType::Dynamic, 5);
    w.Step(PhysicsWorld::kFixedStep);
    auto m = Make({0, kStandY, 0});
    bool pushed = false;
    for (int i = 0; i < 30 && !pushed; ++i) {
        m->Move((Vec3(2.9f, 0, 0) + Vec3(0, kGravity, 0)) * kFrame, kFrame);
        for (const ControllerHit& h : m->Hits()) {
            if (h.body != crate) continue;
            pushed = true;
            EXPECT_EQ(h.userId, 5u);
            EXPECT_NEAR(h.moveDirection.x, 1.0f, 1e-3f);  // pushing along, not down
            EXPECT_NEAR(h.point.x, 1.5f, 0.01f);
        }
    }
    EXPECT_TRUE(pushed);

    // Standing on top of it: the move presses down on it.
    m->SetPosition({2, 1 + kStandY, 0});
    m->Move({0, kGravity * kFrame, 0}, kFrame);
    ASSERT_FALSE(m->Hits().empty());
    EXPECT_EQ(m->Hits().back().body, crate);
    EXPECT_LT(m->Hits().back().moveDirection.y, -0.3f);
}

TEST_F(MoverTest, VisibleToRaysAndTriggers) {
    const BodyId volume = Box(w, {5, 1, 0}, {1, 1, 1});
    w.SetTrigger(volume, true);
    auto m = Make({0, kStandY, 0}, 9);
    auto hit = w.Raycast({0, 1, -5}, {0, 0, 1}, 10);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, m->Body());
    EXPECT_EQ(hit->userId, 77u);
    EXPECT_FALSE(w.Raycast({0, 1, -5}, {0, 0, 1}, 10, ~LayerMask::Of(9)).has_value());
    // The mover passes through trigger volumes and they see it come and go.
    std::vector<TriggerEvent> events;
    for (int i = 0; i < 240; ++i) {
        m->Move((Vec3(2.9f, 0, 0) + Vec3(0, kGravity, 0)) * kFrame, kFrame);
        if (i % 3 == 0) {  // a fixed step every third frame, as at 60 frames per second
            w.Step(PhysicsWorld::kFixedStep);
            events.insert(events.end(), w.TriggerEvents().begin(), w.TriggerEvents().end());
        }
    }
    EXPECT_GT(m->Position().x, 9.0f);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, TriggerEvent::Kind::Enter);
    EXPECT_EQ(events[0].other, m->Body());
    EXPECT_EQ(events[1].kind, TriggerEvent::Kind::Leave);
}

TEST_F(MoverTest, IgnoredLayersAndDisabledMover) {
    Box(w, {2, 1.5f, 0}, {0.5f, 1.5f, 5});  // a wall on layer 0 in the way
    w.SetLayerCollision(0, 9, false);
    MoverDesc d;
    d.position = {0, kStandY + 2, 0};
    d.layer = 9;
    CharacterMover m(w, d);
    // Layer 9 ignores layer 0: it falls through the floor as well as walking through walls.
    m.Move({5, -1, 0}, kFrame);
    EXPECT_NEAR(m.Position().x, 5.0f, 1e-4f);
    EXPECT_FALSE(m.IsGrounded());

    w.SetLayerCollision(0, 9, true);
    m.SetPosition({0, kStandY, 0});
    m.SetEnabled(false);
    EXPECT_EQ(m.Move({1, 0, 0}, kFrame), CollisionFlags::kNone);
    EXPECT_EQ(m.Position(), Vec3(0, kStandY, 0));
    EXPECT_FALSE(w.Raycast({0, 1, -5}, {0, 0, 1}, 10).has_value());
}

TEST_F(MoverTest, PushedOutOfABodyThatMovedIntoIt) {
    auto m = Make({0, kStandY, 0});
    // A door swings into the capsule between frames.
    Box(w, {0.7f, 1.5f, 0}, {0.5f, 1.5f, 1}, {}, BodyType::Kinematic);
    Walk(*m, {}, 0.05f);
    EXPECT_LT(m->Position().x, 0.2f - 0.5f + 0.01f);
    EXPECT_NEAR(m->Position().y, kStandY, 0.02f);
}

}  // namespace
}  // namespace nw
