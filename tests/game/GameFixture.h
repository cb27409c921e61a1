#pragma once
// A world with its own save folder, for the game's components.
#include <filesystem>

#include "platform/services/Application.h"
#include "platform/storage/SaveStorage.h"
#include "settings/SaveSlots.h"
#include "settings/Settings.h"
#include "support/WorldFixture.h"
#include "support/TestDir.h"

namespace nw::test {

class GameFixture : public WorldFixture {
protected:
    void SetUp() override {
        dataDir = OwnTestDir("nightward");
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        Application::SetPersistentDataPath(dataDir);
        SaveStorage::SetRoot(dataDir / "saves");
        Settings::ConfigureStorage();  // as the game runs: records written by tests are encrypted too
    }
    void TearDown() override { SaveClock::Override({}); }

    // Loads the menu scene (which brings the settings object) and then a level.
    void StartFromMenu(const std::string& level) {
        ASSERT_EQ(world.LoadSceneNow("MainMenu"), "");
        Frames(1);
        ASSERT_EQ(world.LoadSceneNow(level), "");
    }

    std::filesystem::path dataDir;
};

}  // namespace nw::test
