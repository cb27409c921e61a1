#pragma once
// The two ways the game runs: headless at a simulated 60 frames per second,
// or in a window in real time.
#include "app/RunOptions.h"

#include <memory>

namespace nw {
class Autoplay;
class World;
}

namespace nw::app {

int RunHeadless(const RunOptions& options);

// Falls back to RunHeadless (with one log line) when no window or OpenGL
// context can be had.
int RunWindowed(const RunOptions& options);

// The closing summary line and the --print values; 1 if a --print target was bad.
int PrintReport(World& world, const RunOptions& options);

// With --autoplay: the bot, its walkthrough read and checked against the first
// scene; null without. A bad walkthrough sets error.
std::unique_ptr<Autoplay> StartAutoplay(World& world, const RunOptions& options, std::string& error);
// Starts the first scene and, with --autoplay, the bot (both runs start so);
// kExitOk, or the exit status after printing why it could not start.
int StartRun(World& world, const RunOptions& options, std::unique_ptr<Autoplay>& bot);
// The run's exit status once the bot is done with it (a walkthrough left
// unfinished fails).
int FinishAutoplay(World& world, Autoplay* bot, int status);

}  // namespace nw::app
