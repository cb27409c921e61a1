/*
 * Builds a Detour walk mesh from level triangles and boxes, and answers path, nearest-point, slide
 * and straight-line queries on it. A build checks its input, hashes it, looks in the memory cache
 * and then on disk, and only on a miss runs the Recast stages: gather, voxelise, split into
 * regions, outline as polygons, pack. The packed mesh is shared between walk meshes with the same
 * hash, while each NavMesh keeps its own Detour query, settings and search state. Path queries
 * first find the polygons under both points, then use a search tree shared by walkers with the
 * same goal, or a single Detour search when no tree serves. Queries are const but update that
 * search state, so one NavMesh must not be queried from two threads at once.
 */
#include "platform/nav/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <list>
#include <unordered_map>
#include <utility>

#include "platform/core/Log.h"

namespace nw {

namespace {

// Walkable polygons carry this flag; Detour's default filter finds nothing
// without one.
constexpr unsigned short kWalkFlag = 1;
// Bump when the build pipeline changes, so old cache files are not reused.
constexpr std::uint64_t kBuildVersion = 2;
// Size of the node pool given to Detour's query. A search that uses it up ends with the best
// corridor found so far, which comes back as a partial path.
constexpr int kMaxQueryNodes = 4096;
// Polygons in one corridor. The arrays of this length live on the stack, in Single and FindPath.
constexpr int kMaxPathPolys = 1024;
// Corners in one path, the start and the end included.
constexpr int kMaxCorners = 256;
constexpr int kMaxVisited = 32;
// Goal points whose shared searches are kept (a few targets in one frame).
constexpr std::size_t kMaxGoalTrees = 4;
// Built meshes the memory cache holds before it drops the one unused for longest.
constexpr std::size_t kMemoryCacheEntries = 16;
// Eight characters without a terminating zero, so it is compared with memcmp and its sizeof is
// exactly what goes into the file.
constexpr char kFileMagic[8] = {'N', 'W', 'N', 'A', 'V', 'M', 'S', 'H'};
// 4096 x 4096 voxels is about a 600 x 600 unit scene at the default cell size.
constexpr long long kMaxGridCells = 4096LL * 4096LL;

// Running hash over raw bytes. The order of the calls matters, and numbers go in as they lie in
// memory, so two floats that compare equal but differ in bits (0 and -0) give different hashes;
// the cost is a rebuild, not a wrong mesh.
class Fnv1a {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ ^= p[i];
            hash_ *= 1099511628211ULL;
        }
    }
    void Float(float f) { Bytes(&f, sizeof f); }
    void Vec(Vec3 v) { Float(v.x); Float(v.y); Float(v.z); }
    // Counts are widened to 64 bits by this parameter, so the hash does not depend on the size of
    // size_t.
    void U64(std::uint64_t v) { Bytes(&v, sizeof v); }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ULL;
};

// Recast and Detour objects come from the libraries' own allocators, so each type has to go back
// through its matching free function; a plain delete would bypass them.
struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RecastDeleter>;

// One built Detour mesh, shared read-only by every NavMesh made from the same
// input (queries keep their own node pools).
struct BuiltMesh {
    RcPtr<dtNavMesh> mesh;
    int polygonCount = 0;

    // The cast to const picks Detour's public getTile; the non-const overload is private. The mesh
    // is built as a single tile, so index 0 is the whole of it.
    const dtMeshTile* Tile() const { return static_cast<const dtNavMesh&>(*mesh).getTile(0); }
    // The packed bytes the mesh was made from, still owned by its tile. DiskStore writes them out,
    // and DiskLoad feeds them back to MakeBuiltMesh.
    const unsigned char* Data() const { return Tile()->data; }
    int DataSize() const { return Tile()->dataSize; }
};

// Takes ownership of data (allocated with dtAlloc) in every case.
std::shared_ptr<const BuiltMesh> MakeBuiltMesh(unsigned char* data, int size, std::string& error) {
    // Until init succeeds the mesh does not own data, so both failure branches free it by hand.
    // After that DT_TILE_FREE_DATA makes the mesh free it when it is destroyed.
    RcPtr<dtNavMesh> mesh(dtAllocNavMesh());
    if (!mesh) {
        dtFree(data);
        error = "out of memory for the walk mesh";
        return nullptr;
    }
    if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        error = "Detour refused the walk-mesh data";
        return nullptr;
    }
    auto built = std::make_shared<BuiltMesh>();
    // Read before the mesh is moved into built, since the local pointer is null afterwards.
    built->polygonCount = static_cast<const dtNavMesh&>(*mesh).getTile(0)->header->polyCount;
    built->mesh = std::move(mesh);
    return built;
}

// Least-recently-used: the front is the newest. Game-loop thread only.
struct MemoryCache {
    std::list<std::pair<std::uint64_t, std::shared_ptr<const BuiltMesh>>> entries;
};
// A function-local static, created on first use, so it does not depend on the order in which
// global objects start up.
MemoryCache& Cache() {
    static MemoryCache cache;
    return cache;
}

// Walks the short list for the hash and, on a hit, moves the entry to the front so that it is the
// last to be evicted. splice relinks the node without copying it.
std::shared_ptr<const BuiltMesh> CacheFind(std::uint64_t hash) {
    auto& cache = Cache();
    for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it) {
        if (it->first == hash) {
            cache.entries.splice(cache.entries.begin(), cache.entries, it);
            return cache.entries.front().second;
        }
    }
    return nullptr;
}

void CacheStore(std::uint64_t hash, std::shared_ptr<const BuiltMesh> mesh) {
    auto& cache = Cache();
    // Drops an older entry for the same hash first, so a hash appears once at most and the size
    // counts distinct meshes. Evicting an entry does not break a NavMesh that uses it, because
    // each holds its own shared pointer.
    cache.entries.remove_if([hash](const auto& e) { return e.first == hash; });
    cache.entries.emplace_front(hash, std::move(mesh));
    while (cache.entries.size() > kMemoryCacheEntries) cache.entries.pop_back();
}

// Sixteen lower-case digits, filled from the right four bits at a time, with leading zeros kept so
// that all names have one length: 0x1f gives "000000000000001f".
std::string HashHex(std::uint64_t hash) {
    static const char* digits = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i) {
        s[static_cast<std::size_t>(i)] = digits[hash & 0xF];
        hash >>= 4;
    }
    return s;
}

std::filesystem::path CacheFile(const std::string& dir, std::uint64_t hash) {
    return std::filesystem::path(dir) / (HashHex(hash) + ".navmesh");
}

// File: magic, content hash, data size, Detour data. Anything that does not
// match is treated as a miss and rebuilt.
std::shared_ptr<const BuiltMesh> DiskLoad(const std::string& dir, std::uint64_t hash) {
    const auto path = CacheFile(dir, hash);
    std::error_code ec;
    // A missing file is the ordinary miss and stays silent; a file that is there but does not fit
    // is logged below. The error_code overload keeps file system errors from throwing.
    if (!std::filesystem::exists(path, ec)) return nullptr;
    std::ifstream in(path, std::ios::binary);
    char magic[sizeof kFileMagic] = {};
    std::uint64_t storedHash = 0;
    std::uint64_t size = 0;
    in.read(magic, sizeof magic);
    in.read(reinterpret_cast<char*>(&storedHash), sizeof storedHash);
    in.read(reinterpret_cast<char*>(&size), sizeof size);
    // The header is judged before the size is used. The stored hash catches a file that sits under
    // another mesh's name, and the limit of 2^30 bytes keeps a damaged size from asking for a huge
    // block and fits the casts to int below.
    if (!in || std::memcmp(magic, kFileMagic, sizeof magic) != 0 || storedHash != hash || size == 0 ||
        size > (1ULL << 30)) {
        Log("NavMesh: ignoring damaged cache file " + path.string());
        return nullptr;
    }
    // Allocated with dtAlloc because MakeBuiltMesh and Detour release it with dtFree.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(size), DT_ALLOC_PERM));
    if (!data) return nullptr;
    in.read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(size));
    // The stream fails when fewer than size bytes were left. The buffer is still ours here, unlike
    // after the call to MakeBuiltMesh, which frees it even when it fails.
    if (!in) {
        dtFree(data);
        Log("NavMesh: ignoring truncated cache file " + path.string());
        return nullptr;
    }
    std::string error;
    auto built = MakeBuiltMesh(data, static_cast<int>(size), error);
    if (!built) Log("NavMesh: ignoring cache file " + path.string() + ": " + error);
    return built;
}

