#pragma once
// The horde workload of the design notes, one definition for every benchmark
// that runs it: a 60 x 60 floor of 6 x 6 rooms of 10 x 10 with centred
// 1.5-wide doorways (1 floor box and 124 wall boxes), N zombies at seeded
// random points inside rooms, and a player walking a closed loop through the
// outer rooms' centres at 3 units per second.
#include <vector>

#include "platform/core/Math.h"
#include "platform/nav/NavMesh.h"

namespace nw::horde {

inline constexpr float kRoom = 10.0f;       // units
inline constexpr int kRooms = 6;            // per side
inline constexpr float kWallHalf = 0.5f;    // walls are 1 thick, centred on the room lines
inline constexpr float kWallHeight = 3.0f;  // units
inline constexpr float kDoorHalf = 0.75f;   // doorways are 1.5 wide
inline constexpr float kPlayerSpeed = 3.0f;  // units per second
inline constexpr float kZombieStep = 0.03f;  // units per frame
inline constexpr float kFrame = 1.0f / 60.0f;  // seconds
inline constexpr int kWarmUpFrames = 60;
inline constexpr int kTimedFrames = 600;

NavMeshInput Floor();
NavMeshSettings Settings();  // agent radius 0.3, so doorways stay passable
std::vector<Vec3> ZombieStarts(int n);
std::vector<Vec3> PlayerPath();

// The player walking PlayerPath() round and round.
class LoopWalker {
public:
    LoopWalker() : loop_(PlayerPath()), pos_(loop_.front()) {}
    Vec3 Position() const { return pos_; }
    void Advance(float dt);

private:
    std::vector<Vec3> loop_;
    Vec3 pos_;
    std::size_t next_ = 1;
};

}  // namespace nw::horde
