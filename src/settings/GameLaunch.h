#pragma once
// How a game is started: the rules the main menus follow when they hand over
// to a level scene, and that starts without a menu (the command line) share.
// In the menu's order: pick a slot, choose the control scheme, load the game.
#include <string>

#include "settings/ControlScheme.h"

namespace nw {

class Settings;
class World;

inline constexpr const char* kFirstLevel = "Level_1";
inline constexpr int kNoSaveSlot = 0;  // a scene played without a slot: nothing is saved or restored

// The settings object as a menu scene brings it, for a start without a menu.
// Null and error set when the prefab gives no Settings.
Settings* CreateSettingsObject(World& world, std::string& error);

// The flags of a menu choice. The headset build's scene sets OculusVR itself;
// Developer is no menu choice (it is play without a settings object) and
// leaves the flags as they are.
void ApplyControlScheme(Settings& settings, ControlScheme scheme);

// A slot block picked in the menu: continue when the slot holds a game, else a
// new game. Returns whether it continues.
bool SelectSaveSlot(Settings& settings, int slot);
// A new game in the slot even when it holds one: the opening stage overwrites it.
void SelectNewGame(Settings& settings, int slot);
// A scene played in a scheme without any slot.
void SelectNoSaveSlot(Settings& settings);

// The scene the game starts in. A new game carries no ammunition and starts in
// "Level_1"; a continued game starts in the slot's saved scene, or "Level_1"
// when its record cannot be read.
std::string GameSceneToLoad(Settings& settings);

}  // namespace nw
