#pragma once
// What every run does before its first frame: the data folder and save
// storage, and the first scene. The rules of starting a game are the menus'
// (settings/GameLaunch.h); this only hands them the command line's choices.
#include <string>

#include "app/RunOptions.h"

namespace nw {
class World;
}

namespace nw::app {

void PrepareServices(const RunOptions& options);

// "" when the first scene is running, else the load error.
std::string StartFirstScene(World& world, const RunOptions& options);

}  // namespace nw::app
