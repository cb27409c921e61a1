/*
 * Turns a menu or command line choice into the Settings fields that a level reads when it starts.
 * The slot functions write _SavegameSlot and loadNextStage together, and GameSceneToLoad then
 * reads both to name the scene, so a slot must be picked before it is called.
 */
#include "settings/GameLaunch.h"

#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/storage/SaveStorage.h"
#include "settings/SaveRecords.h"
#include "settings/SaveSlots.h"
#include "settings/Settings.h"

namespace nw {

Settings* CreateSettingsObject(World& world, std::string& error) {
    SceneLoader loader(world);
    SceneObject* object = loader.Instantiate("SettingsObject");
    Settings* settings = object ? object->GetComponent<Settings>() : nullptr;
    if (!settings) error = "SettingsObject.json: the prefab did not give a Settings component";
    return settings;
}

void ApplyControlScheme(Settings& s, ControlScheme scheme) {
    if (scheme == ControlScheme::Developer) {
        Log("Developer controls come with no settings object; the scheme flags stay as they are");
        return;
    }
    // Every flag is written, so nothing stays from an earlier choice: VRGamepad gives useVR and
    // useController true and the other two false.
    s.OculusVR = scheme == ControlScheme::OculusVR;
    s.useVR = scheme != ControlScheme::Touchscreen;
    s.useController = scheme == ControlScheme::VRGamepad;
    s.useVRTouch = scheme == ControlScheme::VRTouch;
}

bool SelectSaveSlot(Settings& s, int slot) {
    if (!IsSaveSlot(slot)) {
        Log("There is no save slot " + std::to_string(slot) + "; playing without one");
        SelectNoSaveSlot(s);
        return false;
    }
    s._SavegameSlot = slot;
    // With slot 2 this asks for "Savegame_2/SaveGame". A record that exists but cannot be read
    // still counts here, and GameSceneToLoad deals with that later.
    s.loadNextStage = SlotUsed(slot);
    return s.loadNextStage;
}

void SelectNewGame(Settings& s, int slot) {
    if (!IsSaveSlot(slot)) {
        Log("There is no save slot " + std::to_string(slot) + "; playing without one");
        SelectNoSaveSlot(s);
        return;
    }
    s._SavegameSlot = slot;
    s.loadNextStage = false;
}

void SelectNoSaveSlot(Settings& s) {
    s._SavegameSlot = kNoSaveSlot;
    s.loadNextStage = false;
}

std::string GameSceneToLoad(Settings& s) {
    if (!s.loadNextStage) {
        s._Ammunition = 0;
        return kFirstLevel;
    }
    const auto game = SaveStorage::Load<SaveTypeGame>(SlotId(s._SavegameSlot, "/SaveGame"));
    if (!game || game->_Scene.empty()) return kFirstLevel;
    return game->_Scene;
}

}  // namespace nw
