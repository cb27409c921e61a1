/*
 * Covers the life of the settings object: it survives scene loads, wins over the copy a second
 * menu load brings, is saved when the game loses focus and is read back by a fresh object. Other
 * tests cover how device flags become a control scheme, how a VR device is loaded, and when Escape
 * quits. Tests that need a scene change values through Settings::Instance() and then load, run
 * frames or send input; the scheme table and the labels are checked by plain function calls.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "platform/vr/VRRuntime.h"
#include "settings/ControlScheme.h"
#include "settings/SaveRecords.h"
#include "settings/Settings.h"

namespace nw::test {
namespace {

class SettingsTest : public GameFixture {};

TEST_F(SettingsTest, ASecondMenuLoadKeepsTheFirstSettingsObjectAndItsValues) {
    ASSERT_EQ(world.LoadSceneNow("MainMenu"), "");
    Settings* first = Settings::Instance();
    ASSERT_NE(first, nullptr);
    first->difficulty = 3;
    first->_SavegameSlot = 2;
    Frames(1);
    ASSERT_EQ(world.LoadSceneNow("MainMenu"), "");
    EXPECT_EQ(Settings::Instance(), first);
    // For the rest of this frame two tagged objects exist, so a lookup by tag could find the copy;
    // Settings::Instance() already gives the right one.
    EXPECT_EQ(world.FindObjectsWithTag("Settings").size(), 2u);  // the copy goes at the end of the frame
    Frames(1);
    const auto all = world.FindObjectsOfType<Settings>();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], first);
    EXPECT_EQ(first->difficulty, 3);
    EXPECT_EQ(first->_SavegameSlot, 2);
}

// The headset flag decides first, even with VR off. Without VR the scheme is Touchscreen, and with
// it a controller beats touch. A controller without VR still gives Touchscreen, but with no player
// set-up to run.
TEST_F(SettingsTest, ControlSchemeTable) {
    struct Case {
        // These go to ChooseScheme by position and are all bools, so a swapped pair would compile
        // and quietly test something else.
        bool oculus, vr, controller, touch;
        ControlScheme scheme;
        const char* device;
        bool display, setup;
    };
    const Case cases[] = {
        {true, false, true, true, ControlScheme::OculusVR, "oculus", true, true},
        {false, false, false, false, ControlScheme::Touchscreen, "", false, true},
        {false, true, false, false, ControlScheme::VR, "cardboard", true, true},
        {false, true, false, true, ControlScheme::VRTouch, "cardboard", true, true},
        {false, true, true, true, ControlScheme::VRGamepad, "cardboard", true, true},  // the gamepad wins
        {false, false, true, false, ControlScheme::Touchscreen, "", false, false},     // device only
    };
    for (const Case& c : cases) {
        const SchemeSetup s = ChooseScheme(c.oculus, c.vr, c.controller, c.touch);
        SCOPED_TRACE(ControlSchemeName(c.scheme));
        EXPECT_EQ(s.scheme, c.scheme);
        EXPECT_EQ(s.device, c.device);
        EXPECT_EQ(s.display, c.display);
        EXPECT_EQ(s.hasPlayerSetup, c.setup);
    }
}

TEST_F(SettingsTest, HeadsetBuildForcesVrAndEscapeDoesNotQuit) {
    Load(R"({"objects": [{"name": "Settings", "tag": "Settings", "components": [{"type": "Settings", "OculusVR": true}]}]})");
    // The scene sets just the headset flag, so VR must have been switched on by the settings
    // object itself, before any frame runs.
    EXPECT_TRUE(Settings::Instance()->useVR);
    Key(KeyCode::Escape, true);
    Frames(1);
    EXPECT_FALSE(Application::IsQuitting());
}

TEST_F(SettingsTest, EscapeQuitsFromTheMenuScene) {
    ASSERT_EQ(world.LoadSceneNow("MainMenu"), "");
    Frames(1);
    Key(KeyCode::Escape, true);
    Frames(1);
    EXPECT_TRUE(Application::IsQuitting());
    // The quit flag belongs to the application, not to this world, and would otherwise still be
    // set for later tests. The data path is set again after the reset so that saves keep going to
    // the test's directory.
    Application::Reset();
    Application::SetPersistentDataPath(dataDir);
}

TEST_F(SettingsTest, PausingWritesTheRecordAndAFreshStartReadsItBack) {
    ASSERT_EQ(world.LoadSceneNow("MainMenu"), "");
    Settings::Instance()->difficulty = 1;
    Settings::Instance()->graphics = 3;
    Application::SetFocus(false);  // sent to the background
    Application::SetFocus(true);
    // Read straight from storage, which proves that the record was written and not merely that the
    // live object holds the values.
    auto record = SaveStorage::Load<SaveTypeSettings>("Settings");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->_Difficulty, 1);
    EXPECT_EQ(record->_Graphics, 3);

    // A fresh start: no settings object survives, the menu brings a new one.
    world.Destroy(Settings::Instance()->Object());
    Frames(1);
    ASSERT_EQ(world.LoadSceneNow("MainMenu"), "");
    ASSERT_NE(Settings::Instance(), nullptr);
    EXPECT_EQ(Settings::Instance()->difficulty, 1);
    EXPECT_EQ(Settings::Instance()->graphics, 3);
}

TEST_F(SettingsTest, LoadDeviceSwitchesTheDisplayOneFrameLater) {
    Load(R"({"objects": [{"name": "Settings", "tag": "Settings", "components": [{"type": "Settings"}]}]})");
    Settings* s = Settings::Instance();
    // The routine runs up to its first wait inside this call, so the device name is there at once
    // while the display follows a frame later.
    s->StartRoutine(s->LoadDevice("cardboard", true));
    VRRuntime* vr = VRRuntime::Of(world);
    EXPECT_EQ(vr->LoadedDeviceName(), "cardboard");
    EXPECT_FALSE(vr->DisplayEnabled());
    Frames(1);
    EXPECT_TRUE(vr->DisplayEnabled());
    EXPECT_TRUE(log.Contains("Loaded cardboard"));
}

TEST(SettingsLabels, LabelsOfTheSettingsPanels) {
    EXPECT_STREQ(DifficultyLabel(1), "easy");
    EXPECT_STREQ(DifficultyLabel(3), "hard");
    EXPECT_STREQ(GraphicsLabel(2), "mid");
    EXPECT_STREQ(GraphicsLabel(4), "");
}

}  // namespace
}  // namespace nw::test