// Stores the mesh for later runs. Failures are logged and otherwise ignored, since the caller
// already has the mesh in memory and loses only the time of the next build.
void DiskStore(const std::string& dir, std::uint64_t hash, const BuiltMesh& built) {
    std::error_code ec;
    // The result is not checked here: if the folder could not be made, opening the file fails and
    // the check after the writes reports it.
    std::filesystem::create_directories(dir, ec);
    const auto path = CacheFile(dir, hash);
    // Written beside and renamed, so a reader never sees half a file.
    // The name is the writer's own: two runs storing the same mesh never share one.
    const auto temp = path.string() + ".tmp" + std::to_string(std::random_device{}());
    {
        // The inner block ends the stream's life, and so flushes and closes the file, before the
        // rename below.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const std::uint64_t size = static_cast<std::uint64_t>(built.DataSize());
        out.write(kFileMagic, sizeof kFileMagic);
        out.write(reinterpret_cast<const char*>(&hash), sizeof hash);
        out.write(reinterpret_cast<const char*>(&size), sizeof size);
        out.write(reinterpret_cast<const char*>(built.Data()), static_cast<std::streamsize>(size));
        if (!out) {
            Log("NavMesh: could not write cache file " + temp);
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    // Replaces a file already stored under this hash. Both names lie in the same folder, so the
    // rename does not have to cross file systems.
    std::filesystem::rename(temp, path, ec);
    if (ec) Log("NavMesh: could not store cache file " + path.string() + ": " + ec.message());
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Returns the first setting out of range, or an empty string when they are fine. It runs before
// anything is computed, because later steps divide by cellSize and cellHeight and turn the
// quotients into ints. The isfinite tests are needed since comparisons with NaN are false and
// would let it through checks such as maxSlope < 0.
std::string ValidateSettings(const NavMeshSettings& s) {
    auto positive = [](float v) { return std::isfinite(v) && v > 0; };
    auto nonNegative = [](float v) { return std::isfinite(v) && v >= 0; };
    if (!positive(s.cellSize) || s.cellSize < 0.01f) return "cellSize must be at least 0.01";
    if (!positive(s.cellHeight) || s.cellHeight < 0.01f) return "cellHeight must be at least 0.01";
    if (!nonNegative(s.agentRadius)) return "agentRadius must be 0 or more";
    if (!positive(s.agentHeight)) return "agentHeight must be more than 0";
    if (!nonNegative(s.maxClimb)) return "maxClimb must be 0 or more";
    if (!std::isfinite(s.maxSlope) || s.maxSlope < 0 || s.maxSlope >= 90) return "maxSlope must be in [0, 90)";
    if (!nonNegative(s.minRegionArea) || !nonNegative(s.mergeRegionArea)) return "region areas must be 0 or more";
    if (!nonNegative(s.maxEdgeLength) || !nonNegative(s.maxEdgeError)) return "edge limits must be 0 or more";
    // Recast 1.5.1's detail builder crashes on large polygons without samples.
    if (!std::isfinite(s.detailSampleDistance) || s.detailSampleDistance < s.cellSize)
        return "detailSampleDistance must be at least cellSize";
    if (!nonNegative(s.detailSampleMaxError)) return "detailSampleMaxError must be 0 or more";
    if (!Finite(s.queryExtents) || s.queryExtents.x <= 0 || s.queryExtents.y <= 0 || s.queryExtents.z <= 0)
        return "queryExtents must be more than 0";
    // Recast stores voxel heights in a limited number of bits, so the agent's height in cells has
    // to fit in them as well.
    if (s.agentHeight / s.cellHeight > RC_SPAN_MAX_HEIGHT) return "agentHeight is too large for cellHeight";
    return {};
}

// Returns the first problem found, or an empty string. The later stages index vertices without
// checking, so an index out of range must stop here. Boxes of zero size are allowed, and vertices
// that no triangle uses do not count as geometry.
std::string ValidateInput(const NavMeshInput& in) {
    if (in.indices.size() % 3 != 0) return "index count " + std::to_string(in.indices.size()) + " is not a multiple of 3";
    for (std::size_t i = 0; i < in.vertices.size(); ++i) {
        if (!Finite(in.vertices[i])) return "vertex " + std::to_string(i) + " is not finite";
    }
    const int count = static_cast<int>(in.vertices.size());
    for (std::size_t i = 0; i < in.indices.size(); ++i) {
        if (in.indices[i] < 0 || in.indices[i] >= count)
            return "index " + std::to_string(i) + " (" + std::to_string(in.indices[i]) + ") is out of range";
    }
    for (std::size_t i = 0; i < in.boxes.size(); ++i) {
        const NavBox& b = in.boxes[i];
        if (!Finite(b.center) || !Finite(b.halfExtents) || !Finite(b.eulerDegrees))
            return "box " + std::to_string(i) + " is not finite";
        if (b.halfExtents.x < 0 || b.halfExtents.y < 0 || b.halfExtents.z < 0)
            return "box " + std::to_string(i) + " has a negative size";
    }
    if (in.indices.empty() && in.boxes.empty()) return "no geometry";
    return {};
}

struct BoxShape {
    // Turns box space into world space; inverse goes the other way and is what FillBox uses to
    // bring its vertical lines into the box.
    Quat rotation;
    Quat inverse;
    std::array<Vec3, 8> corners;
};

BoxShape ShapeOf(const NavBox& b) {
    BoxShape s;
    s.rotation = Quat::Euler(b.eulerDegrees);
    s.inverse = Quat::Inverse(s.rotation);
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary
        // 101) is +x, -y, +z. The face table in AppendBoxTriangles relies on this numbering.
        const Vec3 local{(i & 1) ? b.halfExtents.x : -b.halfExtents.x, (i & 2) ? b.halfExtents.y : -b.halfExtents.y,
                         (i & 4) ? b.halfExtents.z : -b.halfExtents.z};
        s.corners[static_cast<std::size_t>(i)] = b.center + s.rotation * local;
    }
    return s;
}

// Appends the box surface as triangles wound outward, so its top is walkable.
void AppendBoxTriangles(const NavBox& box, const BoxShape& shape, std::vector<float>& verts, std::vector<int>& tris) {
    // Each row holds the four corners of one side, which share one bit of their number, in ring
    // order. Cutting along the first and third corner therefore gives two triangles that cover the
    // side.
    static constexpr int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // Taken before the corners are added: the box's corner 0 becomes vertex base, so its indices
    // are right however many vertices came before.
    const int base = static_cast<int>(verts.size() / 3);
    for (const Vec3& c : shape.corners) {
        verts.push_back(c.x);
        verts.push_back(c.y);
        verts.push_back(c.z);
    }
    auto corner = [&](int i) { return shape.corners[static_cast<std::size_t>(i)]; };
    for (const auto& f : kFaces) {
        for (const auto& t : {std::array<int, 3>{f[0], f[1], f[2]}, std::array<int, 3>{f[0], f[2], f[3]}}) {
            const Vec3 a = corner(t[0]), b = corner(t[1]), c = corner(t[2]);
            // The normal is compared with the direction from the box's centre to the triangle.
            // When they point apart, the last two corners are swapped. Recast judges slope by the
            // normal's upward part, so a top face wound the wrong way would not count as a floor.
            const Vec3 n = Vec3::Cross(b - a, c - a);
            const Vec3 out = (a + b + c) / 3.0f - box.center;
            if (Vec3::Dot(n, out) >= 0) {
                tris.insert(tris.end(), {base + t[0], base + t[1], base + t[2]});
            } else {
                tris.insert(tris.end(), {base + t[0], base + t[2], base + t[1]});
            }
        }
    }
}

// Recast rasterises only surfaces, so a box would stay hollow: its floor
// inside would count as walkable under the box top. Fill every column whose
// centre lies in the box with solid, unwalkable voxels (its top face keeps the
// walkable mark when it merges).
bool FillBox(rcContext& ctx, rcHeightfield& hf, const NavBox& box, const BoxShape& shape, int mergeThreshold) {
    // The box's footprint in the ground plane, from its turned corners. It only limits which cells
    // are tried; the test against the box itself decides below.
    float minX = FLT_MAX, maxX = -FLT_MAX, minZ = FLT_MAX, maxZ = -FLT_MAX;
    for (const Vec3& c : shape.corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minZ = std::min(minZ, c.z);
        maxZ = std::max(maxZ, c.z);
    }
    // Clamped to the grid, so a box that reaches past it does not index outside the heightfield.
    const int x0 = std::max(0, static_cast<int>(std::floor((minX - hf.bmin[0]) / hf.cs)));
    const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((maxX - hf.bmin[0]) / hf.cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((minZ - hf.bmin[2]) / hf.cs)));
    const int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((maxZ - hf.bmin[2]) / hf.cs)));
    // The world's up direction seen from the box. For an unturned box it is (0, 1, 0), and the x
    // and z axes then take the parallel case below.
    const Vec3 up = shape.inverse * Vec3::Up();
    const float he[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    const float dir[3] = {up.x, up.y, up.z};
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            // Vertical line through the cell centre, in box space: p(t) = o + t * up, t = world y.
            const Vec3 world{hf.bmin[0] + (static_cast<float>(x) + 0.5f) * hf.cs, 0.0f,
                             hf.bmin[2] + (static_cast<float>(z) + 0.5f) * hf.cs};
            const Vec3 o = shape.inverse * (world - box.center);
            const float org[3] = {o.x, o.y, o.z};
            float tMin = -FLT_MAX, tMax = FLT_MAX;
            bool hit = true;
            // Cuts the vertical line against the three pairs of faces in turn, keeping the overlap
            // of the stretches: tMin is the highest entry, tMax the lowest exit. Once the overlap
            // is empty the line misses the box. A rotated up vector has length 1, so at least one
            // axis sets finite limits.
            for (int a = 0; a < 3 && hit; ++a) {
                // The line runs parallel to this pair of faces and dividing would blow up: it is
                // either between them for its whole length or misses the box.
                if (std::fabs(dir[a]) < 1e-6f) {
                    hit = std::fabs(org[a]) <= he[a];
                    continue;
                }
                float t0 = (-he[a] - org[a]) / dir[a];
                float t1 = (he[a] - org[a]) / dir[a];
                if (t0 > t1) std::swap(t0, t1);
                tMin = std::max(tMin, t0);
                tMax = std::min(tMax, t1);
                hit = tMin <= tMax;
            }
            if (!hit) continue;
            const float y0 = tMin - hf.bmin[1];
            const float y1 = tMax - hf.bmin[1];
            // Rounds outward to whole voxels. With the grid's bottom at 0 and ch 0.2, a box from
            // 0.5 to 1.5 fills voxels 2 to 8. Parts below or above the grid are clamped, and a
            // stretch that comes out empty is skipped next.
            const int s0 = std::clamp(static_cast<int>(std::floor(y0 / hf.ch)), 0, RC_SPAN_MAX_HEIGHT);
            const int s1 = std::clamp(static_cast<int>(std::ceil(y1 / hf.ch)), 0, RC_SPAN_MAX_HEIGHT);
            if (s1 <= s0) continue;
            // Merging joins this span with the ones the box's faces left in the column. The
            // walkable mark survives when the tops differ by no more than mergeThreshold, which is
            // why the faces are rasterised first.
            if (!rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(s0), static_cast<unsigned short>(s1),
                           RC_NULL_AREA, mergeThreshold)) {
                return false;
            }
        }
    }
    return true;
}

