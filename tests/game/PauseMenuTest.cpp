/*
 * Drives the phone's touch menu and the viewer's pause menu through real scenes and checks what a
 * player would notice: which panel is up, how fast time runs, what is stored and which scene comes
 * next. Both fixtures start in the menu scene, which brings up the Settings object, and then go on
 * to Level_1. The tests call the menus' public handlers or push input events, then run frames so
 * that input, scene loads and timed panels take effect. Settings, options, advert and application
 * state are reached through static calls, so the tests set or restore them around their own work.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "ads/AdService.h"
#include "world/Interactable.h"
#include "interaction/Interactions.h"
#include "interaction/Reticle.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/core/Routine.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/TextMesh.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Application.h"
#include "platform/storage/SaveStorage.h"
#include "platform/ui/UiText.h"
#include "platform/vr/ScreenFade.h"
#include "player/Player.h"
#include "settings/Options.h"
#include "settings/SaveRecords.h"
#include "settings/SaveSlots.h"
#include "settings/Settings.h"
#include "menus/OptionsMenu.h"
#include "menus/TouchMenu.h"
#include "menus/VRPauseMenu.h"

namespace nw::test {
namespace {

// Level_1 entered from the menu scene, as a phone player gets there.
class TouchMenuTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The advert state is reached statically and belongs to no world, so it is reset before
        // and after each test. The consent file must be pointed into the test's own folder before
        // StartFromMenu, because the scene may ask for it.
        AdMediation::Reset();
        AdMediation::SetConsentFile(dataDir / "ad-consent");
        StartFromMenu("Level_1");
        Frames(2);
        menu = world.FindObjectOfType<TouchMenu>(true);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use menu
        // without checking it again.
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override {
        AdMediation::Reset();
        GameFixture::TearDown();
    }
    // Looks under the current menu's object at each call, so the helper follows menu when a test
    // points it at a newly loaded scene's menu.
    SceneObject* Panel(const std::string& name) { return menu->Object()->Find("Canvas/" + name); }
    bool Shown(const std::string& name) { return Panel(name)->ActiveSelf(); }
    bool ControlsShown() { return menu->_TouchControls->ActiveSelf(); }
    // The world's reticle mark is drawn: it showed through the panels' see-through plates.
    bool MarkDrawn() {
        // A missing reticle, a missing sprite and a disabled sprite all count as not drawn. That
        // is why the panel test first expects true in play: a later false then means that the
        // panel hid the mark.
        const Reticle* reticle = world.FindObjectOfType<Reticle>();
        const SpriteRenderer* mark = reticle ? reticle->Object()->GetComponentInChildren<SpriteRenderer>() : nullptr;
        return mark && mark->Enabled();
    }
    float TimeScale() { return world.GetTime().timeScale; }
    // Fetched anew at each call rather than kept, as some tests read the settings after a scene
    // change.
    Settings& TheSettings() { return *Settings::Instance(); }

    TouchMenu* menu = nullptr;
};

TEST_F(TouchMenuTest, EachPanelFreezesTimeHidesTheControlsAndFreesThePointer) {
    // The cases share one scene, so each pass has to hand the next one a game in play. The
    // assertion at the top of the loop stops the test if the former panel was not put away.
    const struct {
        const char* panel;
        void (*open)(TouchMenu&);
    } cases[] = {{"PauseMenu", [](TouchMenu& m) { m.LoadPauseMenu(); }},
                 {"DeathMenu", [](TouchMenu& m) { m.LoadDeathMenu(); }},
                 {"GameEndMenu", [](TouchMenu& m) { m.LoadGameEndMenu(); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        ASSERT_TRUE(ControlsShown());
        Frames(1);
        EXPECT_TRUE(MarkDrawn());
        c.open(*menu);
        Frames(1);
        EXPECT_FALSE(MarkDrawn()) << "no reticle through the panel";
        // The scale is tiny but not zero: the wait after leaving the settings panel still has to
        // run out on the frozen clock.
        EXPECT_FLOAT_EQ(TimeScale(), TouchMenu::kFrozenTimeScale);
        EXPECT_TRUE(Shown(""));
        EXPECT_TRUE(Shown(c.panel));
        EXPECT_EQ(menu->_ActiveMenu.Get(), Panel(c.panel));
        EXPECT_FALSE(ControlsShown());
        // Two seconds of real frames are a fraction of a millisecond of game time.
        const double before = world.GetTime().time;
        Frames(120);
        // At 60 frames a second 120 frames are 2 s, so a gain below 0.0001 s means a time scale
        // under 0.00005.
        EXPECT_LT(world.GetTime().time - before, 1e-4);
        // Asks for mouse look on purpose while the panel is up: the request must be turned down,
        // or the pointer would be caught and could not reach the buttons.
        world.GetInput().RequestMouseLook();
        EXPECT_FALSE(world.GetInput().MouseLookWanted());
        // Back to play, as ContinueGame does for the pause panel.
        Panel(c.panel)->SetActive(false);
        menu->ContinueGame();
        EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
        EXPECT_FALSE(Shown(""));
        EXPECT_TRUE(ControlsShown());
        Frames(2);
        EXPECT_TRUE(MarkDrawn()) << "back in play, the mark is back";
    }
}

TEST_F(TouchMenuTest, TheBackKeyOpensAndClosesThePauseMenuButNeverTheDeathMenu) {
    // Press and release each get a frame of their own. Without the release in between, the second
    // press below would not be a new one and could not close the menu.
    Key(KeyCode::Escape, true);
    Frames(1);
    Key(KeyCode::Escape, false);
    Frames(1);
    EXPECT_TRUE(Shown("PauseMenu"));
    EXPECT_FLOAT_EQ(TimeScale(), TouchMenu::kFrozenTimeScale);
    EXPECT_FALSE(Application::IsQuitting());  // in play the back key pauses; only the menus quit with it
    Key(KeyCode::Escape, true);
    Frames(1);
    Key(KeyCode::Escape, false);
    Frames(1);
    EXPECT_FALSE(Shown(""));
    EXPECT_FLOAT_EQ(TimeScale(), 1.0f);

    // The same key that closed the pause panel must leave the death panel up and time frozen, or a
    // dead player could simply go on playing.
    menu->LoadDeathMenu();
    Key(KeyCode::Escape, true);
    Frames(1);
    EXPECT_TRUE(Shown("DeathMenu"));
    EXPECT_FLOAT_EQ(TimeScale(), TouchMenu::kFrozenTimeScale);
}

TEST_F(TouchMenuTest, AGamepadPulledOutDuringPlayPauses) {
    // Sends one plug-in or pull-out event and runs the frame in which the menu can react to it.
    auto pad = [this](bool in) {
        InputEvent e;
        e.kind = InputEvent::Kind::Gamepad;
        e.down = in;
        world.GetInput().Push(e);
        Frames(1);
    };
    // Plugging in must not pause. It also brings the count to 1, so the event that follows really
    // takes a pad away.
    pad(true);
    EXPECT_EQ(world.GetInput().GamepadCount(), 1);
    EXPECT_FALSE(Shown(""));
    pad(false);
    EXPECT_TRUE(Shown("PauseMenu"));
    EXPECT_FLOAT_EQ(TimeScale(), TouchMenu::kFrozenTimeScale);
    EXPECT_TRUE(log.Contains("TouchMenu: the gamepad went away; the game pauses"));
    // Already paused (or on the death panel): nothing more happens.
    menu->ContinueGame();
    menu->LoadDeathMenu();
    pad(true);
    pad(false);
    EXPECT_TRUE(Shown("DeathMenu"));
    EXPECT_FALSE(Shown("PauseMenu"));
}

TEST_F(TouchMenuTest, TheDeathMenuAsksForAnAdvertTheOthersDoNot) {
    menu->LoadPauseMenu();
    menu->LoadGameEndMenu();
    // The log gathers everything since the start of the test, so the two panels without adverts
    // have to be opened and checked before the death panel writes its entries.
    EXPECT_FALSE(log.Contains("AllowAds"));
    menu->LoadDeathMenu();
    EXPECT_TRUE(log.Contains("AllowAds"));
    EXPECT_TRUE(log.Contains("Show Interstitial"));
}

TEST_F(TouchMenuTest, LeavingTheSettingsPanelReturnsToThePanelItWasOpenedFrom) {
    for (const char* from : {"PauseMenu", "DeathMenu"}) {
        SCOPED_TRACE(from);
        if (std::string(from) == "PauseMenu") {
            menu->LoadPauseMenu();
        } else {
            menu->LoadDeathMenu();
        }
        SceneObject* settingsPanel = Panel("SettingsMenu");
        // Both values start at a limit, graphics at its top 3 and difficulty at its bottom 1, so
        // that the buttons below test the clamping. They are set before the panel opens because
        // its labels are filled in from them.
        TheSettings().graphics = 3;
        TheSettings().difficulty = 1;
        menu->LoadSettingsMenu(settingsPanel);
        EXPECT_FALSE(Shown(from));
        EXPECT_TRUE(Shown("SettingsMenu"));
        auto label = [&](const char* path) { return settingsPanel->Find(path)->GetComponent<UiText>()->text; };
        EXPECT_EQ(label("Buttons/GraphicsPanel/GraphicsText"), "high");
        EXPECT_EQ(label("Buttons/DifficultyPanel/DifficultyText"), "easy");
        // Traced: graphics 3 stays 3 on the right button, then drops to 2, labelled mid;
        // difficulty 1 stays 1 on the left button.
        menu->SettingsMenu_GraphicsRight();  // stays within 1..3
        menu->SettingsMenu_GraphicsLeft();
        menu->SettingsMenu_DifficultyLeft();
        EXPECT_EQ(TheSettings().graphics, 2);
        EXPECT_EQ(TheSettings().difficulty, 1);
        EXPECT_EQ(label("Buttons/GraphicsPanel/GraphicsText"), "mid");

        menu->ExitSettingsMenu();
        EXPECT_FALSE(Shown("SettingsMenu"));
        EXPECT_TRUE(Shown("Loading"));
        // Read before any frame runs, so leaving the panel has to store the record at once and not
        // when the loading panel goes.
        const auto stored = SaveStorage::Load<SaveTypeSettings>("Settings");
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->_Graphics, 2);
        // Five frames, then 0.000007 s of paused game time: about 0.7 s of real time.
        Frames(30);
        EXPECT_TRUE(Shown("Loading"));
        // The quality level counts from 0 and the graphics setting from 1, so setting 2 gives
        // level 1. It is already applied while the loading panel is still up.
        EXPECT_EQ(Application::QualityLevel(), 1);
        Frames(30);
        EXPECT_FALSE(Shown("Loading"));
        EXPECT_TRUE(Shown(from));
        EXPECT_FLOAT_EQ(TimeScale(), TouchMenu::kFrozenTimeScale);
        // Puts the panel away by hand, since this pass may have ended on the death panel, and
        // gives the next pass a game in play.
        Panel(from)->SetActive(false);
        menu->ContinueGame();
    }
}

TEST_F(TouchMenuTest, TheOptionsPanelOpensFromAMenuAndItsBackOrTheBackKeyReturnsThere) {
    menu->LoadDeathMenu();
    menu->LoadOptionsMenu();
    EXPECT_TRUE(Shown("Options"));
    EXPECT_FALSE(Shown("DeathMenu"));
    Panel("Options")->GetComponent<OptionsMenu>()->Back();  // the panel's own Back button
    EXPECT_FALSE(Shown("Options"));
    EXPECT_TRUE(Shown("DeathMenu"));

    // The death panel is switched off first so that the second half starts from the pause panel
    // alone, and a return to the wrong panel would show.
    Panel("DeathMenu")->SetActive(false);
    menu->LoadPauseMenu();
    menu->LoadOptionsMenu();
    // With the options open, the back key goes up one level only: the pause panel returns and time
    // stays frozen, where the same key on the pause panel itself would resume play.
    Key(KeyCode::Escape, true);
    Frames(1);
    EXPECT_FALSE(Shown("Options"));
    EXPECT_TRUE(Shown("PauseMenu"));
    EXPECT_FLOAT_EQ(TimeScale(), TouchMenu::kFrozenTimeScale);
}

TEST_F(TouchMenuTest, RestartStartsLevelOneAfreshAndKeepsTheAmmunition) {
    // Set to true beforehand so that the false expected below proves that the restart cleared it.
    // The ammunition gets an unusual count for the same reason: 11 can only have been carried
    // over.
    TheSettings().loadNextStage = true;
    TheSettings()._Ammunition = 11;
    menu->LoadPauseMenu();
    menu->RestartGame();
    EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
    EXPECT_TRUE(Shown("Loading"));
    // The restart only asks for the scene; the frame that follows carries out the load. The
    // loading panel therefore has to be checked before it.
    Frames(1);
    EXPECT_EQ(world.ActiveSceneName(), "Level_1");
    EXPECT_FALSE(TheSettings().loadNextStage);
    EXPECT_EQ(TheSettings()._Ammunition, 11);
}

TEST_F(TouchMenuTest, ExitGoesBackToTheMainMenuAtFullSpeed) {
    menu->LoadDeathMenu();
    menu->ExitGame();
    // Time must run at full speed before the scene changes, or the main menu would start on the
    // frozen clock.
    EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
    EXPECT_TRUE(Shown("Loading"));
    EXPECT_FALSE(Shown("DeathMenu"));
    Frames(1);
    EXPECT_EQ(world.ActiveSceneName(), "MainMenu");
}

TEST_F(TouchMenuTest, RetryContinuesFromTheSlotsSaveOrStartsOverWithoutOne) {
    // A record lets play continue only if its scene can be used. Level_9 stands for a record that
    // cannot, and it ends like an empty slot: Level_1 from the start, with loadNextStage false.
    const struct {
        const char* savedScene;  // nullptr: no record in the slot
        bool continues;
        const char* loads;
    } cases[] = {{"Level_1", true, "Level_1"}, {nullptr, false, "Level_1"}, {"Level_9", false, "Level_1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.savedScene ? c.savedScene : "no record");
        TheSettings()._SavegameSlot = 2;
        // Clears the record that the former case may have left, otherwise the case without a
        // record would find the one for Level_1.
        SaveStorage::Delete(SlotId(2, "/SaveGame"));
        if (c.savedScene) {
            ASSERT_TRUE(SaveStorage::Save(SlotId(2, "/SaveGame"), SaveTypeGame{"1.2.2026", "09:30", c.savedScene, 1}));
        }
        // The former pass ended by loading a scene, so the menu from SetUp is gone and the new
        // scene's menu has to be fetched.
        menu = world.FindObjectOfType<TouchMenu>(true);
        menu->LoadDeathMenu();
        menu->RetryGame();
        EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
        Frames(1);
        EXPECT_EQ(world.ActiveSceneName(), c.loads);
        EXPECT_EQ(TheSettings().loadNextStage, c.continues);
        Frames(1);
    }
}

// The viewer's pause menu on the real player rig, in a room of its own.
class VRPauseMenuTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_EQ(world.LoadSceneNow("MainMenu"), "");
        Frames(1);
        // Set between the two loads: the Settings object exists once the menu scene is up, and
        // Level_1 must find viewer play already chosen when it starts.
        Settings::Instance()->useVR = true;
        ASSERT_EQ(world.LoadSceneNow("Level_1"), "");
        Frames(3);
        menu = world.FindObjectOfType<VRPauseMenu>(true);
        ASSERT_NE(menu, nullptr);
        // The menu sets itself up during the first frames of the level, and the three frames above
        // give it time. Before that, Action and the panel calls would have nothing to work on.
        ASSERT_TRUE(menu->_Init);
        interactions = world.FindObjectOfType<Interactions>();
        ASSERT_NE(interactions, nullptr);
    }
    bool BodyShown() { return menu->_VRPauseMenu->ActiveSelf(); }
    float TimeScale() { return world.GetTime().timeScale; }

    VRPauseMenu* menu = nullptr;
    Interactions* interactions = nullptr;
};

TEST_F(VRPauseMenuTest, ActionTogglesTheMenuTheTimeScaleAndTheInteractionSpeed) {
    EXPECT_EQ(menu->Object()->Parent(), nullptr);  // a board of its own
    // Read before the first Action, as every later expectation is measured against the speed in
    // play.
    const float speed = interactions->speed;
    menu->Action();
    EXPECT_TRUE(menu->_Active);
    EXPECT_TRUE(BodyShown());
    EXPECT_TRUE(menu->_PauseMenu->ActiveSelf());
    EXPECT_FALSE(menu->_SettingsMenu->ActiveSelf());
    EXPECT_FLOAT_EQ(TimeScale(), VRPauseMenu::kFrozenTimeScale);
    EXPECT_FLOAT_EQ(interactions->speed, speed * 1000000.0f);
    EXPECT_EQ(interactions->layerMasks, interactions->PauseLayers());
    EXPECT_TRUE(log.Contains("VRPauseMenu:Action"));
    // Opening again from a bound button must not speed it up twice.
    menu->LoadPauseMenu();
    EXPECT_FLOAT_EQ(interactions->speed, speed * 1000000.0f);

    Frames(60);  // a second of real time: the toggle guard is over
    menu->Action();
    EXPECT_FALSE(menu->_Active);
    EXPECT_FALSE(BodyShown());
    EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(interactions->speed, speed);
    EXPECT_EQ(interactions->layerMasks, interactions->NormalLayers());
    // Continuing with the menu already closed must change nothing: a second division would leave
    // interactions a million times too slow.
    menu->PauseMenu_Continue();
    EXPECT_FLOAT_EQ(interactions->speed, speed);
}

TEST_F(VRPauseMenuTest, ActionIsIgnoredWhileExaminingOrWhileTheViewIsFadedOut) {
    // The flag is set directly, which stands in for examining an object without having to play up
    // to one.
    interactions->_Watching = true;
    menu->Action();
    EXPECT_FALSE(menu->_Active);
    interactions->_Watching = false;
    ScreenFade* fade = menu->_ScreenFade.Get();
    ASSERT_NE(fade, nullptr);
    fade->FadeOut();
    menu->Action();
    EXPECT_FALSE(menu->_Active);
    EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
    fade->FadeIn();
    // No frame passes between the refused calls and this one, so a refused call must not start the
    // toggle guard, or this one would be ignored as well.
    menu->Action();
    EXPECT_TRUE(menu->_Active);
}

TEST_F(VRPauseMenuTest, GamepadPlayPausesWhenThePadGoesAwayOnceTheViewIsOpen) {
    // Pushes only the pull-out, without a plug-in before it: the menu reacts to the event itself.
    auto pullOut = [this] {
        InputEvent e;
        e.kind = InputEvent::Kind::Gamepad;
        e.down = false;
        world.GetInput().Push(e);
        Frames(1);
    };
    Settings::Instance()->useController = false;  // head gaze: a pad is no part of play
    pullOut();
    EXPECT_FALSE(menu->_Active);

    Settings::Instance()->useController = true;
    ScreenFade* fade = menu->_ScreenFade.Get();
    ASSERT_NE(fade, nullptr);
    // The pad goes while the view is dark, and no second event follows. The menu has to remember
    // the loss and pause in the first frame after the view opens.
    fade->FadeOut();
    pullOut();
    EXPECT_FALSE(menu->_Active) << "not while the view is faded out";
    fade->FadeIn();
    Frames(1);
    EXPECT_TRUE(menu->_Active) << "the pause waited for the view";
    EXPECT_FLOAT_EQ(TimeScale(), VRPauseMenu::kFrozenTimeScale);
    EXPECT_TRUE(log.Contains("VRPauseMenu: the gamepad went away; the game pauses"));
}

TEST_F(VRPauseMenuTest, TheOptionsBoardStepsTheOptionsByGazeAndGoesBack) {
    Options::Load();
    menu->LoadPauseMenu();
    SceneObject* board = menu->_OptionsMenu.Get();
    ASSERT_NE(board, nullptr);
    // Invokes the object's action event directly, so no gaze has to be aimed or timed. The
    // assertion leaves only this helper when a path is wrong; the test itself goes on.
    auto act = [&](const std::string& path) {
        SceneObject* o = menu->Object()->Find(path);
        ASSERT_NE(o, nullptr) << path;
        o->GetComponent<Interactable>()->actionEvent.Invoke();
        Frames(1);
    };
    auto value = [&](const std::string& row) {
        return board->Find("Rows/" + row + "/Value")->GetComponent<TextMesh>()->text;
    };
    act("VRPauseMenu/PauseMenu/Options");
    EXPECT_TRUE(board->ActiveSelf());
    EXPECT_FALSE(menu->_PauseMenu->ActiveSelf());
    EXPECT_EQ(value("Brightness"), "100%");
    act("VRPauseMenu/OptionsMenu/Rows/Brightness/More");
    act("VRPauseMenu/OptionsMenu/Rows/MusicVolume/Less");
    act("VRPauseMenu/OptionsMenu/Rows/Subtitles/Switch");
    // One step is ten percent: brightness goes from 100% to 110%, which is 1.1 in the stored
    // options, and the music volume ends at 90%.
    EXPECT_EQ(value("Brightness"), "110%");
    EXPECT_EQ(value("MusicVolume"), "90%");
    EXPECT_EQ(value("Subtitles"), "off");
    EXPECT_FLOAT_EQ(Options::Current()._Brightness, 1.1f);
    EXPECT_TRUE(SaveStorage::Exists(kOptionsRecord)) << "stored at once";
    act("VRPauseMenu/OptionsMenu/Back");
    EXPECT_FALSE(board->ActiveSelf());
    EXPECT_TRUE(menu->_PauseMenu->ActiveSelf());
    EXPECT_FLOAT_EQ(TimeScale(), VRPauseMenu::kFrozenTimeScale) << "still paused";
    // The options are shared by the whole process, so defaults are put back to keep the 110%
    // brightness out of later tests.
    Options::Set(SaveTypeOptions{});
}

TEST_F(VRPauseMenuTest, AHeldScreenTapDoesNotOpenAndCloseTheMenuFrameByFrame) {
    // If each of the 20 calls toggled the menu, the even count would leave it closed. Finding it
    // open shows that calls were ignored.
    for (int frame = 0; frame < 20; ++frame) {  // a third of a second of a held tap
        menu->Action();
        Frames(1);
    }
    EXPECT_TRUE(menu->_Active);
    Frames(10);
    menu->Action();  // a new tap, past the guard
    EXPECT_FALSE(menu->_Active);
}

TEST_F(VRPauseMenuTest, TheClosedMenuFollowsThePlayerAndTurnsWithTheHeadOnlyLookingAheadOrDown) {
    SceneObject* player = world.FindWithTag("Playr");
    // Moves the player away from the starting place, so that a menu which did not follow would
    // fail the distance check.
    player->transform.SetPosition({3, 0.9f, 4});
    // The menu turns at 82 degrees down but no longer at 86, and not at 20 degrees up, so the
    // limits lie between these values. Headings expected in turn: 40, 290, 50, then 50 twice, as
    // the last two cases leave it alone.
    const struct {
        float yaw, pitch;
        bool turns;
    } cases[] = {{40, 30, true}, {-70, 0, true}, {50, 82, true}, {20, 86, false}, {80, -20, false}};
    float heading = menu->Object()->transform.EulerAngles().y;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " pitch " << c.pitch);
        SceneObject* cam = Camera::Main(world)->Object();
        // Negative angles are written as their positive equals, so yaw -70 becomes 290 and pitch
        // -20 becomes 340.
        cam->transform.SetEulerAngles({c.pitch < 0 ? 360 + c.pitch : c.pitch, c.yaw < 0 ? 360 + c.yaw : c.yaw, 0});
        Frames(1);
        // The frame may have turned the camera through the player's own updates. Setting the
        // angles again lets the direct Update call see exactly this case's view.
        cam->transform.SetEulerAngles({c.pitch < 0 ? 360 + c.pitch : c.pitch, c.yaw < 0 ? 360 + c.yaw : c.yaw, 0});
        menu->Update();
        const Vec3 at = menu->Object()->transform.Position();
        EXPECT_NEAR(Vec3::Distance(at, player->transform.Position()), 0.0f, 1e-3f);
        const float yaw = menu->Object()->transform.EulerAngles().y;
        const float camYaw = cam->transform.EulerAngles().y;
        if (c.turns) {
            EXPECT_NEAR(yaw, camYaw, 0.05f);
            heading = yaw;
        } else {
            EXPECT_NEAR(yaw, heading, 0.05f);
        }
    }
    // Open, it stays put whatever the head does.
    menu->LoadPauseMenu();
    const float open = menu->Object()->transform.EulerAngles().y;
    // Ten degrees down with a quarter turn would swing a closed menu round, so only its being open
    // can hold it still.
    Camera::Main(world)->Object()->transform.SetEulerAngles({10, open + 90, 0});
    menu->Update();
    EXPECT_NEAR(menu->Object()->transform.EulerAngles().y, open, 0.05f);
}

TEST_F(VRPauseMenuTest, TheSettingsPanelStepsItsLabelsSavesAndAppliesTheQuality) {
    Settings& s = *Settings::Instance();
    s.graphics = 1;
    s.difficulty = 3;
    menu->LoadPauseMenu();
    menu->PauseMenu_Settings();
    EXPECT_FALSE(menu->_PauseMenu->ActiveSelf());
    EXPECT_TRUE(menu->_SettingsMenu->ActiveSelf());
    EXPECT_EQ(menu->_GraphicsText->text, "low");
    EXPECT_EQ(menu->_DifficultyText->text, "hard");
    // Both settings start at a limit, so the first two presses must change nothing. After that
    // graphics goes 1, 2, 3 and difficulty goes 3, 2.
    menu->SettingsMenu_GraphicsLeft();
    menu->SettingsMenu_DifficultyRight();
    EXPECT_EQ(s.graphics, 1);
    EXPECT_EQ(s.difficulty, 3);
    menu->SettingsMenu_GraphicsRight();
    menu->SettingsMenu_GraphicsRight();
    menu->SettingsMenu_DifficultyLeft();
    EXPECT_EQ(menu->_GraphicsText->text, "high");
    EXPECT_EQ(menu->_DifficultyText->text, "medium");
    menu->SettingsMenu_Back();
    EXPECT_TRUE(menu->_PauseMenu->ActiveSelf());
    EXPECT_FALSE(menu->_SettingsMenu->ActiveSelf());
    // No frame runs after Back: this menu applies the quality and returns to its pause panel
    // within the call. Setting 3 is level 2, as levels count from 0.
    EXPECT_EQ(Application::QualityLevel(), 2);
    const auto stored = SaveStorage::Load<SaveTypeSettings>("Settings");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->_Graphics, 3);
    EXPECT_EQ(stored->_Difficulty, 2);
    EXPECT_FLOAT_EQ(TimeScale(), VRPauseMenu::kFrozenTimeScale);
}

TEST_F(VRPauseMenuTest, ExitInThePhoneViewerQuitsAtFullSpeed) {
    const float speed = interactions->speed;
    menu->LoadPauseMenu();
    menu->PauseMenu_ExitGame();
    EXPECT_TRUE(Application::IsQuitting());
    EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(interactions->speed, speed);
    // The quitting flag outlives the world, so it is cleared for the tests that follow. The data
    // path is set again after the reset so that anything stored later still goes to this test's
    // folder.
    Application::Reset();
    Application::SetPersistentDataPath(dataDir);
}

}  // namespace
}  // namespace nw::test
