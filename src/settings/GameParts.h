#pragma once
// The parts of the game that the game manager and the player's body drive
// from below. The stage scripts (story), the body (player) and its gun
// (equipment) sit above this folder, so they implement these and are found by
// them (a typed lookup: GetComponent<StageDirector>() and so on).
#include "platform/core/KeyCode.h"
#include "settings/ControlScheme.h"

namespace nw {

// The stage director on the game manager's object.
class StageDirector {
public:
    virtual ~StageDirector() = default;
    // Starts the stage script of stage; 0 or less does nothing.
    virtual void NextStage(int stage) = 0;
    // Runs the death sequence (on the director: deactivating the body must not cut it short).
    virtual void PlayerDied() = 0;
};

// The player's body: the health a save keeps and the one-time control set-up.
class PlayerBody {
public:
    virtual ~PlayerBody() = default;
    virtual int Health() const = 0;
    virtual void SetHealth(int hp) = 0;
    virtual void SetUpControls(ControlScheme scheme) = 0;
};

// The rounds a save keeps (the player's gun).
class AmmoStore {
public:
    virtual ~AmmoStore() = default;
    virtual int GetAmmo() const = 0;
    virtual void SetAmmo(int amount) = 0;
};

// Whoever keeps the input mode the player's control set-up chose (the
// player's interaction engine).
class InputModeHolder {
public:
    virtual ~InputModeHolder() = default;
    virtual ControlScheme CurrentInputMode() const = 0;
};

// A walk that takes the player's chosen move keys (the keyboard mover).
class MoveKeysUser {
public:
    virtual ~MoveKeysUser() = default;
    virtual void SetMoveKeys(KeyCode up, KeyCode down, KeyCode left, KeyCode right) = 0;
};

}  // namespace nw
