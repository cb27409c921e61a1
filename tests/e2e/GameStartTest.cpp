/*
 * Runs the real executable headless with different start options and judges it by its exit code,
 * its printed text and the saves it leaves. Every test begins with an emptied data folder of its
 * own, but the runs within a test share it, so one run can write a slot and the next continue it.
 * The order of runs inside a test therefore matters. The saves subcommands then look at the same
 * folder from a separate process. Two tests also change the save files directly, to give the game
 * a slot it has to reject or replace.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/storage/SaveStorage.h"
#include "settings/SaveRecords.h"
#include "support/RunGame.h"
#include "support/TestDir.h"

namespace nw::test {
namespace {

class GameStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test: test programs may run side by side.
        data = OwnTestDir("nightward_cli");
        // Old slots would make the tests for a missing slot fail and let those for a written slot
        // pass without a save. The folder is not created again, so the first run also starts
        // without one.
        std::filesystem::remove_all(data);
    }
    // The text begins with a space so that it can be appended straight to any argument string.
    std::string Data() const { return " --data-dir " + data.string(); }
    std::filesystem::path data;
    std::string out;
};

// The second game run depends on the slot the first one wrote, which is why the steps up to it are
// ASSERTs.
TEST_F(GameStartTest, ANewGameWritesItsSlotAndContinuingRestoresIt) {
    ASSERT_EQ(RunGame("--headless --new-game 1 --seconds 3" + Data(), out), 0) << out;
    EXPECT_NE(out.find("Saved!"), std::string::npos) << out;
    ASSERT_EQ(RunGame("saves list" + Data(), out), 0) << out;
    EXPECT_NE(out.find("Savegame_1/SaveGame"), std::string::npos) << out;
    EXPECT_NE(out.find("Savegame_1/Player"), std::string::npos) << out;

    ASSERT_EQ(RunGame("--headless --continue 1 --seconds 3 --print tag:Playr/Player.HP" + Data(), out), 0) << out;
    EXPECT_NE(out.find("Loaded!"), std::string::npos) << out;
    EXPECT_NE(out.find("tag:Playr/Player.HP = 4"), std::string::npos) << out;
    // Checked last, so that the files are verified after both the writing and the continuing run
    // have used them.
    EXPECT_EQ(RunGame("saves check" + Data(), out), 0) << out;
}

TEST_F(GameStartTest, DeveloperModeWritesNoSlot) {
    ASSERT_EQ(RunGame("--headless --scene Level_1 --seconds 3" + Data(), out), 0) << out;
    EXPECT_NE(out.find("DevMode"), std::string::npos) << out;
    // Listing must succeed with code 0 even though there is no slot to list.
    ASSERT_EQ(RunGame("saves list" + Data(), out), 0) << out;
    EXPECT_EQ(out.find("Savegame_"), std::string::npos) << out;
}

TEST_F(GameStartTest, AnEmptySlotContinuesIntoLevelOneAndBadSlotsAreRefused) {
    ASSERT_EQ(RunGame("--headless --continue 3 --frames 2 --scheme viewer-gamepad" + Data(), out), 0) << out;
    EXPECT_NE(out.find("Slot 3 holds no game; starting Level_1"), std::string::npos) << out;
    EXPECT_NE(out.find("Level_1: 2 frames"), std::string::npos) << out;
    // Each of these three command lines is wrong for a single reason: a slot number out of range,
    // two menu starts at once, and an unknown scheme.
    EXPECT_EQ(RunGame("--headless --new-game 4" + Data(), out), 2) << out;
    EXPECT_EQ(RunGame("--headless --new-game 1 --continue 1" + Data(), out), 2) << out;
    EXPECT_EQ(RunGame("--headless --new-game 1 --scheme wobble" + Data(), out), 2) << out;
}

// A level designer plays any scene in any scheme: a settings object with that
// scheme exists, as the menu would leave it, but no slot is written.
TEST_F(GameStartTest, SchemeAppliesToAScenePlayedWithoutASlot) {
    // The same path is used to ask for the value and to find it, because --print answers with the
    // path, " = " and the value.
    const char* const mode = "Player/Body/UpperBody/Head/Camera/Interaction/Interactions.InputMode";
    const struct {
        const char* args;
        const char* inputMode;
    } cases[] = {{"", "Developer"},  // --scene alone: developer mode, no settings object
                 {" --scheme developer", "Developer"},
                 {" --scheme touch", "Touchscreen"},
                 {" --scheme viewer", "VR"},
                 {" --scheme viewer-tap", "VRTouch"},
                 {" --scheme viewer-gamepad", "VRGamepad"},
                 {" --scheme headset", "OculusVR"}};
    // All seven runs use one data folder, so the single listing after the loop covers every
    // scheme.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        ASSERT_EQ(RunGame("--headless --scene Level_1 --seconds 2 --print " + std::string(mode) + c.args + Data(), out), 0)
            << out;
        EXPECT_NE(out.find(std::string(mode) + " = " + c.inputMode), std::string::npos) << out;
        // Compares two truths, so it checks both directions: DevMode must be printed for the
        // Developer rows and must be absent for the others. For touch both sides are false.
        EXPECT_EQ(out.find("DevMode") != std::string::npos, std::string(c.inputMode) == "Developer") << out;
        EXPECT_EQ(out.find("Saved!"), std::string::npos) << out;
    }
    ASSERT_EQ(RunGame("saves list" + Data(), out), 0) << out;
    EXPECT_EQ(out.find("Savegame_"), std::string::npos) << out;
}

TEST_F(GameStartTest, BadSchemeCombinationsExitWithOneClearLine) {
    EXPECT_EQ(RunGame("--headless --scene Level_1 --scheme wobble" + Data(), out), 2);
    // The whole output is compared, so any additional line fails the test, and a new scheme name
    // has to be added here too.
    EXPECT_EQ(out, "--scheme wobble: unknown control scheme; use touch, viewer, viewer-tap, viewer-gamepad, headset or developer\n");
    EXPECT_EQ(RunGame("--headless --new-game 1 --scheme developer" + Data(), out), 2);
    // The count holds only because out carries the latest run alone; with the line of the run
    // before it would be 2.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    // A menu start picks its own scene: a --scene beside it would be ignored.
    EXPECT_EQ(RunGame("--headless --continue 1 --scene Level_1" + Data(), out), 2) << out;
}

TEST_F(GameStartTest, SavesCheckNamesADamagedFile) {
    ASSERT_EQ(RunGame("--headless --new-game 2 --frames 2" + Data(), out), 0) << out;
    // Searches for the file instead of assuming the layout on disk. The walk has no fixed order,
    // so whichever file of the slot comes first is damaged; an empty path means that none was
    // found.
    const auto file = [&] {
        for (const auto& e : std::filesystem::recursive_directory_iterator(data / "saves"))
            if (e.path().string().find("Savegame_2") != std::string::npos && e.is_regular_file()) return e.path();
        return std::filesystem::path();
    }();
    ASSERT_FALSE(file.empty());
    // Cutting the file in half leaves it in place but incomplete, which tests damage and not
    // absence.
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    EXPECT_NE(RunGame("saves check" + Data(), out), 0) << out;
    EXPECT_NE(out.find("Savegame_2"), std::string::npos) << out;
}

// A slot whose scene no longer loads (renamed, removed, or a name that leads
// nowhere) continues into Level_1 as an empty slot does, with one line.
TEST_F(GameStartTest, ASlotWhoseSceneDoesNotLoadFallsBackToLevelOne) {
    for (const char* scene : {"NoSuchScene", "../prefabs/Player", ""}) {
        // The slot is written with encryption and the build's password so that the game can read
        // it. Otherwise the run could fail on the save itself and never get as far as the scene
        // name.
        SaveDefaults defaults;
        defaults.encrypt = true;
        defaults.password = SaveStorage::BuildPassword();
        ASSERT_TRUE(SaveStore(data / "saves", defaults).Save("Savegame_3/SaveGame", SaveTypeGame{"", "", scene, 4}));
        ASSERT_EQ(RunGame("--headless --continue 3 --frames 2" + Data(), out), 0) << scene << "\n" << out;
        // This message differs from the one for an empty slot, so it shows that the save was read.
        // The match stops at the bracket because the reason inside depends on the scene name.
        EXPECT_NE(out.find("Slot 3: the saved scene does not load ("), std::string::npos) << out;
        EXPECT_NE(out.find("Level_1: 2 frames"), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace nw::test
