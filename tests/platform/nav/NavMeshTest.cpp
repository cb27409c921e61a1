#include "platform/nav/NavMesh.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/core/Log.h"

namespace nw {
namespace {

// Two rooms on a 30 x 10 floor: a wall at x = 10 with a 1.5-wide doorway
// centred at z = 5 (or none), a closed vault spanning x 20..26, z 2..8 in the
// second room, and a solid 2 x 2 pillar at x 4..6, z 7..9.
NavMeshInput TwoRooms(bool doorway) {
    NavMeshInput in;
    auto box = [&](float x0, float x1, float y0, float y1, float z0, float z1) {
        in.boxes.push_back({{(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2}, {(x1 - x0) / 2, (y1 - y0) / 2, (z1 - z0) / 2}, {}});
    };
    box(0, 30, -0.5f, 0, 0, 10);  // floor, top at y = 0
    if (doorway) {
        box(9.8f, 10.2f, 0, 3, 0, 4.25f);
        box(9.8f, 10.2f, 0, 3, 5.75f, 10);
    } else {
        box(9.8f, 10.2f, 0, 3, 0, 10);
    }
    box(20, 26, 0, 3, 2, 2.4f);
    box(20, 26, 0, 3, 7.6f, 8);
    box(20, 20.4f, 0, 3, 2, 8);
    box(25.6f, 26, 0, 3, 2, 8);
    box(4, 6, 0, 3, 7, 9);
    return in;
}

// Heights on the mesh are within a voxel (0.1) of the geometry; compare in the plane.
float Flat(Vec3 a, Vec3 b) { return Vec2::Distance({a.x, a.z}, {b.x, b.z}); }

NavMeshSettings Settings() {
    NavMeshSettings s;
    s.agentRadius = 0.3f;
    return s;
}

std::unique_ptr<NavMesh> BuildOrFail(const NavMeshInput& in, const NavMeshSettings& s = Settings(),
                                     const NavMeshCacheOptions& cache = {}) {
    NavMeshBuildResult r = NavMesh::Build(in, s, cache);
    EXPECT_TRUE(r.error.empty()) << r.error;
    return std::move(r.mesh);
}

class TwoRoomsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        open_ = BuildOrFail(TwoRooms(true));
        closed_ = BuildOrFail(TwoRooms(false));
    }
    static void TearDownTestSuite() {
        open_.reset();
        closed_.reset();
    }
    static std::unique_ptr<NavMesh> open_;
    static std::unique_ptr<NavMesh> closed_;
};
std::unique_ptr<NavMesh> TwoRoomsTest::open_;
std::unique_ptr<NavMesh> TwoRoomsTest::closed_;

TEST_F(TwoRoomsTest, CompletePathGoesThroughTheDoorway) {
    ASSERT_TRUE(open_);
    NavMeshSettings watershed = Settings();
    watershed.partition = NavPartition::Watershed;
    const auto rounder = BuildOrFail(TwoRooms(true), watershed);
    ASSERT_TRUE(rounder);
    for (const NavMesh* mesh : {open_.get(), rounder.get()}) {
        SCOPED_TRACE(mesh == open_.get() ? "monotone" : "watershed");
        const Vec3 from{2, 0, 1}, to{16, 0, 9};
        const NavPath path = mesh->FindPath(from, to);
        ASSERT_EQ(path.status, NavPathStatus::Complete);
        ASSERT_GE(path.corners.size(), 3u);
        EXPECT_LT(Flat(path.corners.front(), from), 0.01f);
        EXPECT_LT(Flat(path.corners.back(), to), 0.01f);
        EXPECT_NEAR(path.corners.back().y, 0.0f, 0.1f);
        // Every crossing of the wall line lies inside the doorway, clear of its jambs by the radius.
        bool crossed = false;
        for (std::size_t i = 1; i < path.corners.size(); ++i) {
            const Vec3 a = path.corners[i - 1], b = path.corners[i];
            if ((a.x - 10) * (b.x - 10) > 0) continue;
            const float z = a.z + (b.z - a.z) * (10 - a.x) / (b.x - a.x);
            EXPECT_GT(z, 4.25f + 0.25f);
            EXPECT_LT(z, 5.75f - 0.25f);
            crossed = true;
    }
    EXPECT_TRUE(crossed);
    EXPECT_GT(path.Length(), Vec3::Distance(from, to));
    }
}

TEST_F(TwoRoomsTest, UnreachableTargetGivesPartialPathToNearestPoint) {
    struct Case {
        const char* what;
        bool doorway;
        Vec3 from, to;
    } cases[] = {
        {"inside the closed vault", true, {2, 0, 1}, {23, 0, 5}},
        {"beyond a wall without doorway", false, {2, 0, 1}, {16, 0, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NavMesh& mesh = c.doorway ? *open_ : *closed_;
        const NavPath path = mesh.FindPath(c.from, c.to);
        ASSERT_EQ(path.status, NavPathStatus::Partial);
        ASSERT_FALSE(path.corners.empty());
        const Vec3 end = path.corners.back();
        // The end is on the mesh, on the start's side, as near the target as that side allows.
        const auto onMesh = mesh.SamplePosition(end, 0.1f);
        ASSERT_TRUE(onMesh.has_value());
        EXPECT_LT(Vec3::Distance(*onMesh, end), 0.05f);
        const NavPath back = mesh.FindPath(end, c.from);
        EXPECT_EQ(back.status, NavPathStatus::Complete);
        EXPECT_LT(Vec3::Distance(end, c.to), 7.0f);
    }
    // Toward a target in the vault the path ends against the vault's outside:
    // the vault's west wall face is 3.3 from its centre, the south face 3.35.
    const NavPath vault = open_->FindPath({2, 0, 1}, {23, 0, 5});
    const Vec3 end = vault.corners.back();
    const bool outsideVault = end.x < 20.0f || end.x > 26.0f || end.z < 2.0f || end.z > 8.0f;
    EXPECT_TRUE(outsideVault) << ToString(end);
    EXPECT_LT(Flat(end, {23, 0, 5}), 3.7f) << ToString(end);
}

TEST_F(TwoRoomsTest, PointsWithoutMeshNearbyGiveInvalidPaths) {
    struct Case {
        const char* what;
        Vec3 from, to;
    } cases[] = {
        {"start far off the floor", {100, 0, 100}, {2, 0, 2}},
        {"target far off the floor", {2, 0, 2}, {-50, 0, 5}},
        {"target high above the floor", {2, 0, 2}, {5, 40, 5}},
        {"start not finite", {NAN, 0, 2}, {5, 0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NavPath path = open_->FindPath(c.from, c.to);
        EXPECT_EQ(path.status, NavPathStatus::Invalid);
        EXPECT_TRUE(path.corners.empty());
    }
}

TEST_F(TwoRoomsTest, SolidBoxesHaveNoWalkMeshInside) {
    // Inside the pillar (a hollow box would leave a walkable floor here) and
    // inside the wall between the rooms.
    EXPECT_FALSE(open_->SamplePosition({5, 0, 8}, 0.6f).has_value());
    EXPECT_FALSE(open_->SamplePosition({10, 0, 2}, 0.4f).has_value());
    // The floor beside them is there, at floor height.
    const auto floor = open_->SamplePosition({3, 0.5f, 5}, 1.0f);
    ASSERT_TRUE(floor.has_value());
    EXPECT_NEAR(floor->y, 0.0f, 0.15f);
}

TEST_F(TwoRoomsTest, MoveAlongSurfaceSlidesAlongWallsAndStaysOnMesh) {
    // Push straight into the dividing wall: the mover stops short by the radius.
    const Vec3 end = open_->MoveAlongSurface({8, 0, 2}, {12, 0, 2});
    EXPECT_LT(end.x, 9.8f - 0.2f);
    EXPECT_GT(end.x, 9.0f);
    // A diagonal push slides along the wall instead of stopping.
    const Vec3 slid = open_->MoveAlongSurface({9, 0, 2}, {11, 0, 3});
    EXPECT_GT(slid.z, 2.5f);
    EXPECT_TRUE(open_->IsStraightWalkable({2, 0, 5}, {8, 0, 5}));
    EXPECT_FALSE(open_->IsStraightWalkable({2, 0, 1}, {16, 0, 1}));
}

TEST(NavMeshBuild, RefusesBadInputWithAMessage) {
    NavMeshInput floor;
    floor.vertices = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
    floor.indices = {0, 1, 2, 0, 2, 3};
    struct Case {
        const char* what;
        NavMeshInput input;
        NavMeshSettings settings;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({"index out of range", floor, Settings(), "out of range"});
    cases.back().input.indices[4] = 7;
    cases.push_back({"not triangles", floor, Settings(), "multiple of 3"});
    cases.back().input.indices.pop_back();
    cases.push_back({"vertex not finite", floor, Settings(), "not finite"});
    cases.back().input.vertices[1].y = NAN;
    cases.push_back({"floor facing down", floor, Settings(), "no walkable surface"});
    cases.back().input.indices = {0, 2, 1, 0, 3, 2};
    cases.push_back({"nothing", NavMeshInput{}, Settings(), "no geometry"});
    cases.push_back({"zero cell size", floor, Settings(), "cellSize"});
    cases.back().settings.cellSize = 0;
    cases.push_back({"slope of 90", floor, Settings(), "maxSlope"});
    cases.back().settings.maxSlope = 90;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        const NavMeshBuildResult r = NavMesh::Build(c.input, c.settings, {false, ""});
        EXPECT_EQ(r.mesh, nullptr);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(c.message), std::string::npos);
    }
    // The same floor wound the right way builds.
    EXPECT_NE(NavMesh::Build(floor, Settings(), {false, ""}).mesh, nullptr);
}

class NavMeshCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        NavMesh::ClearMemoryCache();
        dir_ = std::filesystem::temp_directory_path() /
               ("nw_navcache_" + std::to_string(std::random_device{}()));
    }
    void TearDown() override {
        NavMesh::ClearMemoryCache();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(NavMeshCacheTest, SecondBuildOfTheSameInputComesFromMemory) {
    const NavMeshInput in = TwoRooms(true);
    const NavMeshBuildResult first = NavMesh::Build(in, Settings());
    ASSERT_TRUE(first.mesh);
    EXPECT_FALSE(first.fromCache);
    const NavMeshBuildResult second = NavMesh::Build(in, Settings());
    ASSERT_TRUE(second.mesh);
    EXPECT_TRUE(second.fromCache);
    EXPECT_EQ(second.contentHash, first.contentHash);
    EXPECT_LT(second.milliseconds, first.milliseconds);
    EXPECT_EQ(second.mesh->PolygonCount(), first.mesh->PolygonCount());

    // Any change to geometry or settings is a different mesh.
    NavMeshSettings wider = Settings();
    wider.agentRadius = 0.4f;
    EXPECT_FALSE(NavMesh::Build(in, wider).fromCache);
    NavMeshInput moved = in;
    moved.boxes.back().center.x += 0.5f;
    EXPECT_FALSE(NavMesh::Build(moved, Settings()).fromCache);
    // Query extents do not change the mesh.
    NavMeshSettings reach = Settings();
    reach.queryExtents = {3, 3, 3};
    EXPECT_TRUE(NavMesh::Build(in, reach).fromCache);
}

TEST_F(NavMeshCacheTest, DiskCacheSurvivesAnEmptyMemoryCacheAndIgnoresDamagedFiles) {
    const NavMeshInput in = TwoRooms(true);
    const NavMeshCacheOptions disk{true, dir_.string()};
    const NavMeshBuildResult built = NavMesh::Build(in, Settings(), disk);
    ASSERT_TRUE(built.mesh);
    EXPECT_FALSE(built.fromCache);
    NavMesh::ClearMemoryCache();

    const NavMeshBuildResult loaded = NavMesh::Build(in, Settings(), disk);
    ASSERT_TRUE(loaded.mesh);
    EXPECT_TRUE(loaded.fromCache);
    const NavPath a = built.mesh->FindPath({2, 0, 1}, {16, 0, 9});
    const NavPath b = loaded.mesh->FindPath({2, 0, 1}, {16, 0, 9});
    ASSERT_EQ(a.corners.size(), b.corners.size());
    for (std::size_t i = 0; i < a.corners.size(); ++i) EXPECT_EQ(a.corners[i], b.corners[i]);

    // Cut the file short: it is reported, rebuilt and rewritten.
    NavMesh::ClearMemoryCache();
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        std::filesystem::resize_file(entry.path(), 40);
    }
    LogCapture log;
    const NavMeshBuildResult rebuilt = NavMesh::Build(in, Settings(), disk);
    ASSERT_TRUE(rebuilt.mesh);
    EXPECT_FALSE(rebuilt.fromCache);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("cache file"), std::string::npos);
    NavMesh::ClearMemoryCache();
    EXPECT_TRUE(NavMesh::Build(in, Settings(), disk).fromCache);
}

}  // namespace
}  // namespace nw
