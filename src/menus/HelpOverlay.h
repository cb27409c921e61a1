#pragma once
// F1 shows (and hides) a panel with the desktop controls of the scheme being
// played, over the game: on the desktop a phone, a viewer or a headset
// controller is simulated from keys and mouse, and the player needs to know
// which. It lists only what works in this version; while it is shown the
// pointer is free.
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace nw {

class HelpOverlay : public WorldSystem {
public:
    explicit HelpOverlay(World&) {}
    static HelpOverlay* Of(World& world) { return world.GetSystem<HelpOverlay>(); }

    void AfterUpdate(World& world) override;
    bool Shown() const { return shown_; }
    void SetShown(bool shown) { shown_ = shown; }

    // The panel's lines: a title, then one line per control.
    static std::vector<std::string> Lines(World& world);

private:
    bool shown_ = false;
};

}  // namespace nw
