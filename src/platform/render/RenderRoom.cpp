/*
 * Turns the active RenderRoom components into the world-space rooms and portals that culling works
 * on. Rooms are boxed first, because each opening is then matched against the whole list to find
 * what lies beyond it. Openings flagged as doors are also tested against the supplied door leaves.
 * Nothing is kept between calls, so moved rooms and doors are picked up by calling it again.
 */
#include "platform/render/RenderRoom.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace nw {

namespace {

struct Box {
    // Starts inside out, so the first point added sets both corners.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    void Add(Vec3 p) {
        lo = Vec3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
};

bool Holds(const CellRoom& r, Vec3 p) {
    return p.x >= r.lo.x && p.x <= r.hi.x && p.y >= r.lo.y && p.y <= r.hi.y && p.z >= r.lo.z && p.z <= r.hi.z;
}

float Volume(const CellRoom& r) { return (r.hi.x - r.lo.x) * (r.hi.y - r.lo.y) * (r.hi.z - r.lo.z); }

// The smallest room holding the point, other than `except`; -1 for outside.
int RoomAt(const std::vector<CellRoom>& rooms, Vec3 p, int except) {
    int best = -1;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        // A probe just past a wall can still lie in the box of the room it left, hence the
        // exclusion.
        if (static_cast<int>(i) == except || !Holds(rooms[i], p)) continue;
        // On equal volumes the earlier room stays.
        if (best < 0 || Volume(rooms[i]) < Volume(rooms[static_cast<std::size_t>(best)])) best = static_cast<int>(i);
    }
    return best;
}

// A doorway is shut while shut leaves cover it across and up to a hand below its
// top, and no moving or open leaf stands in it.
constexpr float kSlack = 0.12f;     // metres a leaf may fall short at each side
constexpr float kTopGap = 0.15f;    // metres of gap a leaf may leave under the lintel
constexpr float kThickness = 0.2f;  // metres either side of the doorway's plane a leaf may stand

bool Shut(const Box& opening, const std::vector<DoorLeaf>& doors) {
    // The wider horizontal side is the direction in which coverage is measured.
    const bool alongX = opening.hi.x - opening.lo.x >= opening.hi.z - opening.lo.z;
    const float u0 = alongX ? opening.lo.x : opening.lo.z, u1 = alongX ? opening.hi.x : opening.hi.z;
    std::vector<std::pair<float, float>> spans;
    for (const DoorLeaf& d : doors) {
        const bool near = d.lo.x <= opening.hi.x + kThickness && d.hi.x >= opening.lo.x - kThickness &&
                          d.lo.z <= opening.hi.z + kThickness && d.hi.z >= opening.lo.z - kThickness &&
                          d.lo.y <= opening.hi.y && d.hi.y >= opening.lo.y;
        if (!near) continue;
        // Comes before the height test, so one open leaf nearby keeps the doorway open whatever
        // the others cover.
        if (!d.shut) return false;
        if (d.lo.y > opening.lo.y + kSlack || d.hi.y < opening.hi.y - kTopGap) continue;
        spans.emplace_back(alongX ? d.lo.x : d.lo.z, alongX ? d.hi.x : d.hi.z);
    }
    std::sort(spans.begin(), spans.end());
    // Sweeps the sorted spans from one side. For an opening from 0 to 1, coverage starts at 0.12
    // and must reach 0.88, so a leaf from 0.1 to 0.9 shuts it. The slack applies only at the
    // sides: a second leaf must start no later than the first ends.
    float covered = u0 + kSlack;
    for (const auto& [a, b] : spans) {
        if (a > covered) break;
        covered = std::max(covered, b);
    }
    // In an opening under 0.24 m wide the two slacks meet, so without the empty check it would
    // count as shut with no leaf at all.
    return !spans.empty() && covered >= u1 - kSlack;
}

}  // namespace

Cells GatherCells(World& world, const std::vector<DoorLeaf>& doors) {
    Cells cells;
    const std::vector<RenderRoom*> rooms = world.FindObjectsOfType<RenderRoom>();
    std::vector<const RenderRoom*> kept;
    for (const RenderRoom* r : rooms) {
        if (!r->IsActiveAndEnabled()) continue;
        const Transform& t = r->GetTransform();
        // A rotated room gets the axis-aligned box round its eight corners, which is larger than
        // the room itself.
        Box b;
        for (int k = 0; k < 8; ++k) {
            const Vec3 s((k & 1) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f, (k & 4) ? 0.5f : -0.5f);
            b.Add(t.TransformPoint(r->center + Vec3(s.x * r->size.x, s.y * r->size.y, s.z * r->size.z)));
        }
        cells.rooms.push_back({b.lo, b.hi});
        // Stays parallel to cells.rooms, so an index here is also the room's number in a portal.
        kept.push_back(r);
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const Transform& t = kept[i]->GetTransform();
        for (const RoomOpening& o : kept[i]->openings) {
            CellPortal p;
            p.a = static_cast<int>(i);
            // The two axes the opening spans, from its flat side.
            const Vec3 h = o.size * 0.5f;
            Vec3 e1, e2;
            // The thinnest axis is dropped and the other two give half extents: size (1, 2, 0)
            // yields e1 = (0.5, 0, 0) and e2 = (0, 1, 0).
            if (std::fabs(o.size.x) <= std::fabs(o.size.y) && std::fabs(o.size.x) <= std::fabs(o.size.z)) {
                e1 = Vec3(0, h.y, 0), e2 = Vec3(0, 0, h.z);
            } else if (std::fabs(o.size.z) <= std::fabs(o.size.y)) {
                e1 = Vec3(h.x, 0, 0), e2 = Vec3(0, h.y, 0);
            } else {
                e1 = Vec3(h.x, 0, 0), e2 = Vec3(0, 0, h.z);
            }
            Box b;
            // Ordered round the rim, so neighbouring corners share an edge.
            const std::array<Vec3, 4> local{o.center - e1 - e2, o.center + e1 - e2, o.center + e1 + e2,
                                            o.center - e1 + e2};
            for (std::size_t k = 0; k < 4; ++k) {
                p.corners[k] = t.TransformPoint(local[k]);
                b.Add(p.corners[k]);
            }
            // Steps 0.1 m outwards, since the opening's centre may lie on the boundary of both
            // rooms.
            const Vec3 probe = t.TransformPoint(o.center) + t.TransformDirection(o.out).Normalized() * 0.1f;
            p.b = RoomAt(cells.rooms, probe, p.a);
            if (o.door) p.open = !Shut(b, doors);
            cells.portals.push_back(p);
        }
    }
    return cells;
}

NW_COMPONENT(RenderRoom) {
    NW_FIELDS(type, center, size, openings);
}

}  // namespace nw
