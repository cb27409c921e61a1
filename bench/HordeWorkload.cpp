/*
 * Builds the horde's level geometry, start points and player motion from constants and a fixed
 * seed, so repeated runs of one build get the same workload. Floor returns plain boxes that a
 * caller can feed to physics as well as to the walk-mesh build. PlayerPath supplies the corners
 * that LoopWalker follows, and the walker keeps its place between Advance calls.
 */
#include "HordeWorkload.h"

#include <random>

namespace nw::horde {

namespace {
// Turns bounds into centre and half extents; each lower bound must come first or an extent turns
// negative. The floor's y range of -1 to 0 gives centre -0.5 and half 0.5, so its top lies at 0.
NavBox Box(float x0, float x1, float y0, float y1, float z0, float z1) {
    return {{(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2}, {(x1 - x0) / 2, (y1 - y0) / 2, (z1 - z0) / 2}, {}};
}

}  // namespace

// 1 floor and 124 walls: 4 solid outer ones, two per interior room edge.
NavMeshInput Floor() {
    NavMeshInput in;
    const float size = kRoom * kRooms;
    in.boxes.push_back(Box(0, size, -1, 0, 0, size));
    for (int line = 0; line <= kRooms; ++line) {
        const float c = kRoom * static_cast<float>(line);
        if (line == 0 || line == kRooms) {
            in.boxes.push_back(Box(c - kWallHalf, c + kWallHalf, 0, kWallHeight, 0, size));
            in.boxes.push_back(Box(0, size, 0, kWallHeight, c - kWallHalf, c + kWallHalf));
            continue;
        }
        // Five interior lines of six segments with four boxes each make 120 walls, plus the four
        // outer ones.
        for (int seg = 0; seg < kRooms; ++seg) {
            const float a = kRoom * static_cast<float>(seg), mid = a + kRoom / 2, b = a + kRoom;
            // For the segment from 0 to 10 the walls cover 0 to 4.25 and 5.75 to 10, leaving the
            // doorway between.
            in.boxes.push_back(Box(c - kWallHalf, c + kWallHalf, 0, kWallHeight, a, mid - kDoorHalf));
            in.boxes.push_back(Box(c - kWallHalf, c + kWallHalf, 0, kWallHeight, mid + kDoorHalf, b));
            in.boxes.push_back(Box(a, mid - kDoorHalf, 0, kWallHeight, c - kWallHalf, c + kWallHalf));
            in.boxes.push_back(Box(mid + kDoorHalf, b, 0, kWallHeight, c - kWallHalf, c + kWallHalf));
        }
    }
    return in;
}

NavMeshSettings Settings() {
    NavMeshSettings s;
    s.agentRadius = 0.3f;
    return s;
}

// The player's closed loop: the centres of the 20 outer rooms, clockwise.
std::vector<Vec3> PlayerPath() {
    std::vector<Vec3> loop;
    auto centre = [](int i, int j) { return Vec3{kRoom * (static_cast<float>(i) + 0.5f), 0, kRoom * (static_cast<float>(j) + 0.5f)}; };
    for (int i = 0; i < kRooms; ++i) loop.push_back(centre(i, 0));
    // Each side skips the corner already added, giving 6 + 5 + 5 + 4 points; the last is one room
    // from the first.
    for (int j = 1; j < kRooms; ++j) loop.push_back(centre(kRooms - 1, j));
    for (int i = kRooms - 2; i >= 0; --i) loop.push_back(centre(i, kRooms - 1));
    for (int j = kRooms - 2; j >= 1; --j) loop.push_back(centre(0, j));
    return loop;
}

// Random points inside rooms, clear of the walls by the agent radius.
std::vector<Vec3> ZombieStarts(int n) {
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> room(0, kRooms - 1);
    // Offsets run from 0.85 to 9.15 within a room, slightly more clearance than the 0.3 agent
    // radius needs.
    const float margin = kWallHalf + 0.35f;
    std::uniform_real_distribution<float> offset(margin, kRoom - margin);
    std::vector<Vec3> zombies;
    for (int i = 0; i < n; ++i) {
        zombies.push_back({kRoom * static_cast<float>(room(rng)) + offset(rng), 0,
                           kRoom * static_cast<float>(room(rng)) + offset(rng)});
    }
    return zombies;
}

void LoopWalker::Advance(float dt) {
    float left = kPlayerSpeed * dt;
    // Distance left over at a corner carries into the next leg: with 0.05 to walk and the corner
    // 0.02 away, 0.03 remains.
    while (left > 0) {
        const Vec3 target = loop_[next_];
        const float d = Vec3::Distance(pos_, target);
        // A zero distance also lands here, so the division below never sees d as zero.
        if (d <= left) {
            pos_ = target;
            left -= d;
            next_ = (next_ + 1) % loop_.size();
        } else {
            pos_ += (target - pos_) * (left / d);
            left = 0;
        }
    }
}

}  // namespace nw::horde
