#pragma once
// The one place that says which input acts, per control scheme (Interactions
// InputMode). Anything that plays the game through its input (tests, the
// walkthrough bot) produces these:
//
//   InputMode  scheme                         the action input
//   0          developer                      key btnFire1 went down this frame ("E" in the player rig)
//   1          touchscreen                    the on-screen Use button (it calls Interactions.Action);
//                                             key btnFire1 going down also acts
//   2          phone viewer, head gaze        none: resting the gaze 1.3 s on a target (auto-click)
//   3          phone viewer, screen tap       primary mouse button or any finger held: acts every frame
//   4          phone viewer, gamepad          key btnFire1 went down this frame (the gamepad's button)
//   5          headset, handheld controller   the controller's index trigger went down this frame
#include "platform/core/KeyCode.h"
#include "settings/ControlScheme.h"

namespace nw {

class World;

bool ActionInputFired(World& world, ControlScheme inputMode, KeyCode btnFire1);

}  // namespace nw
