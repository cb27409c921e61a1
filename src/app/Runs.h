#pragma once
// The two ways the game runs: headless at a simulated 60 frames per second,
// or in a window in real time.
#include "app/RunOptions.h"

namespace nw {
class World;
}

namespace nw::app {

int RunHeadless(const RunOptions& options);

// Falls back to RunHeadless (with one log line) when no window or OpenGL
// context can be had.
int RunWindowed(const RunOptions& options);

// The closing summary line and the --print values; 1 if a --print target was bad.
int PrintReport(World& world, const RunOptions& options);

}  // namespace nw::app
