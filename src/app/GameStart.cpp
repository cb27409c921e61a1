#include "app/GameStart.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/Application.h"
#include "platform/storage/SaveStorage.h"
#include "settings/GameLaunch.h"
#include "settings/Settings.h"

namespace nw::app {
namespace {

// A command-line start skips the gamepad menu; without a learned mapping the
// gamepad would move nothing, so it gets the common one.
void DefaultGamepadMapping(Settings& s) {
    if (!s.yAxis.empty() || s.btnUp != KeyCode::None) return;
    s.yAxis = "Vertical";
    s.xAxis = "Horizontal";
    s.yAxisInv = s.xAxisInv = false;
    if (s.btnFire1 == KeyCode::None) s.btnFire1 = KeyCode::JoystickButton0;
    if (s.btnFire2 == KeyCode::None) s.btnFire2 = KeyCode::JoystickButton1;
    Log("No gamepad mapping learned yet: the left stick walks, JoystickButton0 acts, JoystickButton1 runs");
}

}  // namespace

void PrepareServices(const RunOptions& options) {
    if (!options.dataDir.empty()) Application::SetPersistentDataPath(options.dataDir);
    if (options.developmentRun) Application::SetDevelopmentRun(true);
    SaveStorage::SetRoot(Application::PersistentDataPath() / "saves");
    Settings::ConfigureStorage();
}

std::string StartFirstScene(World& world, const RunOptions& options) {
    const bool fromMenu = options.newGameSlot || options.continueSlot;
    const ControlScheme scheme = options.scheme.value_or(fromMenu ? ControlScheme::Touchscreen : ControlScheme::Developer);
    if (scheme == ControlScheme::Developer) return world.LoadSceneNow(options.scene);

    std::string error;
    Settings* settings = CreateSettingsObject(world, error);
    if (!settings) return error;
    if (options.newGameSlot) {
        SelectNewGame(*settings, *options.newGameSlot);
    } else if (options.continueSlot) {
        if (!SelectSaveSlot(*settings, *options.continueSlot))
            Log("Slot " + std::to_string(*options.continueSlot) + " holds no game; starting " + kFirstLevel);
    } else {
        SelectNoSaveSlot(*settings);
    }
    ApplyControlScheme(*settings, scheme);
    if (scheme == ControlScheme::VRGamepad) DefaultGamepadMapping(*settings);
    return world.LoadSceneNow(fromMenu ? GameSceneToLoad(*settings) : options.scene);
}

}  // namespace nw::app
