#include "platform/render/Visibility.h"

#include <algorithm>
#include <array>
#include <vector>

namespace nw::visibility {

namespace {

constexpr float kEps = 1e-3f;

std::uint64_t Bit(int node) { return node < 0 ? kOutside : 1ull << static_cast<unsigned>(node + 1); }

bool Inside(const CellRoom& r, Vec3 p) {
    return p.x >= r.lo.x - kEps && p.x <= r.hi.x + kEps && p.y >= r.lo.y - kEps && p.y <= r.hi.y + kEps &&
           p.z >= r.lo.z - kEps && p.z <= r.hi.z + kEps;
}

// Overlapping by more than a touch: a room beside a wall does not claim it.
bool Overlaps(const CellRoom& r, Vec3 lo, Vec3 hi) {
    return lo.x < r.hi.x - kEps && hi.x > r.lo.x + kEps && lo.y < r.hi.y - kEps && hi.y > r.lo.y + kEps &&
           lo.z < r.hi.z - kEps && hi.z > r.lo.z + kEps;
}

// A part of the screen in normalised device coordinates.
struct Rect {
    float x0 = -1, y0 = -1, x1 = 1, y1 = 1;
};

// The screen rectangle the portal covers, cut to `within`; false when it is
// off screen or behind the eye. A portal the eye's plane crosses keeps `within`.
bool Through(const CellPortal& p, const Mat4& vp, const Rect& within, Rect& out) {
    Rect r{1e9f, 1e9f, -1e9f, -1e9f};
    int behind = 0;
    for (const Vec3& c : p.corners) {
        const float x = vp.At(0, 0) * c.x + vp.At(0, 1) * c.y + vp.At(0, 2) * c.z + vp.At(0, 3);
        const float y = vp.At(1, 0) * c.x + vp.At(1, 1) * c.y + vp.At(1, 2) * c.z + vp.At(1, 3);
        const float w = vp.At(3, 0) * c.x + vp.At(3, 1) * c.y + vp.At(3, 2) * c.z + vp.At(3, 3);
        if (w <= 1e-4f) {
            ++behind;
            continue;
        }
        r.x0 = std::min(r.x0, x / w);
        r.y0 = std::min(r.y0, y / w);
        r.x1 = std::max(r.x1, x / w);
        r.y1 = std::max(r.y1, y / w);
    }
    if (behind == 4) return false;
    if (behind > 0) {
        out = within;
        return true;
    }
    // A little margin: the two eyes of a stereo view stand either side of this one.
    constexpr float kMargin = 0.02f;
    out = {std::max(within.x0, r.x0 - kMargin), std::max(within.y0, r.y0 - kMargin),
           std::min(within.x1, r.x1 + kMargin), std::min(within.y1, r.y1 + kMargin)};
    return out.x0 < out.x1 && out.y0 < out.y1;
}

struct Walk {
    const Cells& cells;
    const Mat4& vp;
    std::vector<char> onPath;
    std::uint64_t seen = kOutside;
    int budget = 4096;  // steps; a maze of open doorways cannot blow up the frame

    void From(int node, const Rect& rect) {
        seen |= Bit(node);
        for (std::size_t i = 0; i < cells.portals.size(); ++i) {
            const CellPortal& p = cells.portals[i];
            if (!p.open || onPath[i] || (p.a != node && p.b != node) || --budget <= 0) continue;
            Rect next;
            if (!Through(p, vp, rect, next)) continue;
            onPath[i] = 1;
            From(p.a == node ? p.b : p.a, next);
            onPath[i] = 0;
        }
    }
};

}  // namespace

bool Active(const Cells& cells) { return !cells.rooms.empty() && cells.rooms.size() <= kMaxRooms; }

std::uint64_t RoomsAt(const Cells& cells, Vec3 point) {
    if (!Active(cells)) return kEverything;
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < cells.rooms.size(); ++i)
        if (Inside(cells.rooms[i], point)) mask |= Bit(static_cast<int>(i));
    return mask != 0 ? mask : kOutside;
}

std::uint64_t RoomsOf(const Cells& cells, Vec3 lo, Vec3 hi) {
    if (!Active(cells)) return kEverything;
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < cells.rooms.size(); ++i)
        if (Overlaps(cells.rooms[i], lo, hi)) mask |= Bit(static_cast<int>(i));
    // The middle and the middle of each face: one outside every room puts the item outside too.
    const Vec3 c = (lo + hi) * 0.5f;
    const std::array<Vec3, 7> samples{c,
                                      Vec3(lo.x, c.y, c.z),
                                      Vec3(hi.x, c.y, c.z),
                                      Vec3(c.x, lo.y, c.z),
                                      Vec3(c.x, hi.y, c.z),
                                      Vec3(c.x, c.y, lo.z),
                                      Vec3(c.x, c.y, hi.z)};
    for (const Vec3& s : samples) {
        if (std::none_of(cells.rooms.begin(), cells.rooms.end(), [&](const CellRoom& r) { return Inside(r, s); })) {
            mask |= kOutside;
            break;
        }
    }
    return mask != 0 ? mask : kOutside;
}

std::uint64_t Seen(const Cells& cells, const Mat4& viewProj, Vec3 eye) {
    if (!Active(cells)) return kEverything;
    Walk walk{cells, viewProj, std::vector<char>(cells.portals.size(), 0)};
    const std::uint64_t start = RoomsAt(cells, eye);
    if (start == kOutside) walk.From(-1, Rect{});
    for (std::size_t i = 0; i < cells.rooms.size(); ++i)
        if ((start & Bit(static_cast<int>(i))) != 0) walk.From(static_cast<int>(i), Rect{});
    return walk.seen;
}

std::uint64_t Reach(const Cells& cells, Vec3 point) {
    if (!Active(cells)) return kEverything;
    std::uint64_t reached = RoomsAt(cells, point);
    for (bool grew = true; grew;) {
        grew = false;
        for (const CellPortal& p : cells.portals) {
            if (!p.open) continue;
            const std::uint64_t a = Bit(p.a), b = Bit(p.b);
            if (((reached & a) != 0) != ((reached & b) != 0)) {
                reached |= a | b;
                grew = true;
            }
        }
    }
    return reached;
}

}  // namespace nw::visibility