// The triangles to voxelise: the input's own and the boxes' faces (kept apart to fill the boxes' insides).
struct DetourGeometry {
    std::vector<float> verts;
    std::vector<int> tris;
    // One per box, in the order of input.boxes; Voxelise pairs the two by index.
    std::vector<BoxShape> shapes;
    int nverts = 0;
    int ntris = 0;
};

DetourGeometry GatherGeometry(const NavMeshInput& input) {
    DetourGeometry g;
    // Eight corners of three floats make 24 numbers per box.
    g.verts.reserve(input.vertices.size() * 3 + input.boxes.size() * 24);
    for (const Vec3& v : input.vertices) {
        g.verts.insert(g.verts.end(), {v.x, v.y, v.z});
    }
    // Copied unchanged, which is right only because the input's own vertices come first in verts;
    // the boxes' corners follow and their indices are shifted.
    g.tris.assign(input.indices.begin(), input.indices.end());
    g.shapes.reserve(input.boxes.size());
    for (const NavBox& b : input.boxes) {
        g.shapes.push_back(ShapeOf(b));
        AppendBoxTriangles(b, g.shapes.back(), g.verts, g.tris);
    }
    g.nverts = static_cast<int>(g.verts.size() / 3);
    g.ntris = static_cast<int>(g.tris.size() / 3);
    return g;
}

// The voxel grid's settings in cells, over the geometry's bounds; false (with the error) when it is too large.
bool ConfigFor(const NavMeshSettings& s, const DetourGeometry& g, rcConfig& cfg, std::string& error) {
    cfg = rcConfig{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // World units become cells, rounded to the cautious side: height and radius up, climb down.
    // With cells of 0.25 on both axes, an agent 1.8 high needs 8 cells of room, a radius of 0.4
    // takes 2 cells, and a climb of 0.4 allows 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
    cfg.maxSimplificationError = s.maxEdgeError / s.cellSize;
    // Areas are divided by the area of one cell: 2 square units at cellSize 0.25 are 32 cells.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (s.cellSize * s.cellSize));
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = s.detailSampleDistance;
    cfg.detailSampleMaxError = s.detailSampleMaxError;
    // There is at least one vertex here, since ValidateInput asks for triangles with valid indices
    // or for boxes.
    rcCalcBounds(g.verts.data(), g.nverts, cfg.bmin, cfg.bmax);
    // A margin so walls on the border are rasterised whole.
    for (int i = 0; i < 3; ++i) {
        cfg.bmin[i] -= s.cellSize;
        cfg.bmax[i] += s.cellSize;
    }
    // Headroom for an agent on the highest surface. It counts towards the height limit checked
    // below.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Multiplied as long long, so the product cannot overflow before it is compared.
    if (static_cast<long long>(cfg.width) * cfg.height > kMaxGridCells) {
        error = "scene of " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                " cells is too large; raise cellSize";
        return false;
    }
    if ((cfg.bmax[1] - cfg.bmin[1]) / cfg.ch > RC_SPAN_MAX_HEIGHT) {
        error = "scene is too tall for cellHeight; raise cellHeight";
        return false;
    }
    return true;
}

// The geometry voxelised, boxes filled, and what an agent cannot stand on filtered out.
RcPtr<rcHeightfield> Voxelise(rcContext& ctx, const rcConfig& cfg, const NavMeshInput& input, DetourGeometry& g,
                              std::string& error) {
    RcPtr<rcHeightfield> solid(rcAllocHeightfield());
    // The smart pointer frees the heightfield on each early return, and the stages after this one
    // work the same way.
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory for the voxel grid";
        return nullptr;
    }
    // One mark per triangle, set to walkable by the next call where the slope allows it. The
    // others are still rasterised, so walls and steep faces block the space they fill.
    std::vector<unsigned char> areas(static_cast<std::size_t>(g.ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), g.nverts, g.tris.data(), g.ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, g.verts.data(), g.nverts, g.tris.data(), areas.data(), g.ntris, *solid,
                              cfg.walkableClimb)) {
        error = "could not rasterise the triangles";
        return nullptr;
    }
    for (std::size_t i = 0; i < input.boxes.size(); ++i) {
        if (!FillBox(ctx, *solid, input.boxes[i], g.shapes[i], cfg.walkableClimb)) {
            error = "could not fill box " + std::to_string(i);
            return nullptr;
        }
    }
    // The order counts. The first filter can make spans walkable again when they lie within
    // climbing height above a walkable one, such as a kerb; the next two take away ledges and
    // places too low for the agent, and have to see that result.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    return solid;
}

// The walkable voxels as an eroded compact heightfield split into regions.
RcPtr<rcCompactHeightfield> Regions(rcContext& ctx, const rcConfig& cfg, const NavMeshSettings& s,
                                    RcPtr<rcHeightfield> solid, std::string& error) {
    RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        error = "could not build the compact heightfield";
        return nullptr;
    }
    // The voxel grid is no longer needed once it is compacted, and it can be large. The function
    // takes it by value so that it can be freed here, before the memory for the regions is asked
    // for.
    solid.reset();
    // Pulls the walkable area back from walls and edges by the agent's radius. Paths can then
    // treat the agent as a point: its centre may touch the mesh's border without its body entering
    // a wall.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        error = "could not erode the walkable area";
        return nullptr;
    }
    // Watershed regions grow from the distance field, so that is built first and a failure skips
    // the second call; the monotone split does not need one. The 0 is the border size: a single
    // tile has no neighbours to overlap.
    const bool regions = s.partition == NavPartition::Watershed
                             ? rcBuildDistanceField(&ctx, *chf) &&
                                   rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)
                             : rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    if (!regions) {
        error = "could not build regions";
        return nullptr;
    }
    return chf;
}

// The regions' outlines as polygons.
RcPtr<rcPolyMesh> Polygons(rcContext& ctx, const rcConfig& cfg, rcCompactHeightfield& chf, std::string& error) {
    RcPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        error = "could not build contours";
        return nullptr;
    }
    RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        error = "could not build polygons (too many vertices for one mesh?)";
        return nullptr;
    }
    // Recast reports success for an empty mesh, but nothing could be found on it, so it is turned
    // into an error with a hint here.
    if (pmesh->npolys == 0) {
        error = "no walkable surface (floors must face up, with room for the agent)";
        return nullptr;
    }
    return pmesh;
}

