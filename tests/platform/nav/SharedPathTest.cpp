// Paths read from a shared search outward from the target must be the paths
// Detour finds for each walker alone: same status, same ends, same length
// within a tolerance. A floor of 6 x 6 rooms of 10 x 10 with centred doorways,
// one room sealed so that some walkers can only get a partial path.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/nav/NavMesh.h"

namespace nw {
namespace {

constexpr float kRoom = 10.0f;
constexpr int kRooms = 6;
constexpr int kSealedI = 2, kSealedJ = 3;  // the room without doorways

NavBox Box(float x0, float x1, float y0, float y1, float z0, float z1) {
    return {{(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2}, {(x1 - x0) / 2, (y1 - y0) / 2, (z1 - z0) / 2}, {}};
}

// Walls 1 thick on every room line; a wall segment next to the sealed room has no doorway.
NavMeshInput Floor() {
    NavMeshInput in;
    const float size = kRoom * kRooms;
    in.boxes.push_back(Box(0, size, -1, 0, 0, size));
    for (int line = 0; line <= kRooms; ++line) {
        const float c = kRoom * static_cast<float>(line);
        for (int seg = 0; seg < kRooms; ++seg) {
            const float a = kRoom * static_cast<float>(seg), mid = a + kRoom / 2, b = a + kRoom;
            const bool outer = line == 0 || line == kRooms;
            // The x = c segment between rooms (line-1, seg) and (line, seg); likewise for z.
            const bool sealedX = seg == kSealedJ && (line == kSealedI || line == kSealedI + 1);
            const bool sealedZ = seg == kSealedI && (line == kSealedJ || line == kSealedJ + 1);
            if (outer || sealedX) {
                in.boxes.push_back(Box(c - 0.5f, c + 0.5f, 0, 3, a, b));
            } else {
                in.boxes.push_back(Box(c - 0.5f, c + 0.5f, 0, 3, a, mid - 0.75f));
                in.boxes.push_back(Box(c - 0.5f, c + 0.5f, 0, 3, mid + 0.75f, b));
            }
            if (outer || sealedZ) {
                in.boxes.push_back(Box(a, b, 0, 3, c - 0.5f, c + 0.5f));
            } else {
                in.boxes.push_back(Box(a, mid - 0.75f, 0, 3, c - 0.5f, c + 0.5f));
                in.boxes.push_back(Box(mid + 0.75f, b, 0, 3, c - 0.5f, c + 0.5f));
            }
        }
    }
    return in;
}

std::vector<Vec3> Walkers(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> room(0, kRooms - 1);
    std::uniform_real_distribution<float> offset(0.85f, kRoom - 0.85f);
    std::vector<Vec3> out;
    for (int i = 0; i < n; ++i) {
        out.push_back({kRoom * static_cast<float>(room(rng)) + offset(rng), 0,
                       kRoom * static_cast<float>(room(rng)) + offset(rng)});
    }
    return out;
}

class SharedPathTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        NavMeshSettings s;
        s.agentRadius = 0.3f;
        NavMeshBuildResult r = NavMesh::Build(Floor(), s, {false, ""});
        ASSERT_TRUE(r.mesh) << r.error;
        mesh_ = std::move(r.mesh);
    }
    static void TearDownTestSuite() { mesh_.reset(); }
    static std::unique_ptr<NavMesh> mesh_;
};
std::unique_ptr<NavMesh> SharedPathTest::mesh_;

TEST_F(SharedPathTest, EveryWalkerGetsTheAnswerOfItsOwnSearch) {
    const NavMesh& mesh = *mesh_;
    const std::vector<Vec3> walkers = Walkers(200, 20261223);
    // Targets in corner, middle and sealed rooms, in doorways and near walls.
    const Vec3 targets[] = {{5, 0, 5},   {55, 0, 55}, {33.3f, 0, 27.1f}, {25, 0, 35},
                            {20, 0, 45}, {1, 0, 59},  {41.7f, 0, 9.2f},  {28, 0, 38}};
    const NavQueryStats start = mesh.QueryStats();
    int complete = 0, partial = 0, close = 0;
    double sharedTotal = 0, aloneTotal = 0;
    for (const Vec3 target : targets) {
        for (const Vec3 w : walkers) {
            SCOPED_TRACE(::testing::Message() << "from " << ToString(w) << " to " << ToString(target));
            const NavPath alone = mesh.FindPathAlone(w, target);
            const NavPath shared = mesh.FindPath(w, target);
            ASSERT_EQ(shared.status, alone.status);
            ASSERT_NE(shared.status, NavPathStatus::Invalid);
            ASSERT_GE(shared.corners.size(), 2u);
            EXPECT_LT(Vec3::Distance(shared.corners.front(), alone.corners.front()), 1e-3f);
            EXPECT_LT(Vec3::Distance(shared.corners.back(), alone.corners.back()), 1e-3f);
            if (shared.status == NavPathStatus::Partial) {
                // Searched alone in both cases: Detour's partial path itself.
                ++partial;
                EXPECT_EQ(shared.corners, alone.corners);
                continue;
            }
            ++complete;
            // The shared search finds the least corridor length exactly; Detour's
            // search, keeping one way into each polygon, comes within a few
            // percent of it and never under it.
            EXPECT_LE(shared.corridorLength, alone.corridorLength * 1.0001f + 1e-3f);
            EXPECT_GE(shared.corridorLength, alone.corridorLength * 0.88f);
            // Of two corridors that weigh about the same, the straightened
            // lengths can differ: most agree, and neither is longer overall.
            if (std::fabs(shared.Length() - alone.Length()) <= 0.02f * alone.Length() + 0.1f) ++close;
            sharedTotal += shared.Length();
            aloneTotal += alone.Length();
        }
    }
    EXPECT_GT(close, complete * 9 / 10);
    EXPECT_NEAR(sharedTotal / aloneTotal, 1.0, 0.01);
    const NavQueryStats& end = mesh.QueryStats();
    // One shared search per target; every complete path but each target's first
    // read from it; both kinds of answer seen.
    const auto targetCount = static_cast<long long>(std::size(targets));
    EXPECT_EQ(end.sharedSearches - start.sharedSearches, targetCount);
    EXPECT_GE(end.sharedAnswers - start.sharedAnswers, complete - targetCount);
    EXPECT_GT(complete, 1000);
    EXPECT_GT(partial, 50);
}

TEST_F(SharedPathTest, PointsOffTheMeshGiveInvalidPathsWhileOthersShare) {
    const NavMesh& mesh = *mesh_;
    const Vec3 target{15, 0, 15};
    // The target's shared search is built by the second walker.
    for (const Vec3 w : Walkers(5, 7)) mesh.FindPath(w, target);
    struct Case {
        const char* what;
        Vec3 from, to;
    } cases[] = {
        {"start outside the building", {-20, 0, 15}, target},
        {"start high above the floor", {15, 30, 15}, target},
        {"start not finite", {NAN, 0, 15}, target},
        {"start infinite", {INFINITY, 0, 15}, target},
        {"target outside the building", {15, 0, 15}, {80, 0, 15}},
        {"target below the floor", {15, 0, 15}, {15, -20, 15}},
        {"target not finite", {15, 0, 15}, {15, 0, NAN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Asked twice, so a shared search would be built for an off-mesh target.
        for (int i = 0; i < 2; ++i) {
            const NavPath path = mesh.FindPath(c.from, c.to);
            EXPECT_EQ(path.status, NavPathStatus::Invalid);
            EXPECT_TRUE(path.corners.empty());
        }
    }
    // The walkers' target is still answered right after all that.
    const NavPath after = mesh.FindPath({44, 0, 44}, target);
    EXPECT_EQ(after.status, NavPathStatus::Complete);
    EXPECT_LT(Vec3::Distance(after.corners.back(), mesh.FindPathAlone({44, 0, 44}, target).corners.back()), 1e-3f);
}

}  // namespace
}  // namespace nw
