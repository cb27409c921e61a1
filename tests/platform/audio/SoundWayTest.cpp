// The way a sound takes to the ear: through walls, or round through openings.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/SoundWay.h"

namespace nw::test {
namespace {

// Walls seen from above: segments in x, z. Two rooms, z 0..5 and 5..10, share
// a wall at z = 5 with a doorway at x 3.5..4.5 that a door may fill.
struct Plan {
    struct Wall {
        float x0, z0, x1, z1;
    };
    std::vector<Wall> walls{{0, 5, 3.5f, 5}, {4.5f, 5, 5, 5}};
    void ShutDoor() { walls.push_back({3.5f, 5, 4.5f, 5}); }
    void WallUpDoorway() { walls.push_back({3.5f, 5, 4.5f, 5}); }

    static bool Cross(Vec3 a, Vec3 b, const Wall& w) {
        const auto side = [](float ax, float az, float bx, float bz, float px, float pz) {
            return (bx - ax) * (pz - az) - (bz - az) * (px - ax);
        };
        const float d1 = side(w.x0, w.z0, w.x1, w.z1, a.x, a.z), d2 = side(w.x0, w.z0, w.x1, w.z1, b.x, b.z);
        const float d3 = side(a.x, a.z, b.x, b.z, w.x0, w.z0), d4 = side(a.x, a.z, b.x, b.z, w.x1, w.z1);
        return d1 * d2 < 0 && d3 * d4 < 0;
    }
    int Count(Vec3 a, Vec3 b) const {
        int n = 0;
        for (const Wall& w : walls) n += Cross(a, b, w);
        return n;
    }
};

const Vec3 kEar{1, 1.6f, 2}, kSource{1, 1.6f, 8};
// Below the source, through the doorway, below the ear.
const std::vector<Vec3> kThroughDoorway{{1, 0, 8}, {3.8f, 0, 5.4f}, {3.8f, 0, 4.6f}, {1, 0, 2}};

TEST(SoundWay, ThroughAnOpenDoorwayRoundTheCornerIsLightlyMuffledAShutDoorOrAWallFully) {
    struct Case {
        const char* what;
        void (Plan::*change)();
        std::vector<Vec3> way;
        float low, high;  // walls heard
    };
    const std::vector<Vec3> farRound{{1, 0, 8}, {30, 0, 8}, {30, 0, 2}, {1, 0, 2}};  // 60 m for 6 m
    const Case cases[] = {
        {"open doorway round the corner", nullptr, kThroughDoorway, 0.05f, 0.3f},
        {"the door in it shut", &Plan::ShutDoor, kThroughDoorway, 1, 1},
        {"a wall where the doorway was (the walk mesh's way is wrong)", &Plan::WallUpDoorway, kThroughDoorway, 1, 1},
        {"no walk mesh", nullptr, {}, 1, 1},
        {"a way round far longer than the line", nullptr, farRound, 1, 1},
    };
    for (const Case& c : cases) {
        Plan plan;
        if (c.change) (plan.*c.change)();
        const float walls = WallsOnTheWay(
            kEar, kSource, [&](Vec3 a, Vec3 b) { return plan.Count(a, b); }, [&] { return c.way; });
        EXPECT_GE(walls, c.low) << c.what;
        EXPECT_LE(walls, c.high) << c.what;
    }
}

TEST(SoundWay, AClearLineAsksForNoWayAndThreeWallsAreTheMost) {
    Plan plan;
    bool asked = false;
    const auto way = [&] {
        asked = true;
        return kThroughDoorway;
    };
    EXPECT_EQ(WallsOnTheWay({1, 1.6f, 1}, {2, 1.6f, 3}, [&](Vec3 a, Vec3 b) { return plan.Count(a, b); }, way), 0);
    EXPECT_FALSE(asked);
    EXPECT_EQ(WallsOnTheWay(kEar, kSource, [](Vec3, Vec3) { return 7; }, {}), kMaxWallsHeard);
}

TEST(SoundWay, TheWayRoundPassesAtTheEarsHeightNotAlongTheFloor) {
    // A sill across the doorway at knee height: the sound passes over it.
    Plan plan;
    std::vector<Vec3> seen;
    const float walls = WallsOnTheWay(
        kEar, kSource,
        [&](Vec3 a, Vec3 b) {
            seen.push_back(a);
            return plan.Count(a, b) + (std::min(a.y, b.y) < 0.5f ? 1 : 0);
        },
        [] { return kThroughDoorway; });
    EXPECT_LT(walls, 1);
    for (const Vec3& p : seen) EXPECT_NEAR(p.y, 1.6f, 1e-4f);
}

}  // namespace
}  // namespace nw::test
