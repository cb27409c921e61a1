/*
 * Checks how the menu's choices of control scheme and save slot become fields of Settings, and
 * what the level start makes of them. The scheme test writes flags with ApplyControlScheme and
 * reads them back through ChooseScheme. The slot tests first put records into SaveStorage, then
 * select a slot and ask GameSceneToLoad for the scene. The remaining tests go through scene text,
 * to fix which values the loader accepts and which it refuses.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "input/DependOnInputMode.h"
#include "settings/GameLaunch.h"
#include "settings/SaveMarkers.h"
#include "settings/SaveRecords.h"
#include "settings/Settings.h"

namespace nw::test {
namespace {

class GameLaunchTest : public GameFixture {
protected:
    // Runs the creation anew on each call, so a test calls it once and passes the reference on.
    Settings& MenuSettings() {
        std::string error;
        Settings* s = CreateSettingsObject(world, error);
        EXPECT_NE(s, nullptr) << error;
        return *s;
    }
    // Fills in the scene alone and leaves the rest of the record at its defaults; having a record
    // under this key is what makes the slot a used one.
    void SaveGameIn(int slot, const std::string& scene) {
        SaveTypeGame game;
        game._Scene = scene;
        SaveStorage::Save(SlotId(slot, "/SaveGame"), game);
    }
};

// Each menu choice sets flags that the game manager reads back as the same scheme.
TEST_F(GameLaunchTest, EveryMenuChoiceComesBackAsItsSchemeInTheLevel) {
    Settings& s = MenuSettings();
    // One settings object goes through the whole list, so a flag left over from the scheme before
    // would show. Touchscreen comes again at the end to prove that the flags of OculusVR are
    // cleared too.
    for (ControlScheme scheme : {ControlScheme::Touchscreen, ControlScheme::VR, ControlScheme::VRTouch,
                                 ControlScheme::VRGamepad, ControlScheme::OculusVR, ControlScheme::Touchscreen}) {
        SCOPED_TRACE(ControlSchemeName(scheme));
        ApplyControlScheme(s, scheme);
        const SchemeSetup setup = ChooseScheme(s.OculusVR, s.useVR, s.useController, s.useVRTouch);
        EXPECT_EQ(setup.scheme, scheme);
        EXPECT_TRUE(setup.hasPlayerSetup);
    }
    // Developer play has no settings object: asking for it changes nothing.
    ApplyControlScheme(s, ControlScheme::VRTouch);
    // VRTouch was applied first because it leaves two flags set and two clear, so a change in
    // either direction would be seen.
    ApplyControlScheme(s, ControlScheme::Developer);
    EXPECT_TRUE(s.useVR && s.useVRTouch && !s.useController && !s.OculusVR);
}

// Slots 2 and 3 hold saved games and slot 1 is empty; 0 and 4 lie just outside the accepted range
// and end as kNoSaveSlot.
TEST_F(GameLaunchTest, SlotChoiceDecidesTheSceneAndTheCarriedAmmunition) {
    SaveGameIn(2, "Level_4");
    SaveGameIn(3, "Level_6");
    struct Case {
        const char* what;
        void (*select)(Settings&);
        bool continues;
        int slot;
        const char* scene;
        int ammunition;  // carried in from an earlier level: 9
    };
    const Case cases[] = {
        {"a used slot continues its saved scene", [](Settings& s) { SelectSaveSlot(s, 2); }, true, 2, "Level_4", 9},
        {"an empty slot is a new game", [](Settings& s) { SelectSaveSlot(s, 1); }, false, 1, "Level_1", 0},
        {"a new game over a used slot", [](Settings& s) { SelectNewGame(s, 3); }, false, 3, "Level_1", 0},
        {"no such slot: play without one", [](Settings& s) { SelectSaveSlot(s, 4); }, false, kNoSaveSlot, "Level_1", 0},
        {"a new game in no such slot", [](Settings& s) { SelectNewGame(s, 0); }, false, kNoSaveSlot, "Level_1", 0},
    };
    Settings& s = MenuSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set afresh for each case, so that 0 afterwards means this choice cleared it. The other
        // fields carry over: the first case leaves loadNextStage true, and the second must reset
        // it.
        s._Ammunition = 9;
        c.select(s);
        EXPECT_EQ(s.loadNextStage, c.continues);
        EXPECT_EQ(s._SavegameSlot, c.slot);
        // Slot 3 holds "Level_6", yet a new game there gives "Level_1": the old record does not
        // decide the scene.
        EXPECT_EQ(GameSceneToLoad(s), c.scene);
        EXPECT_EQ(s._Ammunition, c.ammunition);
    }
}

TEST_F(GameLaunchTest, AnUnreadableSavedGameContinuesIntoLevelOneKeepingTheAmmunition) {
    SaveGameIn(1, "Level_5");
    // Cuts the record to 3 bytes instead of deleting it, so the slot still counts as used but its
    // content can't be read. The file is found by part of its path, which leaves the folder layout
    // to SaveStorage.
    for (const auto& e : std::filesystem::recursive_directory_iterator(SaveStorage::Root()))
        if (e.is_regular_file() && e.path().string().find("Savegame_1") != std::string::npos)
            std::filesystem::resize_file(e.path(), 3);
    Settings& s = MenuSettings();
    s._Ammunition = 7;
    ASSERT_TRUE(SelectSaveSlot(s, 1));  // the record is there, so the menu continues
    EXPECT_EQ(GameSceneToLoad(s), "Level_1");
    // Unlike a new game, which sets the ammunition to 0, this fallback to the first level keeps
    // the 7.
    EXPECT_EQ(s._Ammunition, 7);
}

TEST_F(GameLaunchTest, SceneFilesWriteTheSchemeAsANumberOrAName) {
    // The text is pasted into the scene as raw JSON, so names bring their own quotes. 6 and -1 lie
    // just outside the range 0 to 5, "vr" shows that case matters, and true and 2.5 must be
    // refused, not converted.
    const struct {
        const char* written;
        ControlScheme read;  // Developer where the load is refused
        bool accepted;
    } cases[] = {{"0", ControlScheme::Developer, true},   {"2", ControlScheme::VR, true},
                 {"5", ControlScheme::OculusVR, true},    {"\"VRGamepad\"", ControlScheme::VRGamepad, true},
                 {"6", ControlScheme::Developer, false},  {"-1", ControlScheme::Developer, false},
                 {"\"vr\"", ControlScheme::Developer, false}, {"true", ControlScheme::Developer, false},
                 {"2.5", ControlScheme::Developer, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string scene =
            std::string(R"({"objects": [{"name": "Hint", "components": [{"type": "DependOnInputMode", "_InputMode": )") +
            c.written + "}]}]}";
        const std::string error = LoadError(scene);
        if (!c.accepted) {
            EXPECT_NE(error.find("expected a control scheme"), std::string::npos) << error;
            continue;
        }
        ASSERT_EQ(error, "");
        EXPECT_EQ(Obj("Hint")->GetComponent<DependOnInputMode>()->_InputMode, c.read);
    }
}

TEST_F(GameLaunchTest, SaveMarkersLoadAndTakeNoConfiguration) {
    Load(R"({"objects": [{"name": "Lamp", "components": [{"type": "Save_Enables"}, {"type": "Save_Moving"},
                                                         {"type": "Save_Switch"}]}]})");
    SceneObject* lamp = Obj("Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_NE(lamp->GetComponent<Save_Enables>(), nullptr);
    EXPECT_NE(lamp->GetComponent<Save_Moving>(), nullptr);
    EXPECT_NE(lamp->GetComponent<Save_Switch>(), nullptr);
    // Only the presence of an error is tested, not its wording.
    EXPECT_NE(LoadError(R"({"objects": [{"name": "Door", "components": [{"type": "Save_Switch", "_ID": "d1"}]}]})"), "");
}

}  // namespace
}  // namespace nw::test