// The polygons (the walkable ones flagged for walking) and their detail packed into Detour's mesh.
std::shared_ptr<const BuiltMesh> Pack(const rcConfig& cfg, const NavMeshSettings& s, rcPolyMesh& pmesh,
                                      const rcPolyMeshDetail& dmesh, std::string& error) {
    // Polygons left without the flag fail the query filter and are never walked on. The area
    // number becomes 0, and it is what the filter's cost table is looked up by.
    for (int i = 0; i < pmesh.npolys; ++i) {
        if (pmesh.areas[i] == RC_WALKABLE_AREA) {
            pmesh.areas[i] = 0;
            pmesh.flags[i] = kWalkFlag;
        }
    }
    dtNavMeshCreateParams params{};
    params.verts = pmesh.verts;
    params.vertCount = pmesh.nverts;
    params.polys = pmesh.polys;
    params.polyAreas = pmesh.areas;
    params.polyFlags = pmesh.flags;
    params.polyCount = pmesh.npolys;
    params.nvp = pmesh.nvp;
    params.detailMeshes = dmesh.meshes;
    params.detailVerts = dmesh.verts;
    params.detailVertsCount = dmesh.nverts;
    params.detailTris = dmesh.tris;
    params.detailTriCount = dmesh.ntris;
    // These three are in world units, unlike the cell counts in cfg. NearestFast reads
    // walkableClimb back from the tile header as its step height.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, pmesh.bmin);
    rcVcopy(params.bmax, pmesh.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // A box tree in the tile, which spares Detour's nearest-polygon search from testing each
    // polygon.
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "Detour could not pack the mesh (more than 65535 vertices?)";
        return nullptr;
    }
    // dtCreateNavMeshData hands over memory from dtAlloc, and MakeBuiltMesh takes it over whether
    // or not it succeeds.
    return MakeBuiltMesh(data, size, error);
}

// Runs the build stages in order, each passing on what the next one needs; the first to fail sets
// error and ends the build. The compact heightfield stays alive past the polygons because the
// detail mesh samples its heights from it.
std::shared_ptr<const BuiltMesh> BuildDetour(const NavMeshInput& input, const NavMeshSettings& s, std::string& error) {
    DetourGeometry geometry = GatherGeometry(input);
    rcConfig cfg;
    if (!ConfigFor(s, geometry, cfg, error)) return nullptr;
    rcContext ctx(false);
    RcPtr<rcHeightfield> solid = Voxelise(ctx, cfg, input, geometry, error);
    if (!solid) return nullptr;
    RcPtr<rcCompactHeightfield> chf = Regions(ctx, cfg, s, std::move(solid), error);
    if (!chf) return nullptr;
    RcPtr<rcPolyMesh> pmesh = Polygons(ctx, cfg, *chf, error);
    if (!pmesh) return nullptr;
    RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        error = "could not build the detail mesh";
        return nullptr;
    }
    return Pack(cfg, s, *pmesh, *dmesh, error);
}

Vec3 ToVec(const float* f) { return {f[0], f[1], f[2]}; }

}  // namespace

// The crossings of the mesh: every link of a polygon to a neighbour is one
// crossing of their shared edge, from the link's polygon into the neighbour.
struct Crossings {
    // The arrays share one index, Detour's link index, so a polygon's link list leads straight to
    // its crossings. Slots that hold no crossing between ground polygons keep from at -1.
    std::vector<int> from;     // polygon index the crossing leaves
    std::vector<int> to;       // polygon index it enters
    std::vector<int> twin;     // the crossing of the same edge the other way; -1 if none
    std::vector<std::array<float, 3>> mid;  // midpoint of the edge
    std::vector<int> left, right;           // edge vertices, seen from the polygon left
};

// Every crossing's way to one goal point: a search outward from the goal over
// the crossings of the walk mesh, costed like Detour's (straight lines between
// edge midpoints, the last one to the goal point). Many walkers heading for the
// same point in a frame (a horde after the player) share it; each then only
// follows its chain of polygons and straightens it.
struct GoalTree {
    // The goal is identified by polygon and exact point together. A goal that moves even slightly
    // no longer matches and needs a tree of its own.
    dtPolyRef goalRef = 0;
    float goal[3] = {};
    // Per crossing: cost from its midpoint to the goal (FLT_MAX when the goal
    // cannot be reached that way), and the next crossing on (-1 into the goal).
    std::vector<float> cost;
    // Following it from a crossing lists the rest of the corridor in walking order. A crossing has
    // a single successor, so walkers that meet at one share the way from there on.
    std::vector<int> next;
    // Open entries of the search, the cheapest on top. Kept with the tree so that building it
    // again reuses the memory.
    std::vector<std::pair<float, int>> heap;
    // The goal point clamped into the goal polygon, where straight paths end.
    float end[3] = {};
    // Straightened rests: walkers whose first corner is the same vertex before
    // the same crossing walk the same corners from there (key: vertex, crossing).
    std::unordered_map<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>> rests;
    // The corner lists of the rests, one after another. A value in rests is where its list begins
    // and how many corners it has; the shared vertex itself is not in the list.
    std::vector<Vec3> restCorners;

    bool Matches(dtPolyRef ref, const float* p) const {
        return ref == goalRef && goal[0] == p[0] && goal[1] == p[1] && goal[2] == p[2];
    }
};

// Detour's default filter, whose members the library keeps to itself: flags
// in and out, and distance times the cost of the polygon's area.
bool Passes(const dtQueryFilter& f, const dtPoly* poly) {
    return (poly->flags & f.getIncludeFlags()) != 0 && (poly->flags & f.getExcludeFlags()) == 0;
}
// The length of a leg times the area cost of the polygon it crosses. The tree search, Corridor and
// CorridorLength go through this, so their numbers can be compared.
float Cost(const dtQueryFilter& f, const float* a, const float* b, const dtPoly* poly) {
    return dtVdist(a, b) * f.getAreaCost(poly->getArea());
}

struct NavMesh::Impl {
    // Declared before query, so the query is destroyed first, while the mesh it points to still
    // exists.
    std::shared_ptr<const BuiltMesh> built;
    RcPtr<dtNavMeshQuery> query;
    dtQueryFilter filter;
    NavMeshSettings settings;
    std::uint64_t hash = 0;

    // Shared searches, newest first; the mesh never changes, so a tree stays
    // right for as long as its goal point is asked for, and dies with the mesh.
    std::vector<GoalTree> trees;
    // Filled once by FindCrossings, on the first shared tree or the first corridor length. An
    // empty from list means it has not been done yet.
    Crossings crossings;  // filled with the first tree
    // A goal asked for once: the second query to it builds its tree.
    dtPolyRef onceRef = 0;
    float once[3] = {};
    // The last goal point looked up and its polygon: the player, asked for by
    // every zombie in a frame, is found on the mesh once.
    bool hasLastTarget = false;
    Vec3 lastTarget;
    dtPolyRef lastTargetRef = 0;
    float lastTargetPos[3] = {};
    NavQueryStats stats;

    dtPolyRef NearestTarget(Vec3 to, float* nearest) {
        // A failed lookup is remembered as well, as polygon 0, so a target off the mesh is not
        // searched for again and again. Callers have to test the polygon before they use the
        // point.
        if (!hasLastTarget || !(lastTarget == to)) {
            lastTargetRef = NearestFast(to, lastTargetPos);
            lastTarget = to;
            hasLastTarget = true;
        }
        std::memcpy(nearest, lastTargetPos, sizeof lastTargetPos);
        return lastTargetRef;
    }

    GoalTree* TreeFor(dtPolyRef goalRef, const float* goal);
    void FindCrossings();
    void BuildTree(GoalTree& tree) const;
    // The corridor from startRef to the tree's goal; false when the goal cannot
    // be reached from there (Detour then answers with its partial path).
    // The crossings from startRef to the tree's goal (none when it is the goal)
    // and their corridor length; false when the goal cannot be reached from
    // there (Detour then answers with its partial path).
    bool Corridor(const GoalTree& tree, dtPolyRef startRef, const float* startPos, int* xs, int& count,
                  float& length) const;
    // Detour's funnel (findStraightPath) over the crossings, reusing the rests.
    NavPath Pull(GoalTree& tree, dtPolyRef startRef, const float* startPos, const int* xs, int count) const;
    NavPath Straighten(const float* startPos, const float* endPos, const dtPolyRef* polys, int count,
                       bool partial) const;
    NavPath Single(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos);
    float CorridorLength(const float* startPos, const float* endPos, const dtPolyRef* polys, int count);

    // Nearest polygon to p within extents; 0 when there is none.
    dtPolyRef Nearest(Vec3 p, const float* extents, float* nearest) const {
        const float pos[3] = {p.x, p.y, p.z};
        dtPolyRef ref = 0;
        if (dtStatusFailed(query->findNearestPoly(pos, extents, &filter, &ref, nearest))) return 0;
        return ref;
    }
    dtPolyRef Nearest(Vec3 p, float* nearest) const {
        const float extents[3] = {settings.queryExtents.x, settings.queryExtents.y, settings.queryExtents.z};
        return Nearest(p, extents, nearest);
    }

