#pragma once
// Markers a scene puts on objects whose state a save may one day keep: objects
// switched on and off, objects that move, and switches. The save records for
// them exist (SaveRecords.h); nothing writes or reads them yet.
#include "platform/core/Component.h"

namespace nw {

class Save_Enables : public Component {};
class Save_Moving : public Component {};
class Save_Switch : public Component {};

}  // namespace nw
