// The stages that leave a scene: back to the last save, to the menu, or to
// "Level_2". The end scenes set them; any scene may.
#include <filesystem>
#include <optional>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/storage/SaveStorage.h"
#include "settings/GameLaunch.h"
#include "settings/SaveRecords.h"
#include "settings/SaveSlots.h"
#include "settings/Settings.h"
#include "story/StageScript.h"

namespace nw {

// Back to the last save. Without a settings object (a developer run) there is
// no slot: a new game.
NW_STAGE(101) {
    Settings* settings = director._Settings.Get();
    std::optional<SaveTypeGame> game;
    if (settings && IsSaveSlot(settings->_SavegameSlot))
        game = SaveStorage::Load<SaveTypeGame>(SlotId(settings->_SavegameSlot, "/SaveGame"));
    // A record naming a scene this build lacks would leave the player in the dark here.
    if (game && !std::filesystem::exists(director.GetWorld().ScenePath(game->_Scene))) {
        Log("Stage101: the saved scene '" + game->_Scene + "' does not exist; starting " + kFirstLevel);
        game.reset();
    }
    if (game) {
        settings->loadNextStage = true;
        director.GoToLevel(game->_Scene);
    } else {
        director.GoToLevel(kFirstLevel);
    }
    co_return;
}

namespace {
const char* MenuScene(const Stages& director) {
    const Settings* settings = director._Settings.Get();
    return settings && settings->OculusVR ? "Oculus_MainMenu" : "MainMenu";
}
}  // namespace

NW_STAGE(102) {
    director.GoToLevel(MenuScene(director));
    co_return;
}

NW_STAGE(103) {
    director.GoToLevel(MenuScene(director));
    co_return;
}

NW_STAGE(104) {
    director.GoToLevel("Level_2");
    co_return;
}

}  // namespace nw
