/*
 * Runs whole scenes under the game fixture to check saving, loading, stage changes, device
 * selection and slot deletion. The scene tests set up records or settings, advance a few frames so
 * the components can react, then read the log, component fields and stored records. Order matters:
 * what is set after the menu loads and before the level runs its frames decides whether the level
 * starts a new game, continues a slot or picks the viewer scheme. Loading the level without the
 * menu gives developer mode instead.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "equipment/Gun.h"
#include "input/VRMovement.h"
#include "interaction/Interactions.h"
#include "platform/vr/VRRuntime.h"
#include "player/Player.h"
#include "settings/Management.h"
#include "settings/SaveRecords.h"
#include "settings/Settings.h"

namespace nw::test {
namespace {

// std::tm counts years from 1900 and months from 0, so 2024 and 3 become tm_year 124 and tm_mon 2.
// Fields that are not given stay zero.
std::tm At(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return t;
}

class ManagementTest : public GameFixture {
protected:
    Management* Manager() { return Obj("Management")->GetComponent<Management>(); }
    Player* ThePlayer() { return world.FindWithTag("Playr")->GetComponent<Player>(); }
    Gun* TheGun() { return world.FindWithTag("Playr")->GetComponentInChildren<Gun>(true); }

    // Slot 1 holds a save of that scene; the menu then continues it into Level_1.
    void ContinueSlotSavedIn(const std::string& scene, int hp, int ammunition) {
        SaveTypeGame game;
        game._Scene = scene;
        SaveTypePlayer player;
        player.HP = hp;
        player.Ammunition = ammunition;
        ASSERT_TRUE(SaveStorage::Save("Savegame_1/SaveGame", game));
        ASSERT_TRUE(SaveStorage::Save("Savegame_1/Player", player));
        ASSERT_EQ(world.LoadSceneNow("MainMenu"), "");
        // Set between the two loads so that the level finds it at start-up; the level clears it
        // again once the slot has been restored.
        Settings::Instance()->loadNextStage = true;
        ASSERT_EQ(world.LoadSceneNow("Level_1"), "");
        Frames(1);
    }
};

TEST(SaveTexts, DateAndTwelveHourTime) {
    EXPECT_EQ(FormatSaveDate(At(2024, 3, 3, 14, 5)), "3.3.2024");
    // The hour is folded to twelve with no morning or afternoon mark: 14 gives 02, while 0 and 12
    // both give 12.
    EXPECT_EQ(FormatSaveTime(At(2024, 3, 3, 14, 5)), "02:05");
    EXPECT_EQ(FormatSaveTime(At(2024, 12, 31, 0, 30)), "12:30");
    EXPECT_EQ(FormatSaveTime(At(2024, 12, 31, 12, 0)), "12:00");
    EXPECT_EQ(FormatSaveDate(At(2025, 11, 20, 9, 7)), "20.11.2025");
    EXPECT_EQ(SlotId(3, "/Player"), "Savegame_3/Player");
}

TEST_F(ManagementTest, ANewGameSavesBothRecordsOfTheSlotAtTheOpeningStage) {
    SaveClock::Override([] { return At(2024, 3, 3, 14, 5); });
    StartFromMenu("Level_1");
    // Chosen before the frame in which the manager saves, so both records land under Savegame_2.
    Settings::Instance()->_SavegameSlot = 2;
    Frames(1);
    EXPECT_TRUE(log.Contains("Saved!"));
    EXPECT_TRUE(log.Contains("Go To Stage 1"));
    auto game = SaveStorage::Load<SaveTypeGame>("Savegame_2/SaveGame");
    ASSERT_TRUE(game);
    EXPECT_EQ(game->_Scene, "Level_1");
    EXPECT_EQ(game->_Date, "3.3.2024");
    EXPECT_EQ(game->_Time, "02:05");
    EXPECT_EQ(game->_Stage, 1);
    auto player = SaveStorage::Load<SaveTypePlayer>("Savegame_2/Player");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->HP, 4);
    EXPECT_EQ(player->Ammunition, 16);
}

TEST_F(ManagementTest, ContinuingRestoresHealthAndAmmunitionAndTheOpeningStageSavesThem) {
    ContinueSlotSavedIn("Level_1", 2, 20);
    EXPECT_TRUE(log.Contains("Loaded!"));
    EXPECT_EQ(ThePlayer()->HP, 2);
    // The record holds one total, which is split on loading: of 20 rounds, 8 go into the gun and
    // 12 into the reserve.
    EXPECT_EQ(TheGun()->_Ammo, 8);
    EXPECT_EQ(TheGun()->_AmmoBackup, 12);
    EXPECT_FALSE(Settings::Instance()->loadNextStage);
    EXPECT_EQ(SaveStorage::Load<SaveTypePlayer>("Savegame_1/Player")->Ammunition, 20);  // saved again as held
}

TEST_F(ManagementTest, ContinuingIntoAnotherSceneRestoresNothing) {
    ContinueSlotSavedIn("Level_4", 1, 0);
    EXPECT_TRUE(log.Contains("Cant load Savegame, wrong scene. Savegame is Scene:Level_4"));
    // The slot held 1, so 4 shows that the starting health was left alone.
    EXPECT_EQ(ThePlayer()->HP, 4);
}

TEST_F(ManagementTest, DeveloperModeWritesNothingEvenWhenAStageSaves) {
    ASSERT_EQ(world.LoadSceneNow("Level_1"), "");
    Frames(2);
    EXPECT_TRUE(log.Contains("DevMode"));
    EXPECT_TRUE(Manager()->_DevMode);
    // The stage change itself still happens; only the write is left out.
    EXPECT_TRUE(log.Contains("Go To Stage 1"));
    EXPECT_FALSE(log.Contains("Saved!"));
    EXPECT_TRUE(SaveStorage::List().empty());
}

TEST_F(ManagementTest, TheSchemeLoadsItsDeviceAndTheSameDeviceKeepsTheDisplay) {
    ASSERT_EQ(world.LoadSceneNow("MainMenu"), "");
    Settings::Instance()->useVR = true;
    ASSERT_EQ(world.LoadSceneNow("Level_1"), "");
    Frames(4);
    VRRuntime* vr = VRRuntime::Of(world);
    EXPECT_EQ(vr->LoadedDeviceName(), "cardboard");
    EXPECT_TRUE(vr->DisplayEnabled());
    EXPECT_TRUE(log.Contains("Loaded cardboard"));
    // The viewer scheme's set-up ran: head-tilt walking and its input mode.
    EXPECT_TRUE(world.FindWithTag("Playr")->GetComponent<VRMovement>()->Enabled());
    EXPECT_EQ(world.FindWithTag("Playr")->GetComponentInChildren<Interactions>(true)->InputMode, ControlScheme::VR);
    // Switching the display off and clearing the log makes a second full load visible. The routine
    // is asked for the device already loaded, so it leaves the display off even though true is
    // passed.
    vr->SetDisplayEnabled(false);
    log.Clear();
    Manager()->StartRoutine(Manager()->LoadDevice("cardboard", true));
    Frames(3);
    EXPECT_FALSE(vr->DisplayEnabled());
    EXPECT_FALSE(log.Contains("Loaded cardboard"));
}

TEST_F(ManagementTest, GoToStageAndNextStage) {
    StartFromMenu("Level_1");
    Frames(1);
    log.Clear();
    Manager()->GoToNextStage();
    EXPECT_EQ(Manager()->Stage, 2);
    EXPECT_TRUE(log.Contains("Go To Stage 2"));
    // Stage 0 is stored like the others but writes no log line.
    Manager()->GoToStage(0);
    EXPECT_EQ(Manager()->Stage, 0);
    EXPECT_FALSE(log.Contains("Go To Stage 0"));
}

TEST_F(ManagementTest, DeletingASlotRemovesAllItsRecords) {
    SaveTypeGame game;
    // Both records use the same type because only their presence is checked, not their content.
    // Slot 2 gets one too, to show that deletion stops at slot 3.
    for (const char* sub : {"/SaveGame", "/Player"}) ASSERT_TRUE(SaveStorage::Save(SlotId(3, sub), game));
    ASSERT_TRUE(SaveStorage::Save(SlotId(2, "/SaveGame"), game));
    EXPECT_TRUE(SlotUsed(3));
    DeleteSlot(3);
    EXPECT_FALSE(SlotUsed(3));
    EXPECT_FALSE(SaveStorage::Exists(SlotId(3, "/Player")));
    EXPECT_TRUE(SlotUsed(2));
}

}  // namespace
}  // namespace nw::test