    // Polygons by ground-plane cell, for finding the one a point stands in.
    struct PolyGrid {
        bool built = false;
        float originX = 0, originZ = 0, cell = 2;
        int nx = 0, nz = 0;
        // The polygons of cell c are cellItems from cellStart[c] up to, but not including,
        // cellStart[c + 1]. Cells are numbered z * nx + x, and a polygon is listed in each cell
        // its bounding rectangle touches.
        std::vector<std::uint32_t> cellStart, cellItems;
        std::vector<std::array<float, 4>> bounds;  // per polygon: lowest and highest y, then unused
    };
    // Filled on the first NearestFast call, from a const method, hence mutable. The mesh does not
    // change, so the grid never has to be rebuilt.
    mutable PolyGrid polyGrid;
    void BuildPolyGrid() const;
    // Nearest with the default extents. A point that stands inside exactly one
    // polygon within step height of it is on that polygon, which is Detour's
    // answer too; anything else (edges, floors above each other) asks Detour.
    dtPolyRef NearestFast(Vec3 p, float* nearest) const;
};

void NavMesh::Impl::BuildPolyGrid() const {
    PolyGrid& g = polyGrid;
    g.built = true;
    const dtMeshTile* tile = built->Tile();
    const int polyCount = tile->header->polyCount;
    const float* bmin = tile->header->bmin;
    const float* bmax = tile->header->bmax;
    g.originX = bmin[0];
    g.originZ = bmin[2];
    constexpr int kMaxCells = 128;  // per side
    // Cells are at least 2 units wide and grow with the mesh so that no side has more than about
    // 128. A mesh 600 units long gets cells of 4.6875 units, one of 10 x 5 units gets 5 x 3 cells
    // of 2.
    g.cell = std::max(2.0f, std::max(bmax[0] - bmin[0], bmax[2] - bmin[2]) / kMaxCells);
    g.nx = std::max(1, static_cast<int>(std::ceil((bmax[0] - bmin[0]) / g.cell)));
    g.nz = std::max(1, static_cast<int>(std::ceil((bmax[2] - bmin[2]) / g.cell)));
    g.bounds.assign(static_cast<std::size_t>(polyCount), {});
    // First and last cell in x, then in z. The starting value is an empty range, so a polygon
    // skipped below ends up in no cell.
    std::vector<std::array<int, 4>> spans(static_cast<std::size_t>(polyCount), {0, -1, 0, -1});
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(g.nx * g.nz) + 1, 0);
    for (int i = 0; i < polyCount; ++i) {
        const dtPoly& poly = tile->polys[i];
        if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount == 0) continue;
        float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
        for (int v = 0; v < poly.vertCount; ++v) {
            const float* q = &tile->verts[poly.verts[v] * 3];
            dtVmin(lo, q);
            dtVmax(hi, q);
        }
        // The detail surface may stray from the polygon's own vertices.
        const dtPolyDetail& detail = tile->detailMeshes[i];
        for (unsigned int v = 0; v < detail.vertCount; ++v) {
            const float* q = &tile->detailVerts[(detail.vertBase + v) * 3];
            lo[1] = std::min(lo[1], q[1]);
            hi[1] = std::max(hi[1], q[1]);
        }
        const auto ii = static_cast<std::size_t>(i);
        g.bounds[ii] = {lo[1], hi[1], 0, 0};
        auto cellOf = [&](float v, float origin, int n) {
            // The mesh's far edge falls exactly on cell n, which does not exist, and is counted in
            // the last cell.
            return std::clamp(static_cast<int>((v - origin) / g.cell), 0, n - 1);
        };
        spans[ii] = {cellOf(lo[0], g.originX, g.nx), cellOf(hi[0], g.originX, g.nx), cellOf(lo[2], g.originZ, g.nz),
                     cellOf(hi[2], g.originZ, g.nz)};
        for (int z = spans[ii][2]; z <= spans[ii][3]; ++z)
            for (int x = spans[ii][0]; x <= spans[ii][1]; ++x) ++counts[static_cast<std::size_t>(z * g.nx + x) + 1];
    }
    g.cellStart.assign(counts.size(), 0);
    for (std::size_t c = 1; c < counts.size(); ++c) g.cellStart[c] = g.cellStart[c - 1] + counts[c];
    g.cellItems.assign(g.cellStart.back(), 0);
    // The counts are used a second time, now as the number of items already written to each cell.
    std::fill(counts.begin(), counts.end(), 0);
    for (int i = 0; i < polyCount; ++i) {
        const auto& sp = spans[static_cast<std::size_t>(i)];
        for (int z = sp[2]; z <= sp[3]; ++z) {
            for (int x = sp[0]; x <= sp[1]; ++x) {
                const auto c = static_cast<std::size_t>(z * g.nx + x);
                g.cellItems[g.cellStart[c] + counts[c]++] = static_cast<std::uint32_t>(i);
            }
        }
    }
}

// Looks through the polygons listed for the point's cell and accepts an answer only when it is
// unambiguous. The other cases end in Nearest, so the shortcut saves time without having its own
// rule for picking between polygons.
dtPolyRef NavMesh::Impl::NearestFast(Vec3 p, float* nearest) const {
    if (!polyGrid.built) BuildPolyGrid();
    const PolyGrid& g = polyGrid;
    const dtMeshTile* tile = built->Tile();
    const int x = static_cast<int>(std::floor((p.x - g.originX) / g.cell));
    const int z = static_cast<int>(std::floor((p.z - g.originZ) / g.cell));
    // Outside the grid the point is over no polygon, but one may still lie within the search
    // extents, so the full search decides.
    if (x < 0 || z < 0 || x >= g.nx || z >= g.nz) return Nearest(p, nearest);
    const float pos[3] = {p.x, p.y, p.z};
    const float climb = tile->header->walkableClimb;
    const float reach = settings.queryExtents.y;
    int found = -1;
    const auto c = static_cast<std::size_t>(z * g.nx + x);
    for (std::uint32_t k = g.cellStart[c]; k < g.cellStart[c + 1]; ++k) {
        const std::uint32_t i = g.cellItems[k];
        const auto& b = g.bounds[i];
        // With a reach of 2 and the point at height 5, a polygon whose heights run from 7.5 to 8
        // is passed over.
        if (b[0] > p.y + reach || b[1] < p.y - reach) continue;  // not within Detour's search box
        const dtPoly& poly = tile->polys[i];
        float verts[DT_VERTS_PER_POLYGON * 3];
        for (int v = 0; v < poly.vertCount; ++v) dtVcopy(&verts[v * 3], &tile->verts[poly.verts[v] * 3]);
        // A polygon beside the point is never as near as the one it stands in.
        if (!dtPointInPolygon(pos, verts, poly.vertCount)) continue;
        // Right on an edge the two sides tie: Detour's to choose.
        float edgeDist[DT_VERTS_PER_POLYGON], edgeT[DT_VERTS_PER_POLYGON];
        dtDistancePtPolyEdgesSqr(pos, verts, poly.vertCount, edgeDist, edgeT);
        for (int v = 0; v < poly.vertCount; ++v) {
            // The distances are squared, so this means within 0.001 units of an edge.
            if (edgeDist[v] < 1e-6f) return Nearest(p, nearest);
        }
        if (found >= 0) return Nearest(p, nearest);  // over two polygons: floors above each other
        found = static_cast<int>(i);
    }
    if (found < 0) return Nearest(p, nearest);
    // With one tile, a polygon's reference is the tile's base reference combined with the
    // polygon's index.
    const dtPolyRef ref = built->mesh->getPolyRefBase(tile) | static_cast<dtPolyRef>(found);
    if (!Passes(filter, &tile->polys[found])) return Nearest(p, nearest);
    bool over = false;
    // The stored bounds are only a rough height range. This asks for the real surface height under
    // the point, and a surface more than one step above or below leaves the choice to the full
    // search.
    if (dtStatusFailed(query->closestPointOnPoly(ref, pos, nearest, &over)) || !over ||
        std::fabs(nearest[1] - p.y) > climb) {
        return Nearest(p, nearest);
    }
    return ref;
}

// Sums the straight legs: corners (0,0,0), (3,0,0) and (3,0,4) give 7. Fewer than two corners give
// 0.
float NavPath::Length() const {
    float length = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) length += Vec3::Distance(corners[i - 1], corners[i]);
    return length;
}

const char* ToString(NavPathStatus status) {
    switch (status) {
        case NavPathStatus::Complete: return "Complete";
        case NavPathStatus::Partial: return "Partial";
        case NavPathStatus::Invalid: return "Invalid";
    }
    return "Invalid";
}

// These members are defined here because destroying or moving the pointer to Impl needs the whole
// struct, which is declared above.
NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

// The key of both caches. A new setting that changes the mesh has to be added to the list below,
// or a mesh built with the old value would be handed out for the new one.
std::uint64_t NavMesh::ContentHash(const NavMeshInput& input, const NavMeshSettings& s) {
    Fnv1a h;
    h.U64(kBuildVersion);
    h.U64(static_cast<std::uint64_t>(DT_NAVMESH_VERSION));
    for (float f : {s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope, s.cellSize, s.cellHeight, s.minRegionArea,
                    s.mergeRegionArea, s.maxEdgeLength, s.maxEdgeError, s.detailSampleDistance, s.detailSampleMaxError}) {
        h.Float(f);
    }
    h.U64(static_cast<std::uint64_t>(s.partition));
    // queryExtents is left out: it changes queries, not the mesh.
    h.U64(input.vertices.size());
    for (const Vec3& v : input.vertices) h.Vec(v);
    h.U64(input.indices.size());
    h.Bytes(input.indices.data(), input.indices.size() * sizeof(int));
    h.U64(input.boxes.size());
    for (const NavBox& b : input.boxes) {
        h.Vec(b.center);
        h.Vec(b.halfExtents);
        h.Vec(b.eulerDegrees);
    }
    return h.Value();
}

