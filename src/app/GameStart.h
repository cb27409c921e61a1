#pragma once
// What every run does before its first frame: the data folder and save
// storage, and the first scene — a scene as asked (developer mode for a level),
// or a new or continued game started the way the menu starts one.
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
