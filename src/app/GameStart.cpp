#include "app/GameStart.h"

#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/services/Application.h"
#include "platform/storage/SaveStorage.h"
#include "settings/SaveRecords.h"
#include "settings/SaveSlots.h"
#include "settings/Settings.h"

namespace nw::app {
namespace {

// The settings flags the menu sets for each choice of play.
void ApplyScheme(Settings& s, Scheme scheme) {
    s.OculusVR = scheme == Scheme::Headset;
    s.useVR = scheme != Scheme::Touch;
    s.useController = scheme == Scheme::ViewerGamepad;
    s.useVRTouch = scheme == Scheme::ViewerTap;
    if (s.OculusVR) s.useVR = true;
}

}  // namespace

void PrepareServices(const RunOptions& options) {
    if (!options.dataDir.empty()) Application::SetPersistentDataPath(options.dataDir);
    if (options.developmentRun) Application::SetDevelopmentRun(true);
    SaveStorage::SetRoot(Application::PersistentDataPath() / "saves");
    SaveStorage::SetBackground(true);  // no frame waits for a disk flush
    Settings::ConfigureStorage();
}

std::string StartFirstScene(World& world, const RunOptions& options) {
    if (!options.newGameSlot && !options.continueSlot) return world.LoadSceneNow(options.scene);

    // As the menu starts a game: the settings object exists, slot and scheme are chosen.
    SceneLoader loader(world);
    SceneObject* object = loader.Instantiate("SettingsObject");
    Settings* settings = object ? object->GetComponent<Settings>() : nullptr;
    if (!settings) return "SettingsObject.json: the prefab did not give a Settings component";
    ApplyScheme(*settings, options.scheme);
    std::string scene = "Level_1";
    if (options.newGameSlot) {
        settings->_SavegameSlot = *options.newGameSlot;
        settings->loadNextStage = false;
        settings->_Ammunition = 0;
    } else {
        const int slot = *options.continueSlot;
        settings->_SavegameSlot = slot;
        const auto game = SlotUsed(slot) ? SaveStorage::Load<SaveTypeGame>(SlotId(slot, "/SaveGame")) : std::nullopt;
        settings->loadNextStage = game.has_value();
        if (game) scene = game->_Scene;
        else Log("Slot " + std::to_string(slot) + " holds no game; starting Level_1");
        // A saved scene that no longer loads falls back as an empty slot does.
        if (game && scene != "Level_1") {
            const std::string error = world.LoadSceneNow(scene);
            if (error.empty()) return "";
            Log("Slot " + std::to_string(slot) + ": the saved scene does not load (" + error + "); starting Level_1");
            settings->loadNextStage = false;
            scene = "Level_1";
        }
    }
    return world.LoadSceneNow(scene);
}

}  // namespace nw::app
