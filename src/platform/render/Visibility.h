#pragma once
// Culling by rooms. A level built from a "building" section knows its rooms
// (boxes) and the openings between them (doorways, windows, open sides, a
// missing ceiling or floor); a doorway is shut while a closed door fills it.
// From the room the camera stands in, the view walks through the open
// openings it can see, each narrowing the part of the screen it may see
// through (a portal test), and only what stands in a room so reached is drawn.
// What stands outside every room is always drawn. A light reaches the rooms
// joined to its own through open openings, whatever the camera sees; it lights
// and shadows only what stands there.
//
// Rooms are numbered from bit 1 of a 64-bit mask; bit 0 is "outside every
// room". With no rooms (a scene without a building) every mask is all ones,
// so nothing is culled.
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderFrame.h"

namespace nw::visibility {

inline constexpr std::uint64_t kEverything = ~0ull;
inline constexpr std::uint64_t kOutside = 1ull;
// More rooms than the mask holds: nothing is culled by rooms.
inline constexpr std::size_t kMaxRooms = 63;

bool Active(const Cells& cells);
// The rooms whose box holds the point (bit 0 when none does).
std::uint64_t RoomsAt(const Cells& cells, Vec3 point);
// The rooms a world box touches; bit 0 as well when part of it lies outside every room
// (an outer wall is seen from outside too).
std::uint64_t RoomsOf(const Cells& cells, Vec3 lo, Vec3 hi);
// The rooms seen from the eye through open openings (bit 0 always: what is
// outside every room is drawn). viewProj is the camera's view-projection.
std::uint64_t Seen(const Cells& cells, const Mat4& viewProj, Vec3 eye);
// The rooms a light at the point reaches through open openings.
std::uint64_t Reach(const Cells& cells, Vec3 point);

}  // namespace nw::visibility
