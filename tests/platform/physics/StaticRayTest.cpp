// Rays find static level geometry through a grid of its own; the answers must
// be the broadphase's. RaycastAll still walks the broadphase for every body, so
// its nearest hit is the reference for Raycast on a seeded set of rays.
#include <gtest/gtest.h>

#include <random>

#include "platform/physics/PhysicsWorld.h"

namespace nw {
namespace {

void ExpectSameAsBroadphase(const PhysicsWorld& world, std::mt19937& rng, int rays, int minHits, LayerMask mask,
                            QueryTriggers triggers) {
    std::uniform_real_distribution<float> pos(-2, 32), height(-1, 4), dir(-1, 1), len(0.5f, 40);
    int hits = 0;
    for (int i = 0; i < rays; ++i) {
        const Vec3 o{pos(rng), height(rng), pos(rng)};
        Vec3 d{dir(rng), dir(rng) * 0.3f, dir(rng)};
        if (i % 7 == 0) d = {d.x, 0, 0};  // along the grid's axes too
        if (i % 11 == 0) d = {0, -1, 0};
        if (d.Magnitude() < 1e-3f) continue;
        const float l = len(rng);
        SCOPED_TRACE(::testing::Message() << "ray " << i << " from " << ToString(o) << " along " << ToString(d));
        const auto got = world.Raycast(o, d, l, mask, triggers);
        const auto all = world.RaycastAll(o, d, l, mask, triggers);
        ASSERT_EQ(got.has_value(), !all.empty());
        if (!got) continue;
        ++hits;
        const RaycastHit& want = all.front();
        EXPECT_NEAR(got->distance, want.distance, 1e-4f);
        // Two bodies met at the same distance (a seam) may come in either order.
        if (std::fabs(all.size() > 1 ? all[1].distance - want.distance : 1.0f) > 1e-4f) {
            EXPECT_EQ(got->body, want.body);
            EXPECT_EQ(got->shape, want.shape);
            EXPECT_LT(Vec3::Distance(got->normal, want.normal), 1e-4f);
        }
        EXPECT_LT(Vec3::Distance(got->point, want.point), 1e-3f);
    }
    EXPECT_GE(hits, minHits);
}

TEST(PhysicsStaticRay, SameHitsAsTheBroadphaseOnASeededLevel) {
    PhysicsWorld world;
    std::mt19937 rng(20261223);
    std::uniform_real_distribution<float> pos(0, 30), size(0.2f, 3), angle(0, 360);
    BodyDesc floor;
    floor.shapes.push_back(ShapeDesc::Box({20, 0.5f, 20}));
    floor.position = {15, -0.5f, 15};
    world.CreateBody(floor);
    std::vector<BodyId> statics;
    for (int i = 0; i < 120; ++i) {
        BodyDesc d;
        switch (i % 5) {
            case 0: d.shapes.push_back(ShapeDesc::Sphere(size(rng) * 0.5f)); break;
            case 1: d.shapes.push_back(ShapeDesc::Capsule(size(rng) * 0.3f, size(rng) * 2)); break;
            case 2:  // two shapes, one off centre
                d.shapes.push_back(ShapeDesc::Box({size(rng), size(rng), size(rng)}));
                d.shapes.push_back(ShapeDesc::Box({0.3f, 0.3f, 0.3f}, {1, 1, 0}));
                break;
            default: d.shapes.push_back(ShapeDesc::Box({size(rng), size(rng), size(rng)}));
        }
        d.position = {pos(rng), size(rng), pos(rng)};
        d.rotation = Quat::Euler({i % 3 == 0 ? angle(rng) : 0, angle(rng), 0});
        d.scale = i % 4 == 0 ? Vec3{1.5f, 0.7f, 1.2f} : Vec3{1, 1, 1};
        d.layer = i % 9 == 0 ? 2 : (i % 13 == 0 ? 5 : 0);  // some on "Ignore Raycast", some elsewhere
        d.trigger = i % 17 == 0;
        d.enabled = i % 19 != 0;
        statics.push_back(world.CreateBody(d));
    }
    // Bodies the grid leaves to the broadphase: a static mesh, moving ones.
    BodyDesc ramp;
    ramp.shapes.push_back(ShapeDesc::Mesh({{0, 0, 0}, {6, 2, 0}, {0, 0, 6}}, {0, 1, 2}));
    ramp.position = {10, 0.5f, 10};
    world.CreateBody(ramp);
    for (int i = 0; i < 10; ++i) {
        BodyDesc d;
        d.type = i % 2 ? BodyType::Kinematic : BodyType::Dynamic;
        d.useGravity = false;
        d.shapes.push_back(i % 2 ? ShapeDesc::Capsule(0.4f, 1.8f) : ShapeDesc::Box({0.5f, 0.5f, 0.5f}));
        d.position = {pos(rng), 1, pos(rng)};
        world.CreateBody(d);
    }

    ExpectSameAsBroadphase(world, rng, 3000, 1000, LayerMask::DefaultRaycast(), QueryTriggers::Ignore);
    ExpectSameAsBroadphase(world, rng, 1000, 300, LayerMask::All(), QueryTriggers::Collide);
    ExpectSameAsBroadphase(world, rng, 500, 20, LayerMask::Of(5), QueryTriggers::Ignore);

    // The level changes: walls move, go, come, switch off, reshape.
    for (std::size_t i = 0; i < statics.size(); i += 6) world.SetPosition(statics[i], {pos(rng), 1, pos(rng)});
    for (std::size_t i = 1; i < statics.size(); i += 10) world.RemoveBody(statics[i]);
    for (std::size_t i = 2; i < statics.size(); i += 8) world.SetEnabled(statics[i], false);
    for (std::size_t i = 4; i < statics.size(); i += 12) world.SetScale(statics[i], {2, 2, 2});
    BodyDesc late;
    late.shapes.push_back(ShapeDesc::Box({4, 2, 0.5f}));
    late.position = {15, 1, 15};
    world.CreateBody(late);
    ExpectSameAsBroadphase(world, rng, 2000, 600, LayerMask::DefaultRaycast(), QueryTriggers::Ignore);
}

TEST(PhysicsStaticRay, RaysAcrossAnEmptyOrFarGridMissCleanly) {
    PhysicsWorld world;
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {1, 0, 0}, 100).has_value());
    BodyDesc wall;
    wall.shapes.push_back(ShapeDesc::Box({0.5f, 2, 5}));
    wall.position = {10, 1, 0};
    world.CreateBody(wall);
    // Far outside the grid, pointing away, parallel beside it, and through it.
    EXPECT_FALSE(world.Raycast({-500, 1, 0}, {-1, 0, 0}, 100).has_value());
    EXPECT_FALSE(world.Raycast({0, 1, 7}, {1, 0, 0}, 100).has_value());
    const auto hit = world.Raycast({-500, 1, 0}, {1, 0, 0}, 1000);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 509.5f, 1e-3f);
    EXPECT_FALSE(world.Raycast({-500, 1, 0}, {1, 0, 0}, 509).has_value());
    // Starting inside the wall does not hit it.
    EXPECT_FALSE(world.Raycast({10, 1, 0}, {1, 0, 0}, 5).has_value());
}

}  // namespace
}  // namespace nw