// Walk meshes in use keep working, as they share ownership of their built mesh.
void NavMesh::ClearMemoryCache() {
    auto& cache = Cache();
    cache.entries.clear();
}

std::size_t NavMesh::MemoryCacheSize() {
    auto& cache = Cache();
    return cache.entries.size();
}

NavMeshBuildResult NavMesh::Build(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                                  const NavMeshSettings& settings, const NavMeshCacheOptions& cache) {
    // Copies the triangles into an input without boxes, so the geometry is treated as bare
    // surfaces and nothing gets filled.
    NavMeshInput input;
    input.vertices = vertices;
    input.indices = indices;
    return Build(input, settings, cache);
}

NavMeshBuildResult NavMesh::Build(const NavMeshInput& input, const NavMeshSettings& settings,
                                  const NavMeshCacheOptions& cache) {
    const auto start = std::chrono::steady_clock::now();
    NavMeshBuildResult result;
    // Every way out goes through here, so the time is set and a failure is logged in one place. It
    // moves result away, so nothing may use result after it.
    auto finish = [&]() {
        result.milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!result.error.empty()) Log("NavMesh: build failed: " + result.error);
        return std::move(result);
    };
    if (std::string e = ValidateSettings(settings); !e.empty()) {
        result.error = "bad settings: " + e;
        return finish();
    }
    if (std::string e = ValidateInput(input); !e.empty()) {
        result.error = "bad geometry: " + e;
        return finish();
    }
    // Hashed only after the checks, so a rejected input has no content hash and never reaches a
    // cache.
    result.contentHash = ContentHash(input, settings);

    std::shared_ptr<const BuiltMesh> built;
    if (cache.useMemoryCache) built = CacheFind(result.contentHash);
    if (!built && !cache.cacheDir.empty()) {
        built = DiskLoad(cache.cacheDir, result.contentHash);
        // A mesh found on disk is put into the memory cache too, and the next build of the same
        // input skips the file.
        if (built && cache.useMemoryCache) CacheStore(result.contentHash, built);
    }
    // Set before the build below fills built, which would otherwise look like a cache hit.
    result.fromCache = built != nullptr;
    if (!built) {
        built = BuildDetour(input, settings, result.error);
        if (!built) return finish();
        if (cache.useMemoryCache) CacheStore(result.contentHash, built);
        if (!cache.cacheDir.empty()) DiskStore(cache.cacheDir, result.contentHash, *built);
    }

    auto impl = std::make_unique<Impl>();
    impl->built = std::move(built);
    // The settings of this call, not those the cached mesh was built with. They may differ in
    // queryExtents, which the hash leaves out.
    impl->settings = settings;
    impl->hash = result.contentHash;
    // Matches the flag set in Pack: a polygon needs it to be found or crossed.
    impl->filter.setIncludeFlags(kWalkFlag);
    impl->filter.setExcludeFlags(0);
    impl->query.reset(dtAllocNavMeshQuery());
    if (!impl->query || dtStatusFailed(impl->query->init(impl->built->mesh.get(), kMaxQueryNodes))) {
        result.error = "could not create the path query";
        return finish();
    }
    result.mesh.reset(new NavMesh(std::move(impl)));
    return finish();
}

// Turns a corridor of polygons into the corners of the shortest way through it, the first being
// the start on the mesh. If Detour fails, the path returned has no corners.
NavPath NavMesh::Impl::Straighten(const float* startPos, const float* endPos, const dtPolyRef* polys, int count,
                                  bool partial) const {
    NavPath path;
    float goal[3] = {endPos[0], endPos[1], endPos[2]};
    if (partial) {
        // Detour stops on the polygon nearest the goal; end on its closest point.
        query->closestPointOnPoly(polys[count - 1], endPos, goal, nullptr);
    }
    float corners[kMaxCorners * 3];
    int cornerCount = 0;
    // Option 0 asks for corners only, with no extra points where the path crosses polygon edges.
    if (dtStatusFailed(query->findStraightPath(startPos, goal, polys, count, corners, nullptr, nullptr, &cornerCount,
                                               kMaxCorners, 0)) ||
        cornerCount == 0) {
        return path;
    }
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    path.corners.reserve(static_cast<std::size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i) path.corners.push_back(ToVec(corners + 3 * i));
    return path;
}

// Measures a corridor as the shared trees do, from edge midpoint to edge midpoint. Legs of 2, 3
// and 1 units at area cost 1 give 6. The straightened path cuts across the midpoints, so its
// Length is a different number.
float NavMesh::Impl::CorridorLength(const float* startPos, const float* endPos, const dtPolyRef* polys,
                                    int count) {
    if (crossings.from.empty()) FindCrossings();
    const dtNavMesh& mesh = *built->mesh;
    const dtMeshTile* tile = built->Tile();
    const float* at = startPos;
    float length = 0;
    for (int i = 0; i + 1 < count; ++i) {
        const dtPoly& poly = tile->polys[mesh.decodePolyIdPoly(polys[i])];
        const int to = static_cast<int>(mesh.decodePolyIdPoly(polys[i + 1]));
        // Looks for the link that leads into the corridor's next polygon; the first one found
        // supplies the midpoint.
        for (unsigned int k = poly.firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
            if (crossings.to[k] != to) continue;
            length += Cost(filter, at, crossings.mid[k].data(), &poly);
            at = crossings.mid[k].data();
            break;
        }
    }
    return length + dtVdist(at, endPos);
}

NavPath NavMesh::Impl::Single(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos) {
    dtPolyRef polys[kMaxPathPolys];
    int polyCount = 0;
    const dtStatus status = query->findPath(startRef, endRef, startPos, endPos, &filter, polys, &polyCount, kMaxPathPolys);
    if (dtStatusFailed(status) || polyCount == 0) return {};
    // Two signs of a partial path: Detour says so, or the corridor ends short of the goal's
    // polygon, which also covers one with more polygons than the array holds.
    const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[polyCount - 1] != endRef;
    NavPath path = Straighten(startPos, endPos, polys, polyCount, partial);
    if (!partial) path.corridorLength = CorridorLength(startPos, endPos, polys, polyCount);
    return path;
}

void NavMesh::Impl::FindCrossings() {
    const dtNavMesh& mesh = *built->mesh;
    const dtMeshTile* tile = built->Tile();
    const int polyCount = tile->header->polyCount;
    // Sized by the tile's link capacity, since a link index can be anything below it.
    const auto links = static_cast<std::size_t>(tile->header->maxLinkCount);
    Crossings& c = crossings;
    c.from.assign(links, -1);
    c.to.assign(links, -1);
    c.twin.assign(links, -1);
    c.mid.assign(links, {});
    c.left.assign(links, 0);
    c.right.assign(links, 0);
    for (int p = 0; p < polyCount; ++p) {
        const dtPoly& poly = tile->polys[p];
        if (poly.getType() != DT_POLYTYPE_GROUND) continue;
        for (unsigned int k = poly.firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
            const dtLink& link = tile->links[k];
            const int n = link.ref ? static_cast<int>(mesh.decodePolyIdPoly(link.ref)) : -1;
            if (n < 0 || n >= polyCount || tile->polys[n].getType() != DT_POLYTYPE_GROUND) continue;
            // A link's edge runs from vertex number edge to the next one, and the last edge wraps
            // round to vertex 0.
            const int va = poly.verts[link.edge], vb = poly.verts[(link.edge + 1) % poly.vertCount];
            const float* a = &tile->verts[va * 3];
            const float* b = &tile->verts[vb * 3];
            c.from[k] = p;
            c.to[k] = n;
            c.left[k] = va;
            c.right[k] = vb;
            c.mid[k] = {(a[0] + b[0]) * 0.5f, (a[1] + b[1]) * 0.5f, (a[2] + b[2]) * 0.5f};
        }
    }
    // The twin leaves the neighbour over the same edge: the same two vertices.
    for (int p = 0; p < polyCount; ++p) {
        // A second pass, because a twin may belong to a polygon the first pass had not reached
        // yet. Seen from the other side left and right change places: a crossing from polygon 2 to
        // 3 over vertices 7 and 9 has as its twin the one from 3 to 2 over 9 and 7.
        for (unsigned int k = tile->polys[p].firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
            if (c.from[k] < 0) continue;
            const dtPoly& n = tile->polys[c.to[k]];
            for (unsigned int j = n.firstLink; j != DT_NULL_LINK; j = tile->links[j].next) {
                if (c.to[j] == p && c.left[j] == c.right[k] && c.right[j] == c.left[k]) c.twin[k] = static_cast<int>(j);
            }
        }
    }
}

