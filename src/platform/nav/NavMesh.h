#pragma once
// The walk mesh: built once per scene from its static level geometry, then
// asked for paths and surface points. Recast/Detour stay behind the pimpl.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace nw {

// How the walkable area is cut into regions before polygons are made.
enum class NavPartition {
    Monotone,   // fastest to build and fewest polygons (faster paths); polygons can be long and thin
    Watershed,  // rounder polygons, slower to build
};

struct NavMeshSettings {
    float agentRadius = 0.5f;   // units; walls are kept this far from the walkable area
    float agentHeight = 2.0f;   // units of clearance the agent needs
    float maxClimb = 0.4f;      // step height in units
    float maxSlope = 45.0f;     // degrees from horizontal
    float cellSize = 0.15f;     // horizontal voxel size in units (about radius / 3 for tight doorways)
    float cellHeight = 0.1f;    // vertical voxel size in units
    float minRegionArea = 1.0f;     // square units; smaller islands are dropped
    float mergeRegionArea = 4.0f;   // square units; smaller regions merge into neighbours
    float maxEdgeLength = 12.0f;    // units; longer border edges are split
    float maxEdgeError = 0.2f;      // units a simplified border may stray from the voxel outline
    float detailSampleDistance = 1.0f;  // units between height samples, at least cellSize
    float detailSampleMaxError = 0.1f;  // units the detail surface may stray from the voxels
    NavPartition partition = NavPartition::Monotone;
    // How far from a query point the mesh is searched (half extents, units).
    Vec3 queryExtents{1.0f, 2.0f, 1.0f};
};

// A solid box of level geometry: unlike loose triangles it is filled, so no
// walk mesh appears inside it. Rotation in Euler degrees like scene objects.
struct NavBox {
    Vec3 center;
    Vec3 halfExtents;
    Vec3 eulerDegrees;
};

// Walk-mesh input: a triangle soup (floors face up: (v1-v0)x(v2-v0) has
// positive y) plus solid boxes.
struct NavMeshInput {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    std::vector<NavBox> boxes;
};

struct NavMeshCacheOptions {
    bool useMemoryCache = true;
    // When not empty, built meshes are also stored in and read from this folder.
    std::string cacheDir;
};

enum class NavPathStatus { Complete, Partial, Invalid };

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    // Straight-line corners from the start point to the end point (both
    // included); empty when invalid.
    std::vector<Vec3> corners;
    // What the search weighed: the polygon corridor's length from the start over
    // the midpoints of the edges it crosses to the end, units.
    float corridorLength = 0;

    // Length along the corners, units.
    float Length() const;
};

const char* ToString(NavPathStatus status);

// How FindPath answered so far (for tests and benchmarks).
struct NavQueryStats {
    long long sharedSearches = 0;  // searches outward from a goal, shared by its walkers
    long long sharedAnswers = 0;   // paths read from one of them
    long long singleSearches = 0;  // paths searched for one walker alone
};

class NavMesh;

struct NavMeshBuildResult {
    std::unique_ptr<NavMesh> mesh;  // null when the build failed
    std::string error;               // why it failed; empty on success
    bool fromCache = false;          // memory or disk cache hit
    double milliseconds = 0;         // wall time of the whole call
    std::uint64_t contentHash = 0;
};

class NavMesh {
public:
    ~NavMesh();
    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;

    static NavMeshBuildResult Build(const NavMeshInput& input, const NavMeshSettings& settings,
                                    const NavMeshCacheOptions& cache = {});
    static NavMeshBuildResult Build(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                                    const NavMeshSettings& settings, const NavMeshCacheOptions& cache = {});
    // Key of the caches: geometry and settings, stable across runs.
    static std::uint64_t ContentHash(const NavMeshInput& input, const NavMeshSettings& settings);
    static void ClearMemoryCache();
    static std::size_t MemoryCacheSize();

    // Complete: the corners reach `to` (snapped onto the mesh). Partial: `to`
    // is on the mesh but cannot be reached; the path ends at the nearest
    // reachable point. Invalid: `from` or `to` has no walk mesh within the
    // query extents.
    //
    // Walkers asking for the same goal point (the horde after the player) share
    // one search outward from the goal over the whole mesh, built at the second
    // query to that point; each then only follows and straightens its corridor.
    // Starts that cannot reach the goal are searched alone, so partial paths are
    // Detour's. Not thread-safe: one game-loop thread asks.
    NavPath FindPath(Vec3 from, Vec3 to) const;
    // The same answer searched for this walker alone (Detour's findPath), never shared.
    NavPath FindPathAlone(Vec3 from, Vec3 to) const;
    const NavQueryStats& QueryStats() const;
    // Nearest point of the walk mesh within maxDistance (units) of p.
    std::optional<Vec3> SamplePosition(Vec3 p, float maxDistance) const;
    // Slides from `from` toward `to` over the surface and returns where a mover
    // ends up, on the mesh and at its height. Returns `from` when it is off the mesh.
    Vec3 MoveAlongSurface(Vec3 from, Vec3 to) const;
    // Whether a straight walk from `from` to `to` stays on the mesh.
    bool IsStraightWalkable(Vec3 from, Vec3 to) const;

    int PolygonCount() const;
    const NavMeshSettings& Settings() const;
    std::uint64_t Hash() const;

private:
    struct Impl;
    explicit NavMesh(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace nw
