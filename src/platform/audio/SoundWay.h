#pragma once
// How muffled a sound is on its way to the ear. The straight line counts the
// walls and shut doors it crosses; when that line is blocked but the walk
// mesh's way round (through open doorways, round corners) is clear, the sound
// is taken to come that way: a little muffled per turn, never as much as
// through the wall. A zombie round the corner past an open door is heard
// nearly clear; behind a shut door or a solid wall it stays fully muffled.
#include <functional>
#include <vector>

#include "platform/core/Math.h"

namespace nw {

// Walls and shut doors on the segment from a to b (the program's physics).
using WallsOnLine = std::function<int(Vec3 a, Vec3 b)>;

inline constexpr int kMaxWallsHeard = 3;      // more than this muffles no further
inline constexpr float kTurnMuffle = 0.1f;    // in walls, per turn of the way round
inline constexpr float kMostRoundabout = 0.4f;

// The walk path from below the source to below the ear, every corner on the
// floor (empty: no walk mesh or no way); asked only when the line is blocked.
using WayRound = std::function<std::vector<Vec3>()>;

// Walls, possibly fractional. The way round's corners are lifted to the ear's
// height above the floor: where the sound would pass.
float WallsOnTheWay(Vec3 ear, Vec3 source, const WallsOnLine& walls, const WayRound& wayRound);

}  // namespace nw
