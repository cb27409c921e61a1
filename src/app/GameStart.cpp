/*
 * Points storage at the run's data folder, then picks and loads the opening scene from the command
 * line's options. PrepareServices sets process-wide paths and settings storage. StartFirstScene
 * either loads the named scene directly or first creates a Settings object, which carries the slot
 * choice and control scheme into the load. Failures come back as text, with "" for success.
 */
#include "app/GameStart.h"

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/services/Application.h"
#include "platform/storage/SaveStorage.h"
#include "settings/GameLaunch.h"
#include "settings/Options.h"
#include "settings/Settings.h"

namespace nw::app {
void PrepareServices(const RunOptions& options) {
    // Must precede the PersistentDataPath() reads below, or saves and the default walk mesh cache
    // would be placed under the previous path.
    if (!options.dataDir.empty()) Application::SetPersistentDataPath(options.dataDir);
    if (options.developmentRun) Application::SetDevelopmentRun(true);
    SaveStorage::SetRoot(Application::PersistentDataPath() / "saves");
    // Walk meshes kept beside the bot's (NW_WALKMESH_CACHE: the tests' runs share one).
    const char* walkMeshes = std::getenv("NW_WALKMESH_CACHE");
    // An empty NW_WALKMESH_CACHE counts as unset.
    NavMeshSystem::SetCacheDir(walkMeshes != nullptr && *walkMeshes != '\0'
                                   ? std::string(walkMeshes)
                                   : (Application::PersistentDataPath() / "walkmesh-cache").string());
    SaveStorage::Store().RemoveStale();
    SaveStorage::SetBackground(true);  // no frame waits for a disk flush
    Settings::ConfigureStorage();
    Options::Load();
}

std::string StartFirstScene(World& world, const RunOptions& options) {
    const bool fromMenu = options.newGameSlot || options.continueSlot;
    const ControlScheme scheme = options.scheme.value_or(fromMenu ? ControlScheme::Touchscreen : ControlScheme::Developer);
    // An explicit Developer scheme wins over a slot: with continueSlot 2 it still loads
    // options.scene, and no Settings object is made.
    if (scheme == ControlScheme::Developer) return world.LoadSceneNow(options.scene);

    std::string error;
    Settings* settings = CreateSettingsObject(world, error);
    if (!settings) return error;
    // With both slots given, the new game wins.
    if (options.newGameSlot) {
        SelectNewGame(*settings, *options.newGameSlot);
    } else if (options.continueSlot) {
        if (!SelectSaveSlot(*settings, *options.continueSlot))
            Log("Slot " + std::to_string(*options.continueSlot) + " holds no game; starting " + kFirstLevel);
    } else {
        SelectNoSaveSlot(*settings);
    }
    ApplyControlScheme(*settings, scheme);
    const std::string scene = fromMenu ? GameSceneToLoad(*settings) : options.scene;
    const std::string loadError = world.LoadSceneNow(scene);
    // A retry makes sense only for a continued slot whose scene isn't kFirstLevel; otherwise it
    // would repeat the load that just failed.
    if (loadError.empty() || !options.continueSlot || scene == kFirstLevel) return loadError;
    // A saved scene that no longer loads falls back as an empty slot does.
    Log("Slot " + std::to_string(*options.continueSlot) + ": the saved scene does not load (" + loadError + "); starting " +
        kFirstLevel);
    // The caller sees only this second load's error; the first is just logged.
    return world.LoadSceneNow(StartOverInFirstLevel(*settings));
}

}  // namespace nw::app
