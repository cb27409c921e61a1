/*
 * Exercises PhysicsWorld through its public calls: ray and overlap queries, trigger events, rigid
 * body motion, contact events and the handling of bad input. Tests build a small scene with the
 * Box, Ball and Floor helpers or a hand-filled BodyDesc, advance it in fixed steps where time
 * matters, then compare poses, hits and events with values worked out from the geometry. Event
 * lists are read after each step, so StepFor gathers them step by step into vectors owned by the
 * caller. Each test has its own world, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace nw {
namespace {

// One simulation step. The expected speeds in ForceModesAndAxes fix it at 0.02 s: 100 N on 2 kg
// gives 50 m/s², and one step of that is 1 m/s. Changing the step would break those numbers and
// the loops that count steps.
constexpr float kDt = PhysicsWorld::kFixedStep;

// The size is given as half extents, so {0.5, 0.5, 0.5} makes a unit cube whose faces lie 0.5 from
// its position. Many expected distances below rest on this. The body is static unless a type is
// passed.
BodyId Box(PhysicsWorld& w, Vec3 position, Vec3 half, BodyType type = BodyType::Static, int layer = 0,
           std::uint64_t userId = 0) {
    BodyDesc d;
    d.type = type;
    d.shapes.push_back(ShapeDesc::Box(half));
    d.position = position;
    d.layer = layer;
    d.userId = userId;
    return w.CreateBody(d);
}

// Unlike Box, this defaults to a dynamic body and takes no layer. A test that needs a sphere on a
// certain layer fills in a BodyDesc itself, as IgnoredLayerPairsNeverMeet does.
BodyId Ball(PhysicsWorld& w, Vec3 position, float radius, BodyType type = BodyType::Dynamic, std::uint64_t userId = 0) {
    BodyDesc d;
    d.type = type;
    d.shapes.push_back(ShapeDesc::Sphere(radius));
    d.position = position;
    d.userId = userId;
    return w.CreateBody(d);
}

// A 100 x 100 floor whose top is at y = 0.
BodyId Floor(PhysicsWorld& w) {
    return Box(w, {0, -0.5f, 0}, {50, 0.5f, 50}, BodyType::Static, 0, 999);
}

// Advances the world by whole fixed steps and appends the events of every step to the given lists.
// The lists are not cleared here, so a caller that wants only the events of its next phase must
// clear them first.
void StepFor(PhysicsWorld& w, float seconds, std::vector<TriggerEvent>* triggers = nullptr,
             std::vector<ContactEvent>* contacts = nullptr) {
    // Rounds instead of truncating, because a float quotient can land just under a whole number:
    // 0.1 / 0.02 might come out as 4.9999, which a plain cast would turn into 4 steps instead of
    // 5.
    const int steps = static_cast<int>(std::lround(seconds / kDt));
    for (int i = 0; i < steps; ++i) {
        w.Step(kDt);
        // Has to run inside the loop: reading only after the last step would miss an enter or
        // leave reported by an earlier one.
        if (triggers) triggers->insert(triggers->end(), w.TriggerEvents().begin(), w.TriggerEvents().end());
        if (contacts) contacts->insert(contacts->end(), w.ContactEvents().begin(), w.ContactEvents().end());
    }
}

// ---- rays ----

// Along +z from the origin: a trigger, a disabled box, a box on "Ignore Raycast",
// one on layer 8 and one on the default layer, each a unit cube one apart.
class RayOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // User ids run from 1 to 5 in order of distance, which lets the tests name a hit by its
        // place in the row and leaves 0 free to mean no hit. The near face of each cube is 0.5
        // before its centre, so this one is met at 1.5 and the last at 5.5.
        trigger = Box(w, {0, 0, 2}, {0.5f, 0.5f, 0.5f}, BodyType::Static, 0, 1);
        w.SetTrigger(trigger, true);
        disabled = Box(w, {0, 0, 3}, {0.5f, 0.5f, 0.5f}, BodyType::Static, 0, 2);
        w.SetEnabled(disabled, false);
        ignoreRaycast = Box(w, {0, 0, 4}, {0.5f, 0.5f, 0.5f}, BodyType::Static, 2, 3);
        layer8 = Box(w, {0, 0, 5}, {0.5f, 0.5f, 0.5f}, BodyType::Static, 8, 4);
        plain = Box(w, {0, 0, 6}, {0.5f, 0.5f, 0.5f}, BodyType::Static, 0, 5);
    }
    PhysicsWorld w;
    BodyId trigger, disabled, ignoreRaycast, layer8, plain;
};

TEST_F(RayOrderTest, FirstHitFollowsMaskAndTriggerChoice) {
    struct Case {
        const char* name;
        LayerMask mask;
        QueryTriggers triggers;
        std::uint64_t expectedUser;  // 0: no hit
        float expectedDistance;
    };
    // Each row changes the mask or the trigger choice and so moves the first visible cube. With
    // the default mask and triggers ignored, ids 1, 2 and 3 are passed over and id 4, centred at z
    // = 5, is hit at 4.5. Taking layer 8 out of that mask leaves id 5 at 5.5.
    const Case cases[] = {
        {"default mask skips trigger, disabled and layer 2", LayerMask::DefaultRaycast(), QueryTriggers::Ignore, 4,
         4.5f},
        {"triggers on: the trigger is first", LayerMask::DefaultRaycast(), QueryTriggers::Collide, 1, 1.5f},
        {"all layers reach layer 2", LayerMask::All(), QueryTriggers::Ignore, 3, 3.5f},
        {"only layer 2", LayerMask::Of(2), QueryTriggers::Ignore, 3, 3.5f},
        {"default without layer 8", LayerMask::DefaultRaycast() & ~LayerMask::Of(8), QueryTriggers::Ignore, 5, 5.5f},
        {"nothing", LayerMask::None(), QueryTriggers::Collide, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = w.Raycast({0, 0, 0}, {0, 0, 1}, 100, c.mask, c.triggers);
        if (c.expectedUser == 0) {
            EXPECT_FALSE(hit.has_value());
            // A row without a hit ends here, since the checks below dereference the optional.
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->userId, c.expectedUser);
        EXPECT_EQ(w.UserId(hit->body), c.expectedUser);
        EXPECT_NEAR(hit->distance, c.expectedDistance, 1e-3f);
        EXPECT_NEAR(hit->point.z, c.expectedDistance, 1e-3f);
        // The ray travels along +z and meets the near face, whose outward normal points back along
        // -z.
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    }
}

TEST_F(RayOrderTest, MaxDistanceAndRaycastAllOrder) {
    // The first cube visible by default has its face at 4.5, so the limits 4.4 and 4.6 fall just
    // short of it and just past it.
    EXPECT_FALSE(w.Raycast({0, 0, 0}, {0, 0, 1}, 4.4f).has_value());
    EXPECT_TRUE(w.Raycast({0, 0, 0}, {0, 0, 1}, 4.6f).has_value());
    // Direction need not be unit length.
    const auto scaled = w.Raycast({0, 0, 0}, {0, 0, 7}, 100);
    ASSERT_TRUE(scaled.has_value());
    // Distance is measured in world units, not in multiples of the direction: with a direction of
    // length 7 the answer is still 4.5.
    EXPECT_NEAR(scaled->distance, 4.5f, 1e-3f);

    const auto all = w.RaycastAll({0, 0, 0}, {0, 0, 1}, 100, LayerMask::All(), QueryTriggers::Collide);
    std::vector<std::uint64_t> users;
    for (const auto& h : all) users.push_back(h.userId);
    EXPECT_EQ(users, (std::vector<std::uint64_t>{1, 3, 4, 5}));  // the disabled box never
    // Strictly increasing distances prove the list is sorted from near to far, which the
    // comparison of ids above also relies on.
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].distance, all[i].distance);
}

TEST_F(RayOrderTest, ReenabledAndRelayeredBodiesAreSeenAgain) {
    // Box 2 is nearer than the one on layer 8, so it becomes the first hit as soon as it is
    // enabled. It is disabled again before the next query, or it would hide the relayered box
    // behind it.
    w.SetEnabled(disabled, true);
    auto hit = w.Raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, disabled);
    w.SetEnabled(disabled, false);
    w.SetLayer(ignoreRaycast, 0);
    hit = w.Raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, ignoreRaycast);
}

TEST_F(RayOrderTest, LinecastStopsAtItsEnd) {
    // The segment ends at z = 4.4, before the face at 4.5. A linecast takes its length from its
    // two end points, with no separate maximum distance.
    EXPECT_FALSE(w.Linecast({0, 0, 0}, {0, 0, 4.4f}).has_value());
    const auto hit = w.Linecast({0, 0, 0}, {0, 0, 10});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, layer8);
    // From the far side the first box is the default-layer one.
    const auto back = w.Linecast({0, 0, 10}, {0, 0, 0});
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->body, plain);
    EXPECT_NEAR(back->normal.z, 1.0f, 1e-3f);
}

TEST(PhysicsRay, StartingInsideAShapeDoesNotHitIt) {
    PhysicsWorld w;
    // The ray starts at the centre of this box, so its far side at z = 1 must not count as a hit
    // either; the first valid hit is the box behind it.
    const BodyId around = Box(w, {0, 0, 0}, {1, 1, 1});
    const BodyId behind = Box(w, {0, 0, 5}, {0.5f, 0.5f, 0.5f});
    const auto hit = w.Raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, behind);
    // A capsule (a zombie's own body around its eyes) neither.
    BodyDesc d;
    d.shapes.push_back(ShapeDesc::Capsule(0.4f, 2.0f, {0, 1, 0}));
    d.position = {10, 0, 0};
    w.CreateBody(d);
    // The capsule is centred 1 above its body and is 2 high, so a start at y = 1.7 lies within its
    // upper cap. Nothing else stands at x = 10, so the ray must find nothing.
    const auto fromEyes = w.Raycast({10, 1.7f, 0}, {0, 0, 1}, 100);
    EXPECT_FALSE(fromEyes.has_value());
    const auto fromOutside = w.Raycast({10, 1.0f, -3}, {0, 0, 1}, 100);
    ASSERT_TRUE(fromOutside.has_value());
    // The start is 3 in front of the axis and the radius is 0.4, which leaves 2.6 to the surface.
    EXPECT_NEAR(fromOutside->distance, 2.6f, 1e-3f);
    EXPECT_NE(fromOutside->body, around);
}

TEST(PhysicsRay, StaleHandlesReadAsInvalid) {
    LogCapture log;
    PhysicsWorld w;
    const BodyId first = Box(w, {0, 0, 3}, {0.5f, 0.5f, 0.5f}, BodyType::Static, 0, 7);
    w.RemoveBody(first);
    EXPECT_FALSE(w.IsValid(first));
    const BodyId second = Box(w, {0, 0, 5}, {0.5f, 0.5f, 0.5f}, BodyType::Static, 0, 8);
    // A handle therefore needs more than its index to be told from a later one in the same slot.
    // Code that keeps or compares handles must use the whole BodyId, not the index alone.
    EXPECT_EQ(second.index, first.index);  // the slot is reused...
    EXPECT_FALSE(w.IsValid(first));        // ...but the old handle stays dead
    EXPECT_EQ(w.UserId(first), 0u);
    w.SetPosition(first, {0, 0, 1});  // ignored, does not move the new body
    // SetPosition reports under the name SetPose, and the text is matched as written here, so
    // rewording that log message means changing this line too.
    EXPECT_EQ(log.Count("PhysicsWorld: SetPose on a removed body"), 1);
    const auto hit = w.Raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->userId, 8u);
    // Shows that the stale SetPosition had no effect: the new box still has its face at 5 - 0.5 =
    // 4.5, where a move to z = 1 would have given 0.5.
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_EQ(w.BodyCount(), 1u);
}

TEST(PhysicsRay, RotatedScaledAndMeshShapes) {
    PhysicsWorld w;
    // A 1 x 1 x 4 box turned 90 degrees about y lies along x.
    BodyDesc d;
    d.shapes.push_back(ShapeDesc::Box({0.5f, 0.5f, 2.0f}));
    d.position = {0, 0, 5};
    d.rotation = Quat::AngleAxis(90, Vec3::Up());
    const BodyId turned = w.CreateBody(d);
    // Once turned, the box covers x from -2 to 2, so x = 1.8 meets it; unturned it would reach
    // only to 0.5 and the ray would pass by. Its half depth along z is now 0.5, hence the distance
    // 4.5.
    auto hit = w.Raycast({1.8f, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, turned);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    // Scale works along the body's own axes, before the rotation: halving its z shortens the side
    // that now lies along world x, to the range -1 to 1.
    w.SetScale(turned, {1, 1, 0.5f});  // now 2 long: x = 1.8 is clear
    EXPECT_FALSE(w.Raycast({1.8f, 0, 0}, {0, 0, 1}, 100).has_value());

    // Two triangles making a floor at y = 1 over x, z in [-1, 1], wound either way up.
    const auto floor = ShapeDesc::Mesh({{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}, {0, 2, 1, 0, 3, 2});
    BodyDesc m;
    m.shapes.push_back(floor);
    m.position = {10, 0, 0};
    const BodyId mesh = w.CreateBody(m);
    // In the mesh's own space this is x = 0.2, z = 0.3, which lies off the diagonal shared by the
    // two triangles, so the hit falls within one triangle and not on their common edge.
    hit = w.Raycast({10.2f, 5, 0.3f}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, mesh);
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
    hit = w.Raycast({10.2f, -5, 0.3f}, {0, 1, 0}, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->normal.y, -1.0f, 1e-3f);  // faces the ray
}

TEST(PhysicsOverlap, SphereFindsEachBodyOnceByMaskAndTriggerChoice) {
    PhysicsWorld w;
    const BodyId floor = Floor(w);
    const BodyId trig = Box(w, {0, 0.5f, 0}, {1, 1, 1});
    w.SetTrigger(trig, true);
    const BodyId enemy = Box(w, {0.5f, 0.5f, 0}, {0.2f, 0.5f, 0.2f}, BodyType::Static, 12);
    // The ground probe: 0.1 above the floor, radius 0.2.
    EXPECT_TRUE(w.CheckSphere({3, 0.1f, 3}, 0.2f, LayerMask::Of(0)));
    EXPECT_FALSE(w.CheckSphere({3, 0.3f, 3}, 0.2f, LayerMask::Of(0)));
    // The sphere touches all three bodies: it dips below y = 0, its centre lies within the trigger
    // box, and the enemy begins at x = 0.3. Differences between the results below thus come only
    // from mask, trigger choice and enabled state.
    auto found = w.OverlapSphere({0.3f, 0.1f, 0}, 0.5f);
    EXPECT_EQ(found.size(), 2u);  // floor and enemy, not the trigger
    // Searched by handle, so the order in which the overlap query lists its bodies does not
    // matter.
    EXPECT_NE(std::find(found.begin(), found.end(), floor), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), enemy), found.end());
    found = w.OverlapSphere({0.3f, 0.1f, 0}, 0.5f, LayerMask::Of(12) | LayerMask::Of(0), QueryTriggers::Collide);
    EXPECT_EQ(found.size(), 3u);
    found = w.OverlapSphere({0.3f, 0.1f, 0}, 0.5f, LayerMask::Of(12));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], enemy);
    w.SetEnabled(enemy, false);
    EXPECT_TRUE(w.OverlapSphere({0.3f, 0.1f, 0}, 0.5f, LayerMask::Of(12)).empty());
}

// ---- triggers ----

int Count(const std::vector<TriggerEvent>& events, TriggerEvent::Kind kind, BodyId trigger, BodyId other) {
    int n = 0;
    for (const auto& e : events) n += e.kind == kind && e.trigger == trigger && e.other == other;
    return n;
}

// Shared scene: a floor, and a trigger box resting on it that covers y from 0 to 2 and x and z
// from -1 to 1. The two static bodies touch, yet the exact event counts in these tests leave no
// room for an event between them.
class TriggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        floor = Floor(w);
        volume = Box(w, {0, 1, 0}, {1, 1, 1}, BodyType::Static, 0, 100);
        w.SetTrigger(volume, true);
    }
    PhysicsWorld w;
    BodyId floor, volume;
    std::vector<TriggerEvent> events;
};

TEST_F(TriggerTest, BodyFallingThroughEntersAndLeavesOnce) {
    // The volume floats: the ball drops through it onto the floor.
    w.SetPosition(volume, {0, 4, 0});
    const BodyId ball = Ball(w, {0, 8, 0}, 0.25f, BodyType::Dynamic, 5);
    // The volume now covers y from 3 to 5. Falling 7.75 to the floor takes about 1.3 s, so 3 s
    // leaves time to pass through and come to rest.
    StepFor(w, 3.0f, &events);
    EXPECT_EQ(Count(events, TriggerEvent::Kind::Enter, volume, ball), 1);
    EXPECT_EQ(Count(events, TriggerEvent::Kind::Leave, volume, ball), 1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, TriggerEvent::Kind::Enter);
    EXPECT_EQ(events[0].triggerUserId, 100u);
    EXPECT_EQ(events[0].otherUserId, 5u);
    EXPECT_NEAR(w.Position(ball).y, 0.25f, 0.02f);  // resting on the floor
}

TEST_F(TriggerTest, RestingInsideEntersOnceEvenAsleep) {
    const BodyId ball = Ball(w, {0, 3, 0}, 0.25f);
    // Long enough for the ball to fall in, settle and go to sleep. Sleep must count neither as
    // leaving nor, later, as a new entry, and the pair must stay in TriggerOverlaps.
    StepFor(w, 6.0f, &events);
    EXPECT_TRUE(w.IsSleeping(ball));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(Count(events, TriggerEvent::Kind::Enter, volume, ball), 1);
    ASSERT_EQ(w.TriggerOverlaps().size(), 1u);
    EXPECT_EQ(w.TriggerOverlaps()[0], std::make_pair(volume, ball));
}

TEST_F(TriggerTest, DisableOrRemoveWhileInsideLeavesOnce) {
    // The two balls are about 0.71 apart and their radii add up to 0.5, so they do not touch, and
    // each gives one enter event of its own.
    const BodyId a = Ball(w, {0, 0.5f, 0}, 0.25f, BodyType::Dynamic, 11);
    const BodyId b = Ball(w, {0.5f, 0.5f, 0.5f}, 0.25f, BodyType::Dynamic, 12);
    StepFor(w, 0.1f, &events);
    EXPECT_EQ(events.size(), 2u);
    events.clear();

    w.SetEnabled(a, false);
    w.RemoveBody(b);
    StepFor(w, 1.0f, &events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(Count(events, TriggerEvent::Kind::Leave, volume, a), 1);
    EXPECT_EQ(Count(events, TriggerEvent::Kind::Leave, volume, b), 1);
    // The index also relies on the order: the leave of the disabled ball comes first and that of
    // the removed one second.
    EXPECT_EQ(events[1].otherUserId, 12u);  // still known though b is gone
    EXPECT_FALSE(w.IsValid(b));

    // The disabled ball has fallen through the floor; brought back inside it enters again.
    events.clear();
    w.SetPosition(a, {0, 0.5f, 0});
    // A disabled body keeps moving, so after 1 s of falling it has a speed near 10 m/s. Clearing
    // it lets the ball start its second visit at rest.
    w.SetVelocity(a, {0, 0, 0});
    w.SetEnabled(a, true);
    StepFor(w, 0.1f, &events);
    EXPECT_EQ(Count(events, TriggerEvent::Kind::Enter, volume, a), 1);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(TriggerTest, DisablingTheVolumeLeavesEveryoneInside) {
    const BodyId a = Ball(w, {0, 0.5f, 0}, 0.25f);
    StepFor(w, 0.1f, &events);
    events.clear();
    w.SetEnabled(volume, false);
    StepFor(w, 0.5f, &events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(Count(events, TriggerEvent::Kind::Leave, volume, a), 1);
}

TEST_F(TriggerTest, SwitchingBetweenTriggerAndSolid) {
    // A carried item: dynamic, no gravity, trigger while held.
    const BodyId item = Ball(w, {0.3f, 1, 0}, 0.25f, BodyType::Dynamic, 7);
    w.SetUseGravity(item, false);
    StepFor(w, 0.1f, &events);
    EXPECT_EQ(Count(events, TriggerEvent::Kind::Enter, volume, item), 1);
    events.clear();

    // The volume turns solid with the item inside: one leave, no enter.
    w.SetTrigger(volume, false);
    w.Step(kDt);
    // Assigns instead of appending, so the list holds the events of this one step alone. The leave
    // must come in the first step after the change.
    events = w.TriggerEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(Count(events, TriggerEvent::Kind::Leave, volume, item), 1);

    // The item itself turns trigger: it now overlaps the solid box.
    events.clear();
    w.SetTrigger(item, true);
    StepFor(w, 0.1f, &events);
    // The roles are reversed from the first part: the item is now the trigger and the box is the
    // other body.
    EXPECT_EQ(Count(events, TriggerEvent::Kind::Enter, item, volume), 1);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(TriggerTest, KinematicBodyMovedInAndOut) {
    const BodyId k = Box(w, {5, 1, 0}, {0.3f, 0.9f, 0.3f}, BodyType::Kinematic, 0, 9);
    StepFor(w, 0.1f, &events);
    EXPECT_TRUE(events.empty());
    for (int i = 0; i < 50; ++i) {
        // Moves from x = 5 to x = -4.8 in steps of 0.2. The half widths 1 and 0.3 make the bodies
        // overlap while |x| is below 1.3, which is from i = 19 (x = 1.2) to i = 31 (x = -1.2), so
        // one enter and one leave are due.
        w.SetPosition(k, {5.0f - 0.2f * static_cast<float>(i), 1, 0});
        w.Step(kDt);
        events.insert(events.end(), w.TriggerEvents().begin(), w.TriggerEvents().end());
    }
    EXPECT_EQ(Count(events, TriggerEvent::Kind::Enter, volume, k), 1);
    EXPECT_EQ(Count(events, TriggerEvent::Kind::Leave, volume, k), 1);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(TriggerTest, BoundingBoxOverlapIsNotEntry) {
    // A long thin volume turned 45 degrees: its bounding box covers the ball,
    // the volume itself does not.
    w.SetPose(volume, {0, 1, 0}, Quat::AngleAxis(45, Vec3::Up()));
    w.SetScale(volume, {3, 1, 0.1f});
    // The turned volume's bounding box reaches about 2.19 along x and z, which takes in 1.6. The
    // ball, however, is about 2.26 away from the long axis, far beyond the volume's half thickness
    // of 0.1. Being kinematic, it stays where it is put.
    const BodyId ball = Ball(w, {1.6f, 1, 1.6f}, 0.25f, BodyType::Kinematic);
    StepFor(w, 0.2f, &events);
    EXPECT_TRUE(events.empty());
    w.SetPosition(ball, {1.0f, 1, -1.0f});  // on the long axis: inside
    StepFor(w, 0.1f, &events);
    EXPECT_EQ(Count(events, TriggerEvent::Kind::Enter, volume, ball), 1);
}

TEST(PhysicsLayers, IgnoredLayerPairsNeverMeet) {
    PhysicsWorld w;
    Floor(w);
    const BodyId volume = Box(w, {0, 1, 0}, {1, 1, 1}, BodyType::Static, 9);
    w.SetTrigger(volume, true);
    w.SetLayerCollision(9, 10, false);
    BodyDesc d;
    d.type = BodyType::Dynamic;
    d.shapes.push_back(ShapeDesc::Sphere(0.25f));
    d.position = {0, 0.5f, 0};
    d.layer = 10;
    w.CreateBody(d);
    std::vector<TriggerEvent> events;
    StepFor(w, 0.5f, &events);
    EXPECT_TRUE(events.empty());
    // Asks with the layers in the other order than they were set, since the setting has to hold
    // both ways round.
    EXPECT_FALSE(w.LayersCollide(10, 9));
    w.SetLayerCollision(9, 10, true);
    StepFor(w, 0.1f, &events);
    // The ball has been lying inside the volume all along; allowing the pair again must report it
    // as an enter without the ball having to move in anew.
    EXPECT_EQ(events.size(), 1u);
}

// ---- rigid bodies ----

TEST(PhysicsBody, PushedByAForceThenFallsOffTheLedge) {
    PhysicsWorld w;
    // A 4 x 4 table top at y = 1 with its edge at x = 2.
    Box(w, {0, 0.5f, 0}, {2, 0.5f, 2});
    Floor(w);
    BodyDesc d;
    d.type = BodyType::Dynamic;
    d.shapes.push_back(ShapeDesc::Box({0.25f, 0.25f, 0.25f}));
    d.position = {0, 1.25f, 0};
    d.mass = 2;
    d.friction = 0.2f;
    const BodyId crate = w.CreateBody(d);
    StepFor(w, 0.5f);
    EXPECT_NEAR(w.Position(crate).y, 1.25f, 0.02f);

    // 60 N along +x, renewed every step: 30 m/s² minus friction.
    float maxHeightSeen = 0;
    for (int i = 0; i < 25; ++i) {
        // A force acts for one step only, so it is added anew before each Step. Over 25 steps, or
        // 0.5 s, it would give 15 m/s without friction; the bound of 3 leaves ample room for
        // friction.
        w.AddForce(crate, {60, 0, 0});
        w.Step(kDt);
        maxHeightSeen = std::max(maxHeightSeen, w.Position(crate).y);
    }
    EXPECT_GT(w.Velocity(crate).x, 3.0f);
    // The crate's centre rests at 1.25, so this allows it to rise by at most 0.05: it has to
    // slide, not hop or tip up.
    EXPECT_LT(maxHeightSeen, 1.3f);
    StepFor(w, 1.5f);
    const Vec3 end = w.Position(crate);
    EXPECT_GT(end.x, 2.5f);  // past the edge
    EXPECT_LT(end.y, 0.4f);  // down on the floor
    // Lying on the floor, the centre is at 0.25. The lower bound catches a crate that has sunk
    // into the floor.
    EXPECT_GT(end.y, 0.1f);
}

TEST(PhysicsBody, ForceModesAndAxes) {
    struct Case {
        const char* name;
        ForceMode mode;
        Space space;
        Vec3 push;
        Vec3 expectedVelocity;  // after one step, mass 2, no gravity
    };
    // With mass 2 and a step of 0.02 s, force gives 100 / 2 * 0.02 = 1 and acceleration 100 * 0.02
    // = 2. An impulse is divided by mass alone, 4 / 2 = 2, and a velocity change is taken as it
    // is. Gravity is off so that nothing else adds to the result.
    const Case cases[] = {
        {"force spreads over a step", ForceMode::Force, Space::World, {100, 0, 0}, {1, 0, 0}},
        {"acceleration ignores mass", ForceMode::Acceleration, Space::World, {100, 0, 0}, {2, 0, 0}},
        {"impulse at once", ForceMode::Impulse, Space::World, {4, 0, 0}, {2, 0, 0}},
        {"velocity change", ForceMode::VelocityChange, Space::World, {4, 0, 0}, {4, 0, 0}},
        // Turned 90 degrees about y, the body's forward is world +x.
        {"own axes", ForceMode::Impulse, Space::Self, {0, 0, 4}, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        BodyDesc d;
        d.type = BodyType::Dynamic;
        d.shapes.push_back(ShapeDesc::Sphere(0.5f));
        d.rotation = Quat::AngleAxis(90, Vec3::Up());
        d.mass = 2;
        d.useGravity = false;
        d.angularDrag = 0;
        const BodyId b = w.CreateBody(d);
        w.AddForce(b, c.push, c.mode, c.space);
        w.Step(kDt);
        const Vec3 v = w.Velocity(b);
        EXPECT_NEAR(v.x, c.expectedVelocity.x, 1e-3f);
        EXPECT_NEAR(v.y, c.expectedVelocity.y, 1e-3f);
        EXPECT_NEAR(v.z, c.expectedVelocity.z, 1e-3f);
        // A continuous force lasts one step only.
        w.Step(kDt);
        EXPECT_NEAR(w.Velocity(b).x, c.expectedVelocity.x, 1e-3f);
    }
}

TEST(PhysicsBody, GravityKinematicAndDisabledCollider) {
    PhysicsWorld w;
    Floor(w);
    const BodyId falling = Box(w, {0, 3, 0}, {0.5f, 0.5f, 0.5f}, BodyType::Dynamic);
    const BodyId floating = Box(w, {3, 3, 0}, {0.5f, 0.5f, 0.5f}, BodyType::Dynamic);
    w.SetUseGravity(floating, false);
    const BodyId held = Box(w, {6, 3, 0}, {0.5f, 0.5f, 0.5f}, BodyType::Kinematic);
    // The removable: a kinematic crate let go with its collider off drops through the floor.
    const BodyId removable = Box(w, {9, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, BodyType::Kinematic);
    StepFor(w, 0.2f);
    w.SetKinematic(removable, false);
    // Disabling takes away collision but not motion: the body still falls under gravity, now
    // straight through the floor.
    w.SetEnabled(removable, false);
    StepFor(w, 1.5f);
    EXPECT_NEAR(w.Position(falling).y, 0.5f, 0.02f);
    EXPECT_NEAR(w.Position(floating).y, 3.0f, 1e-4f);
    EXPECT_NEAR(w.Position(held).y, 3.0f, 1e-4f);
    EXPECT_LT(w.Position(removable).y, -8.0f);  // half g t² = 11 m in 1.5 s
    EXPECT_FALSE(w.IsKinematic(removable));
    // Gravity back on: it falls too.
    w.SetUseGravity(floating, true);
    StepFor(w, 2.0f);
    EXPECT_NEAR(w.Position(floating).y, 0.5f, 0.02f);
}

TEST(PhysicsBody, SleepingBodyWakesWhenItsSupportGoes) {
    PhysicsWorld w;
    Floor(w);
    // The shelf's top is at 2.1, exactly where the crate's underside starts, so the crate can
    // settle without a drop.
    const BodyId shelf = Box(w, {0, 2, 0}, {1, 0.1f, 1});
    const BodyId crate = Box(w, {0, 2.6f, 0}, {0.5f, 0.5f, 0.5f}, BodyType::Dynamic);
    StepFor(w, 4.0f);
    ASSERT_TRUE(w.IsSleeping(crate));
    // Nothing touches the crate itself, so the world must wake it when its support is disabled.
    // Asleep, it would stay at 2.6; awake, it falls 2.1 in about 0.65 s.
    w.SetEnabled(shelf, false);
    StepFor(w, 1.0f);
    EXPECT_NEAR(w.Position(crate).y, 0.5f, 0.05f);
}

// ---- contacts ----

TEST(PhysicsContact, DroppedBoxReportsOneBeginWithThePoint) {
    PhysicsWorld w;
    const BodyId floor = Floor(w);
    const BodyId crate = Box(w, {2, 1.5f, 0}, {0.5f, 0.5f, 0.5f}, BodyType::Dynamic, 0, 42);
    std::vector<ContactEvent> contacts;
    StepFor(w, 3.0f, nullptr, &contacts);
    ASSERT_EQ(contacts.size(), 1u);
    // Refers into the vector, so each use of it must come before contacts is cleared below.
    const ContactEvent& e = contacts[0];
    EXPECT_EQ(e.kind, ContactEvent::Kind::Begin);
    EXPECT_TRUE((e.a == floor && e.b == crate) || (e.a == crate && e.b == floor));
    EXPECT_NEAR(e.point.y, 0.0f, 0.05f);
    // The reported point may be any on the crate's underside, which spans 0.5 to each side of x =
    // 2; the rest is tolerance.
    EXPECT_NEAR(e.point.x, 2.0f, 0.51f);
    // From b toward a.
    EXPECT_NEAR(e.normal.y, e.a == crate ? 1.0f : -1.0f, 1e-2f);
    const std::uint64_t crateUser = e.a == crate ? e.userIdA : e.userIdB;
    EXPECT_EQ(crateUser, 42u);

    // Lifted off: one end.
    contacts.clear();
    w.SetPosition(crate, {2, 5, 0});
    w.Step(kDt);
    ASSERT_EQ(w.ContactEvents().size(), 1u);
    EXPECT_EQ(w.ContactEvents()[0].kind, ContactEvent::Kind::End);
}

TEST(PhysicsContact, TriggersAndStaticPairsReportNoContact) {
    PhysicsWorld w;
    Floor(w);
    Box(w, {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f});  // static on static
    const BodyId ghost = Box(w, {3, 1, 0}, {0.5f, 0.5f, 0.5f}, BodyType::Dynamic);
    w.SetTrigger(ghost, true);
    std::vector<ContactEvent> contacts;
    std::vector<TriggerEvent> triggers;
    StepFor(w, 2.0f, &triggers, &contacts);
    EXPECT_TRUE(contacts.empty());
    EXPECT_LT(w.Position(ghost).y, -5.0f);  // a trigger falls through
    // The ghost passes right through the 1 thick floor, which gives one enter and one leave. The
    // static box, 3 away, adds nothing.
    EXPECT_EQ(triggers.size(), 2u);         // enters and leaves the floor
}

// ---- bad input ----

TEST(PhysicsInput, BadDescriptionsAreLoggedAndFixed) {
    LogCapture log;
    PhysicsWorld w;
    BodyDesc d;
    d.name = "Level_1/Crate";
    d.type = BodyType::Dynamic;
    // Five separate faults follow: position, mass, layer, sphere radius and a mesh with two
    // vertices and an index of 5. CreateBody must still return a valid body, with defaults in
    // place of the bad values, and log at least one line for each fault.
    d.position = {NAN, 0, 0};
    d.mass = -1;
    d.layer = 40;
    d.shapes.push_back(ShapeDesc::Sphere(-2));
    d.shapes.push_back(ShapeDesc::Mesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 5}));
    const BodyId b = w.CreateBody(d);
    ASSERT_TRUE(w.IsValid(b));
    EXPECT_EQ(w.Layer(b), 0);
    EXPECT_EQ(w.Position(b), Vec3::Zero());
    EXPECT_FLOAT_EQ(w.Mass(b), 1.0f);
    EXPECT_GE(log.Lines().size(), 5u);
    // Each line must name the body, so that a bad entry in a level can be traced from the log.
    for (const auto& line : log.Lines()) EXPECT_NE(line.find("Level_1/Crate"), std::string::npos) << line;

    log.Clear();
    w.Step(NAN);
    w.SetPose(b, {0, INFINITY, 0}, Quat::Identity());
    w.AddForce(b, {NAN, 0, 0});
    // One line for each of the three rejected calls. It is checked before the queries below, so
    // whether those log anything is not tested.
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_FALSE(w.Raycast({0, 0, 0}, {0, 0, 0}, 10).has_value());
    EXPECT_FALSE(w.Raycast({NAN, 0, 0}, {0, 0, 1}, 10).has_value());
    EXPECT_TRUE(w.OverlapSphere({0, 0, 0}, -1).empty());
    // A good step after the bad calls: a NaN or infinity that had slipped into the body's state
    // would show up in its position here.
    w.Step(kDt);
    const Vec3 p = w.Position(b);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST(PhysicsInput, DynamicMeshBecomesKinematic) {
    LogCapture log;
    PhysicsWorld w;
    BodyDesc d;
    d.type = BodyType::Dynamic;
    d.shapes.push_back(ShapeDesc::Mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2}));
    d.position = {0, 5, 0};
    const BodyId b = w.CreateBody(d);
    EXPECT_EQ(w.Type(b), BodyType::Kinematic);
    EXPECT_EQ(log.Lines().size(), 1u);
    // A body still treated as dynamic would fall about 1.2 in this time, so an unchanged height
    // confirms that the new type governs the motion and is not just what Type reports.
    StepFor(w, 0.5f);
    EXPECT_NEAR(w.Position(b).y, 5.0f, 1e-5f);
}

}  // namespace
}  // namespace nw