// Dijkstra's search run backwards from the goal. It settles crossings instead of polygons, so a
// cost is tied to the edge a walker comes through. Needs goalRef and goal set and the crossings
// found.
void NavMesh::Impl::BuildTree(GoalTree& tree) const {
    const dtNavMesh& mesh = *built->mesh;
    const dtMeshTile* tile = built->Tile();
    const Crossings& c = crossings;
    tree.cost.assign(c.from.size(), FLT_MAX);
    tree.next.assign(c.from.size(), -1);
    auto& heap = tree.heap;
    heap.clear();
    const auto later = [](const std::pair<float, int>& x, const std::pair<float, int>& y) { return x.first > y.first; };
    // Into the goal: from the edge to the goal point.
    const int goal = static_cast<int>(mesh.decodePolyIdPoly(tree.goalRef));
    const dtPoly& goalPoly = tile->polys[goal];
    for (unsigned int k = goalPoly.firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
        // Links list the ways out of a polygon; the twin is the way in, which is what a search
        // from the goal needs.
        const int in = c.twin[k];
        if (in < 0 || !Passes(filter, &tile->polys[c.from[static_cast<std::size_t>(in)]])) continue;
        const auto ii = static_cast<std::size_t>(in);
        tree.cost[ii] = Cost(filter, c.mid[ii].data(), tree.goal, &goalPoly);
        heap.emplace_back(tree.cost[ii], in);
    }
    std::make_heap(heap.begin(), heap.end(), later);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), later);
        const auto [cost, x] = heap.back();
        heap.pop_back();
        const auto xi = static_cast<std::size_t>(x);
        // A cheaper way does not remove the old entry from the heap. If a crossing entered at 6 is
        // later lowered to 5, the entry with 5 is handled first and the one with 6 is dropped
        // here.
        if (cost > tree.cost[xi]) continue;  // a stale entry
        // Crossings into x's polygon, then on through x.
        const int p = c.from[xi];
        const dtPoly* poly = &tile->polys[p];
        for (unsigned int k = poly->firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
            const int in = c.twin[k];
            // Leaves out the edge x itself leaves by: coming in over it only to go straight back
            // is never shorter.
            if (in < 0 || static_cast<int>(k) == x) continue;
            const auto ii = static_cast<std::size_t>(in);
            const int before = c.from[ii];
            // A crossing that leaves the goal's polygon is not extended, since a walker there has
            // already arrived in it.
            if (before == goal || !Passes(filter, &tile->polys[before])) continue;
            // With cost 3 left from x's midpoint and 2 units between the midpoints at area cost 1,
            // the way through x costs 5.
            const float through = cost + Cost(filter, c.mid[ii].data(), c.mid[xi].data(), poly);
            if (through >= tree.cost[ii]) continue;
            tree.cost[ii] = through;
            tree.next[ii] = x;
            heap.emplace_back(through, in);
            std::push_heap(heap.begin(), heap.end(), later);
        }
    }
}

// Returns the tree for a goal, or null while the goal is new. The pointer is good until the next
// call, which may reorder the trees or overwrite the oldest.
GoalTree* NavMesh::Impl::TreeFor(dtPolyRef goalRef, const float* goal) {
    for (std::size_t i = 0; i < trees.size(); ++i) {
        if (!trees[i].Matches(goalRef, goal)) continue;
        // Brings the tree to the front and shifts the newer ones back by one: a, b, c with c asked
        // for becomes c, a, b.
        if (i != 0) std::rotate(trees.begin(), trees.begin() + static_cast<long>(i), trees.begin() + static_cast<long>(i) + 1);
        return &trees.front();
    }
    // A single slot remembers the last goal without a tree. Goal A asked for twice in a row gets a
    // tree the second time, while A, B, A, B displace each other and are searched singly.
    if (onceRef != goalRef || std::memcmp(once, goal, sizeof once) != 0) {
        onceRef = goalRef;
        std::memcpy(once, goal, sizeof once);
        return nullptr;  // one walker alone is cheaper asked for by itself
    }
    if (crossings.from.empty()) FindCrossings();
    if (trees.size() < kMaxGoalTrees) trees.emplace(trees.begin());
    else std::rotate(trees.begin(), trees.end() - 1, trees.end());
    GoalTree& tree = trees.front();
    tree.goalRef = goalRef;
    std::memcpy(tree.goal, goal, sizeof tree.goal);
    BuildTree(tree);
    // Leaves a goal inside its polygon where it is and moves one outside to the border, as Detour
    // does for the end of a straight path.
    query->closestPointOnPolyBoundary(goalRef, goal, tree.end);
    // The rests of a reused tree lead to its former goal and must not be found for the new one.
    tree.rests.clear();
    tree.restCorners.clear();
    ++stats.sharedSearches;
    return &tree;
}

// Picks the first crossing for this walker and follows the tree's chain to the goal, writing the
// crossings to xs, which needs room for kMaxPathPolys - 1 entries. On false the outputs may be
// half filled and the caller falls back to a single search.
bool NavMesh::Impl::Corridor(const GoalTree& tree, dtPolyRef startRef, const float* startPos, int* xs, int& count,
                             float& length) const {
    const dtNavMesh& mesh = *built->mesh;
    const dtMeshTile* tile = built->Tile();
    const int start = static_cast<int>(mesh.decodePolyIdPoly(startRef));
    if (start < 0 || start >= tile->header->polyCount) return false;
    count = 0;
    if (startRef == tree.goalRef) {
        length = dtVdist(startPos, tree.goal);
        return true;
    }
    // The first crossing depends on where in its polygon the walker stands.
    const dtPoly* sPoly = &tile->polys[start];
    int first = -1;
    float best = FLT_MAX;
    for (unsigned int k = sPoly->firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
        const float rest = tree.cost[k];
        if (rest == FLT_MAX) continue;
        // The tree knows the costs from the midpoints on; the leg from the walker to the midpoint
        // is added here. Leaving by an edge 1 unit away with 9 to go (10) loses to one 4 units
        // away with 5 to go (9).
        const float cost = Cost(filter, startPos, crossings.mid[k].data(), sPoly) + rest;
        if (cost < best) {
            best = cost;
            first = static_cast<int>(k);
        }
    }
    if (first < 0) return false;  // the goal cannot be reached from here
    for (int x = first; x >= 0; x = tree.next[static_cast<std::size_t>(x)]) {
        // Longer than Detour walks: let it cut the path short.
        if (count == kMaxPathPolys - 1) return false;
        xs[count++] = x;
    }
    length = best;
    const int last = crossings.to[static_cast<std::size_t>(xs[count - 1])];
    return (mesh.getPolyRefBase(tile) | static_cast<dtPolyRef>(last)) == tree.goalRef;
}

// The funnel holds an apex and a left and right side, and narrows as it moves over the crossings.
// When one side would pass over the other, the vertex of the side that was passed becomes a corner
// and the new apex, and the walk resumes after it. An empty xs gives a path straight from start to
// end.
NavPath NavMesh::Impl::Pull(GoalTree& tree, dtPolyRef startRef, const float* startPos, const int* xs, int count) const {
    NavPath path;
    float start[3];
    if (dtStatusFailed(query->closestPointOnPolyBoundary(startRef, startPos, start))) return path;
    const float* verts = built->Tile()->verts;
    std::vector<Vec3>& out = path.corners;
    out.reserve(8);
    auto append = [&](const float* p) {
        const Vec3 v = ToVec(p);
        if (!out.empty()) {
            const float last[3] = {out.back().x, out.back().y, out.back().z};
            // Drops a corner equal to the one before it, as happens when the start or the goal
            // lies on a corner.
            if (dtVequal(last, p)) return;
        }
        if (out.size() < static_cast<std::size_t>(kMaxCorners)) out.push_back(v);
    };
    append(start);
    // The rest this walker fills in for the next ones: its key and where it begins in `out`.
    std::uint64_t restKey = 0;
    std::size_t restFrom = 0;
    bool keyed = false;
    auto portal = [&](int i, float* left, float* right, int& leftVert, int& rightVert) {
        if (i < count) {
            const auto x = static_cast<std::size_t>(xs[i]);
            leftVert = crossings.left[x];
            rightVert = crossings.right[x];
            dtVcopy(left, &verts[leftVert * 3]);
            dtVcopy(right, &verts[rightVert * 3]);
        } else {
            // One step past the last crossing stands the goal, as an opening of no width. It has
            // no vertex, so the ids are -1.
            leftVert = rightVert = -1;
            dtVcopy(left, tree.end);
            dtVcopy(right, tree.end);
        }
    };
    if (count > 0) {
        float apex[3], portalLeft[3], portalRight[3];
        dtVcopy(apex, start);
        dtVcopy(portalLeft, apex);
        dtVcopy(portalRight, apex);
        int apexIndex = 0, leftIndex = 0, rightIndex = 0;
        int leftVertOf = -1, rightVertOf = -1;  // vertex ids of the funnel sides
        // A new apex: the first one after the start names a rest that may be known.
        auto corner = [&](int vert, int index) -> bool {
            append(apex);
            // A corner without a vertex id is the goal point and names no rest. Once one rest is
            // being recorded, later corners neither look one up nor begin another.
            if (keyed || vert < 0) return false;
            // The chain from a crossing onward is fixed by the tree, so the vertex and the next
            // crossing together decide the remaining corners, wherever the walker came from.
            const int after = index + 1 < count ? xs[index + 1] : -1;
            // Vertex in the upper 32 bits, crossing in the lower. The casts to 32 bits keep a
            // crossing of -1 from spreading its sign into the vertex's half.
            restKey = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(vert)) << 32) |
                      static_cast<std::uint32_t>(after);
            if (auto it = tree.rests.find(restKey); it != tree.rests.end()) {
                for (std::uint32_t j = 0; j < it->second.second; ++j) {
                    if (out.size() < static_cast<std::size_t>(kMaxCorners)) out.push_back(tree.restCorners[it->second.first + j]);
                }
                return true;
            }
            keyed = true;
            // Recorded after the apex was appended, so the stored rest begins with the corner that
            // follows it.
            restFrom = out.size();
            return false;
        };
        // Runs to count inclusive, so that the goal's opening closes the funnel.
        for (int i = 0; i <= count; ++i) {
            float left[3], right[3];
            int leftVert = -1, rightVert = -1;
            portal(i, left, right, leftVert, rightVert);
            if (i == 0) {
                // Starting right on the first portal: go on to the next.
                float t;
                if (dtDistancePtSegSqr2D(apex, left, right, t) < dtSqr(0.001f)) continue;
            }
            if (dtTriArea2D(apex, portalRight, right) <= 0.0f) {
                // The right side may move in while the funnel is still fresh at the apex or the
                // new point stays on its own side of the left; otherwise the left vertex is a
                // corner.
                if (dtVequal(apex, portalRight) || dtTriArea2D(apex, portalLeft, right) > 0.0f) {
                    dtVcopy(portalRight, right);
                    rightVertOf = rightVert;
                    rightIndex = i;
                } else {
                    dtVcopy(apex, portalLeft);
                    apexIndex = leftIndex;
                    const int vert = leftVertOf;
                    if (corner(vert, apexIndex)) return path.status = NavPathStatus::Complete, path;
                    dtVcopy(portalLeft, apex);
                    dtVcopy(portalRight, apex);
                    leftVertOf = rightVertOf = vert;
                    leftIndex = rightIndex = apexIndex;
                    // The loop's own increment then continues with the crossing after the new
                    // apex. Crossings already looked at are seen again from there, because the
                    // funnel has been reset to a point.
                    i = apexIndex;
                    continue;
                }
            }
            // The same test mirrored for the left side.
            if (dtTriArea2D(apex, portalLeft, left) >= 0.0f) {
                if (dtVequal(apex, portalLeft) || dtTriArea2D(apex, portalRight, left) < 0.0f) {
                    dtVcopy(portalLeft, left);
                    leftVertOf = leftVert;
                    leftIndex = i;
                } else {
                    dtVcopy(apex, portalRight);
                    apexIndex = rightIndex;
                    const int vert = rightVertOf;
                    if (corner(vert, apexIndex)) return path.status = NavPathStatus::Complete, path;
                    dtVcopy(portalLeft, apex);
                    dtVcopy(portalRight, apex);
                    leftVertOf = rightVertOf = vert;
                    leftIndex = rightIndex = apexIndex;
                    i = apexIndex;
                    continue;
                }
            }
        }
    }
    append(tree.end);
    // A list that reached kMaxCorners may have been cut short, so it is not kept for other
    // walkers.
    if (keyed && out.size() < static_cast<std::size_t>(kMaxCorners)) {
        const auto from = static_cast<std::uint32_t>(tree.restCorners.size());
        tree.restCorners.insert(tree.restCorners.end(), out.begin() + static_cast<long>(restFrom), out.end());
        tree.rests.emplace(restKey, std::make_pair(from, static_cast<std::uint32_t>(out.size() - restFrom)));
    }
    path.status = NavPathStatus::Complete;
    return path;
}

// Shared searches come first and the single one is the fallback: for a goal seen for the first
// time, a corridor too long for the array, or a goal the tree cannot reach, where Detour supplies
// a partial path. Points that are not finite or have no polygon near them give an empty path and
// count in neither statistic.
NavPath NavMesh::FindPath(Vec3 from, Vec3 to) const {
    if (!Finite(from) || !Finite(to)) return {};
    float startPos[3], endPos[3];
    const dtPolyRef startRef = impl_->NearestFast(from, startPos);
    const dtPolyRef endRef = impl_->NearestTarget(to, endPos);
    if (startRef == 0 || endRef == 0) return {};
    if (GoalTree* tree = impl_->TreeFor(endRef, endPos)) {
        int xs[kMaxPathPolys];
        int count = 0;
        float length = 0;
        if (impl_->Corridor(*tree, startRef, startPos, xs, count, length)) {
            ++impl_->stats.sharedAnswers;
            NavPath path = impl_->Pull(*tree, startRef, startPos, xs, count);
            path.corridorLength = length;
            return path;
        }
    }
    ++impl_->stats.singleSearches;
    return impl_->Single(startRef, endRef, startPos, endPos);
}

// Goes straight to Detour with the full nearest-polygon search for both points, leaving the trees,
// the remembered goals and the statistics alone.
NavPath NavMesh::FindPathAlone(Vec3 from, Vec3 to) const {
    if (!Finite(from) || !Finite(to)) return {};
    float startPos[3], endPos[3];
    const dtPolyRef startRef = impl_->Nearest(from, startPos);
    const dtPolyRef endRef = impl_->Nearest(to, endPos);
    if (startRef == 0 || endRef == 0) return {};
    return impl_->Single(startRef, endRef, startPos, endPos);
}

const NavQueryStats& NavMesh::QueryStats() const { return impl_->stats; }

std::optional<Vec3> NavMesh::SamplePosition(Vec3 p, float maxDistance) const {
    if (!Finite(p) || !std::isfinite(maxDistance) || maxDistance <= 0) return std::nullopt;
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    float nearest[3];
    if (impl_->Nearest(p, extents, nearest) == 0) return std::nullopt;
    const Vec3 hit = ToVec(nearest);
    // Detour searches a box, whose corners are farther away than maxDistance. With 1 as the limit,
    // a hit at offset (0.9, 0, 0.9) is about 1.27 away and is refused.
    if (Vec3::Distance(hit, p) > maxDistance) return std::nullopt;
    return hit;
}

// Moves towards `to` and slides along the mesh's border where it is in the way. Whatever fails,
// the position comes back unchanged, so the caller can use the result without a check.
Vec3 NavMesh::MoveAlongSurface(Vec3 from, Vec3 to) const {
    if (!Finite(from) || !Finite(to)) return from;
    float startPos[3];
    const dtPolyRef startRef = impl_->NearestFast(from, startPos);
    if (startRef == 0) return from;
    const float endPos[3] = {to.x, to.y, to.z};
    float result[3];
    dtPolyRef visited[kMaxVisited];
    int visitedCount = 0;
    if (dtStatusFailed(impl_->query->moveAlongSurface(startRef, startPos, endPos, &impl_->filter, result, visited,
                                                      &visitedCount, kMaxVisited)) ||
        visitedCount == 0) {
        return from;
    }
    float height = result[1];
    // The move yields a point whose height need not lie on the detailed surface, so the height is
    // read from the last polygon visited. If that fails, the move's own height stays.
    if (dtStatusSucceed(impl_->query->getPolyHeight(visited[visitedCount - 1], result, &height))) result[1] = height;
    return ToVec(result);
}

// Casts a ray over the mesh from the polygon nearest to `from`. It runs in the ground plane, so
// the height of `to` plays no part.
bool NavMesh::IsStraightWalkable(Vec3 from, Vec3 to) const {
    if (!Finite(from) || !Finite(to)) return false;
    float startPos[3];
    const dtPolyRef startRef = impl_->Nearest(from, startPos);
    if (startRef == 0) return false;
    const float endPos[3] = {to.x, to.y, to.z};
    float t = 0;
    float normal[3];
    dtPolyRef polys[kMaxVisited];
    int polyCount = 0;
    if (dtStatusFailed(impl_->query->raycast(startRef, startPos, endPos, &impl_->filter, &t, normal, polys, &polyCount,
                                             kMaxVisited))) {
        return false;
    }
    // Detour leaves the hit parameter at FLT_MAX when the ray reaches its end without meeting a
    // border; a wall halfway would give 0.5.
    return t == FLT_MAX;
}

int NavMesh::PolygonCount() const { return impl_->built->polygonCount; }
const NavMeshSettings& NavMesh::Settings() const { return impl_->settings; }
std::uint64_t NavMesh::Hash() const { return impl_->hash; }

}  // namespace nw
