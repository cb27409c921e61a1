// The headset's menu scene: its slot flows and how they differ from the phone
// menu's, the display it asks for, the controls tutorial's seven tasks and
// the controller debug panel.
#include <gtest/gtest.h>

#include <filesystem>

#include "GameFixture.h"
#include "menus/OculusTutorial.h"
#include "platform/core/SceneObject.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/TextMesh.h"
#include "platform/services/Application.h"
#include "platform/storage/SaveStorage.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "platform/vr/VRRuntime.h"
#include "player/Player.h"
#include "settings/Options.h"
#include "settings/SaveRecords.h"
#include "settings/Settings.h"
#include "menus/OculusDebug.h"
#include "menus/OculusMainMenu.h"
#include "menus/SlotBlocks.h"

namespace nw::test {
namespace {

// Drives the headset menu by calling its button handlers directly and by feeding stick, key and
// gamepad events, then checks which objects are shown, what was stored and which scene is active.
// Tests of the menu begin with Open, which loads the scene and fills the menu and tutorial
// pointers; the debug panel test builds a small scene of its own instead. A new game leads from a
// slot into the tutorial, whose progress is read from the one active child of TutorialDialogues,
// and from there into Level_1.
class HeadsetMenuTest : public GameFixture {
protected:
    void Open() {
        ASSERT_EQ(world.LoadSceneNow("Oculus_MainMenu"), "");
        Frames(3);
        menu = Obj("OculusMenu")->GetComponent<OculusMainMenu>();
        tutorial = Obj("TutorialDialogues")->GetComponent<OculusTutorial>();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(tutorial, nullptr);
        // Plugs in a gamepad, which stands for the headset's controller; without one the
        // tutorial's tasks wait.
        InputEvent e;
        e.kind = InputEvent::Kind::Gamepad;
        e.down = true;
        world.GetInput().Push(e);
        Frames(1);
    }
    // An object that is active itself but sits under an inactive parent counts as hidden, and so
    // does a path that finds nothing.
    bool Shown(const std::string& path) {
        SceneObject* o = Obj(path);
        return o && o->ActiveInHierarchy();
    }
    // Writes straight to storage, so call it before Open, or follow it with SaveGameCheck when the
    // menu is already up.
    void SaveSlot(int slot, const std::string& scene) {
        SaveTypeGame game;
        game._Date = "3.4.2026";
        game._Time = "09:15";
        game._Scene = scene;
        game._Stage = 5;
        SaveStorage::Save(SlotId(slot, "/SaveGame"), game);
    }
    void Thumb(Vec2 p) {
        SetAxis("leftx", p.x);
        // The stick's y axis grows downwards, so the sign is turned: {0, 1}, the top of the pad,
        // is sent as lefty -1.
        SetAxis("lefty", -p.y);
    }
    // A click at a point of the pad, held for a few frames and let go.
    void ClickAt(Vec2 p) {
        // The thumb is placed before the button goes down and lifted after it comes up, so the
        // click is read at p and not at the centre.
        Thumb(p);
        Key(KeyCode::JoystickButton8, true);
        Frames(3);
        Key(KeyCode::JoystickButton8, false);
        Thumb({});
        Frames(2);
    }
    void Press(KeyCode key) {
        Key(key, true);
        Frames(2);
        Key(key, false);
        Frames(1);
    }
    // The tutorial panel shown (1..14), 0 for none.
    int PanelShown() {
        // The number is the child's place in the hierarchy, so the order of the children matters:
        // tasks are 1 to 7, and the confirmation of task n is n + 7. Two or more active panels
        // give -1, which matches no expected number.
        int shown = 0;
        int i = 1;
        for (SceneObject* child : Obj("TutorialDialogues")->Children()) {
            if (child->ActiveSelf()) shown = shown ? -1 : i;
            ++i;
        }
        return shown;
    }

    // Null until Open has run.
    OculusMainMenu* menu = nullptr;
    OculusTutorial* tutorial = nullptr;
};

TEST_F(HeadsetMenuTest, StartsWithTheHighestRateAndFoveationAndKeepsTheHeadsetDisplay) {
    Open();
    VRRuntime* vr = VRRuntime::Of(world);
    EXPECT_EQ(vr->LoadedDeviceName(), "oculus");
    EXPECT_TRUE(vr->IsHeadMountedActive());  // the menu is seen in the headset
    EXPECT_FLOAT_EQ(vr->RefreshRate(), 90.0f);
    EXPECT_EQ(vr->Foveation(), FoveationLevel::Medium);
    EXPECT_EQ(Application::TargetFrameRate(), 90);
    EXPECT_TRUE(log.Contains("===========================> Old display frequency: 72"));
    EXPECT_TRUE(log.Contains("===========================> Setting new display frequency: 90"));
    EXPECT_TRUE(Shown("OculusMenu/StartMenu"));
    EXPECT_TRUE(Shown("OculusMenu/Logo"));
    EXPECT_FALSE(Shown("Settings/Canvas"));  // no adverts on the headset: no consent dialogue
    EXPECT_TRUE(Settings::Instance()->OculusVR);
}

TEST_F(HeadsetMenuTest, ADisplayAlreadyAtItsHighestRateIsSetToItAgain) {
    // The runtime belongs to the world and not to the scene, so a rate set here is still in force
    // when the menu starts.
    VRRuntime* vr = VRRuntime::Of(world);
    vr->LoadDeviceByName("oculus");
    vr->SetRefreshRate(90);
    Open();
    EXPECT_TRUE(log.Contains("===========================> Old display frequency: 90"));
    EXPECT_TRUE(log.Contains("===========================> Setting new display frequency: 90"));
    EXPECT_FLOAT_EQ(vr->RefreshRate(), 90.0f);
}

TEST_F(HeadsetMenuTest, SlotFlowsDeleteContinueAndStoreTheSettings) {
    SaveSlot(2, "Level_1");
    Open();
    menu->MainMenu_StartGame();
    EXPECT_FALSE(Shown("OculusMenu/StartMenu"));
    // A slot has a New and a Load block, one shown at a time: slot 1 is empty and shows New, slot
    // 2 was saved before Open and shows Load.
    EXPECT_TRUE(Shown("OculusMenu/SavegameMenu/GameBlock_1_New"));
    EXPECT_TRUE(Shown("OculusMenu/SavegameMenu/GameBlock_2_Load"));
    EXPECT_FALSE(Shown("OculusMenu/SavegameMenu/GameBlock_2_New"));
    EXPECT_EQ(Obj("OculusMenu/SavegameMenu/GameBlock_2_Load/GameDateTxt")->GetComponent<TextMesh>()->GetText(), "3.4.2026");

    // Deleting replaces the slot panel by its confirmation; Keep and Delete bring it back.
    menu->SavegameMenu_DeleteBlock_2();
    EXPECT_FALSE(Shown("OculusMenu/SavegameMenu"));
    EXPECT_TRUE(Shown("OculusMenu/DeleteSavegameMenu"));
    menu->SavegameMenu_DeleteNo();
    EXPECT_TRUE(Shown("OculusMenu/SavegameMenu/GameBlock_2_Load"));
    menu->SavegameMenu_DeleteBlock_2();
    // The confirmation takes no slot number; it acts on the slot whose delete was pressed last, so
    // slot 2 is chosen again after the No.
    menu->SavegameMenu_DeleteYes();
    EXPECT_FALSE(Shown("OculusMenu/DeleteSavegameMenu"));
    EXPECT_TRUE(Shown("OculusMenu/SavegameMenu/GameBlock_2_New"));
    EXPECT_FALSE(SaveStorage::Exists(SlotId(2, "/SaveGame")));

    // Back from the slots stores the settings (the phone menu's Back does not).
    Settings::Instance()->difficulty = 3;
    menu->SavegameMenu_Back();
    EXPECT_TRUE(Shown("OculusMenu/StartMenu"));
    EXPECT_EQ(SaveStorage::Load<SaveTypeSettings>("Settings")->_Difficulty, 3);

    // A used slot continues at once, without a mode choice or the tutorial.
    SaveSlot(3, "Level_1");
    // Slot 3 was written after the menu had read the slots, so they are read again before the
    // panel opens.
    menu->SaveGameCheck();
    menu->MainMenu_StartGame();
    const bool oculus = Settings::Instance()->OculusVR;
    menu->SavegameMenu_Block_3();
    EXPECT_FALSE(Shown("OculusMenu/Logo"));
    // This flag tells a continued game from a new one; the damaged slot below leaves it false.
    EXPECT_TRUE(Settings::Instance()->loadNextStage);
    EXPECT_EQ(Settings::Instance()->_SavegameSlot, 3);
    Seconds(1.0);
    EXPECT_EQ(world.ActiveSceneName(), "Level_1");
    EXPECT_EQ(Settings::Instance()->OculusVR, oculus);
}

TEST_F(HeadsetMenuTest, ADamagedSlotStartsANewGameWithTheTutorial) {
    SaveSlot(1, "Level_2");
    // Cut to 3 bytes, the record still exists but cannot be read, so the slot keeps its Load block
    // with the damaged text in place of the date.
    std::filesystem::resize_file(SaveStorage::Root() / "Savegame_1" / "SaveGame.nws", 3);
    Open();
    menu->MainMenu_StartGame();
    EXPECT_EQ(Obj("OculusMenu/SavegameMenu/GameBlock_1_Load/GameDateTxt")->GetComponent<TextMesh>()->GetText(),
              kDamagedSlotText);
    menu->SavegameMenu_Block_1();
    EXPECT_FALSE(Settings::Instance()->loadNextStage);
    Seconds(1.1);
    EXPECT_EQ(tutorial->task, 1);
    EXPECT_EQ(world.ActiveSceneName(), "Oculus_MainMenu");
}

TEST_F(HeadsetMenuTest, SettingsStepWithinTheirRangesAndLabel) {
    Open();
    menu->MainMenu_Settings();
    Settings* s = Settings::Instance();
    s->graphics = 1;
    menu->SettingsMenu_GraphicsLeft();
    EXPECT_EQ(s->graphics, 1);
    // From 1 the three steps give 2, 3 and 3 again: the range stops at its ends and does not wrap.
    menu->SettingsMenu_GraphicsRight();
    menu->SettingsMenu_GraphicsRight();
    menu->SettingsMenu_GraphicsRight();
    EXPECT_EQ(s->graphics, 3);
    EXPECT_EQ(Obj("OculusMenu/SettingsMenu/GraphicsPanel/GraphicsText")->GetComponent<TextMesh>()->GetText(), "high");
    s->difficulty = 2;
    menu->SettingsMenu_DifficultyLeft();
    EXPECT_EQ(Obj("OculusMenu/SettingsMenu/DifficultyPanel/DifficultyText")->GetComponent<TextMesh>()->GetText(), "easy");
    menu->SettingsMenu_Back();
    EXPECT_TRUE(Shown("OculusMenu/StartMenu"));
    EXPECT_EQ(SaveStorage::Load<SaveTypeSettings>("Settings")->_Graphics, 3);
}

TEST_F(HeadsetMenuTest, TheComfortPanelCyclesTheSnapAngleAndStoresItsOptions) {
    Open();
    menu->MainMenu_Comfort();
    EXPECT_TRUE(Shown("OculusMenu/ComfortMenu"));
    const auto label = [&](const char* button) {
        return Obj(std::string("OculusMenu/ComfortMenu/") + button + "/Label")->GetComponent<TextMesh>()->GetText();
    };
    EXPECT_EQ(label("SnapAngle"), "Snap turn: 45\u00b0");
    // The angle goes round 30, 45, 90 and back to 30, so from 45 three presses return to the
    // start.
    for (int expected : {90, 30, 45}) {
        menu->ComfortMenu_SnapAngle();
        EXPECT_EQ(Options::Current()._SnapAngle, expected);
    }
    menu->ComfortMenu_Vignette();
    EXPECT_EQ(label("Vignette"), "Comfort vignette: on");
    // The option is already in storage here, before Back is pressed.
    EXPECT_TRUE(SaveStorage::Load<SaveTypeOptions>(kOptionsRecord)->_ComfortVignette);
    menu->ComfortMenu_Vignette();
    // Turns the head away first, so that Recenter has something to undo.
    Look(40, 10);
    Frames(2);
    menu->ComfortMenu_Recenter();
    EXPECT_FLOAT_EQ(VRRuntime::Of(world)->HeadAngles().x, 0.0f);
    menu->ComfortMenu_Back();
    EXPECT_TRUE(Shown("OculusMenu/StartMenu"));
}

TEST_F(HeadsetMenuTest, ANewGameRunsTheSevenTasksInOrderThenTheFirstLevel) {
    Open();
    // A value other than 0, so that the reset by the new game can be seen.
    Settings::Instance()->_Ammunition = 12;
    menu->MainMenu_StartGame();
    menu->SavegameMenu_Block_1();
    EXPECT_FALSE(Shown("OculusMenu/SavegameMenu"));
    EXPECT_FALSE(Shown("OculusMenu/Logo"));
    EXPECT_EQ(Settings::Instance()->_Ammunition, 0);
    Player* player = world.FindWithTag("Playr")->GetComponent<Player>();
    const Vec3 start = player->GetTransform().Position();
    Seconds(1.1);
    ASSERT_EQ(PanelShown(), 1);

    // 1: touch time adds up over bursts: the fourth burst of 0.6 s completes it.
    for (int burst = 1; burst <= 4; ++burst) {
        Thumb({0, 0.5f});
        Seconds(0.6);
        Thumb({});
        Frames(3);
        // The task needs 2 s of touch: three bursts make 1.8 s and leave panel 1 up, the fourth
        // makes 2.4 s and brings its confirmation, panel 8.
        EXPECT_EQ(PanelShown(), burst < 4 ? 1 : 8) << burst;
    }
    // The confirmation's 1.5 s, then 0.7 s before the next task's panel, and 0.1 s to spare. The
    // later waits are built the same way, with the confirmation time varying by task.
    Seconds(1.5 + 0.7 + 0.1);
    ASSERT_EQ(PanelShown(), 2);
    // Put back above or below the start, at the height it had.
    EXPECT_NEAR(player->GetTransform().Position().x, start.x, 1e-3f);
    EXPECT_NEAR(player->GetTransform().Position().z, start.z, 1e-3f);

    // 2: a left click does not count for run mode, nor later for task 3.
    ClickAt({-1, 0});
    Seconds(0.5);
    EXPECT_EQ(PanelShown(), 2);
    ClickAt({0, 1});
    EXPECT_EQ(PanelShown(), 9);
    Seconds(1.5 + 0.7 + 0.1);
    ASSERT_EQ(PanelShown(), 3);
    Seconds(0.5);
    EXPECT_EQ(PanelShown(), 3);  // the left click of task 2 was counted before task 3 began

    // One click task: where to click, how many seconds its confirmation stays, and the panel that
    // follows.
    struct Turn {
        Vec2 at;
        double confirm;
        int next;
    };
    const Turn turns[] = {{{-1, 0}, 2.0, 4}, {{1, 0}, 2.0, 5}, {{0, -1}, 2.5, 6}};
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.next);
        ClickAt(t.at);
        Frames(3);
        // next - 1 is the task just done and + 7 its confirmation, so the first row, with next 4,
        // expects panel 10.
        EXPECT_EQ(PanelShown(), t.next - 1 + 7);
        Seconds(t.confirm + 0.7 + 0.1);
        EXPECT_EQ(PanelShown(), t.next);
    }

    // 6: the tutorial object appears, and acting on it completes the task.
    EXPECT_TRUE(Shown("Objects/TutorialLantern"));
    // Waiting alone must not complete the task.
    Seconds(1.0);
    EXPECT_EQ(PanelShown(), 6);
    // Reports the interaction directly, without aiming at the lantern, so this covers the
    // tutorial's side of it and not the reach or the aim.
    tutorial->TriggerInteractionDone();
    Frames(2);
    EXPECT_EQ(PanelShown(), 13);
    Seconds(1.5 + 0.7 + 0.1);
    ASSERT_EQ(PanelShown(), 7);

    // 7: Back (B on the gamepad).
    Press(KeyCode::JoystickButton1);
    EXPECT_EQ(PanelShown(), 14);
    EXPECT_EQ(world.ActiveSceneName(), "Oculus_MainMenu");
    // After the last confirmation and the 0.7 s, 1.5 s more are allowed for the level to load.
    Seconds(2.0 + 0.7 + 1.5);
    EXPECT_EQ(world.ActiveSceneName(), "Level_1");
}

TEST_F(HeadsetMenuTest, AControllerLostMidTutorialPausesTheTaskAndAsksForItBack) {
    Open();
    menu->MainMenu_StartGame();
    menu->SavegameMenu_Block_1();
    Seconds(1.1);
    Thumb({0, 1});
    Seconds(1.0);
    InputEvent gone;
    gone.kind = InputEvent::Kind::Gamepad;
    gone.down = false;
    world.GetInput().Push(gone);
    // The stick is set back by hand, since an unplugged one would read zero.
    Thumb({});
    Frames(2);
    SceneObject* prompt = world.FindWithTag("Playr")->GetComponent<Player>()->cam->Object()->Find("ControllerPrompt/Text");
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->ActiveInHierarchy());
    const float touched = tutorial->touchTime;
    // Longer than the second of touch still missing, so the task would complete here if time went
    // on counting.
    Seconds(3.0);
    EXPECT_FLOAT_EQ(tutorial->touchTime, touched);
    EXPECT_EQ(PanelShown(), 1);  // the task waits
    InputEvent back = gone;
    back.down = true;
    world.GetInput().Push(back);
    Thumb({0, 1});
    // 1.2 s is too short on its own; only with the 1.0 s from before the loss does it pass the 2 s
    // needed.
    Seconds(1.2);
    EXPECT_FALSE(prompt->ActiveInHierarchy());
    EXPECT_EQ(PanelShown(), 8);  // two seconds in all: walked
}

TEST_F(HeadsetMenuTest, TheDebugKeysCompleteTheTutorialWithoutAController) {
    Open();
    tutorial->debug = true;
    menu->MainMenu_StartGame();
    menu->SavegameMenu_Block_1();
    Seconds(1.1);
    // Held for 2.1 s, W stands for the thumb on the pad and completes task 1.
    Key(KeyCode::W, true);
    Seconds(2.1);
    Key(KeyCode::W, false);
    // Tasks 2 to 5 in order: W for run mode, A for left, D for right and S for turning round. The
    // 3.5 s before each press outlasts the longest confirmation, 2.5 + 0.7 s.
    for (KeyCode k : {KeyCode::W, KeyCode::A, KeyCode::D, KeyCode::S}) {
        Seconds(3.5);
        Press(k);
    }
    Seconds(3.5);
    tutorial->TriggerInteractionDone();
    Seconds(2.5);
    // Q stands for Back. The 4.5 s after it cover the 2.0 + 0.7 + 1.5 s that lead to the level.
    Press(KeyCode::Q);
    Seconds(4.5);
    EXPECT_EQ(world.ActiveSceneName(), "Level_1");
}

TEST_F(HeadsetMenuTest, TheDebugPanelShowsThePadAndButtons) {
    // A scene with just the four outputs, wired to OculusDebug by object path.
    ASSERT_EQ(world.LoadSceneJson(nlohmann::json::parse(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Axis", "components": [{"type": "RectTransform"}, {"type": "UiText"}]},
        {"name": "Pad", "components": [{"type": "RectTransform"}, {"type": "UiImage"}]},
        {"name": "Back", "components": [{"type": "RectTransform"}, {"type": "UiImage"}]},
        {"name": "Trigger", "components": [{"type": "RectTransform"}, {"type": "UiImage"}]}]},
      {"name": "Debug", "components": [{"type": "OculusDebug", "_TouchpadAxis": "Canvas/Axis", "_BtnTouchpad": "Canvas/Pad",
                                        "_BtnBack": "Canvas/Back", "_BtnTrigger": "Canvas/Trigger"}]}]})"), "Test"), "");
    // No menu runs here to load the device, so the test does it.
    VRRuntime::Of(world)->LoadDeviceByName("oculus");
    const auto colour = [&](const char* path) { return Obj(path)->GetComponent<UiImage>()->color; };
    struct Case {
        const char* what;
        std::vector<KeyCode> keys;
        const char* axis;
        float pad, back, trigger;  // grey levels
    };
    // The pad's image has three levels: 0 untouched, 0.5 with the thumb resting on it, 1 when
    // clicked. The keys stand for the controller: W and A move the thumb, Space clicks the pad,
    // Escape is back and E the trigger.
    const Case cases[] = {{"nothing", {}, "X:0 Y:0", 0, 0, 0},
                          {"thumb at the top", {KeyCode::W}, "X:0 Y:1", 0.5f, 0, 0},
                          {"pad clicked at the left", {KeyCode::A, KeyCode::Space}, "X:-1 Y:0", 1, 0, 0},
                          {"back and trigger", {KeyCode::Escape, KeyCode::E}, "X:0 Y:0", 0, 1, 1}};
    for (const Case& c : cases) {
        for (KeyCode k : c.keys) Key(k, true);
        Frames(1);
        EXPECT_EQ(Obj("Canvas/Axis")->GetComponent<UiText>()->text, c.axis) << c.what;
        EXPECT_FLOAT_EQ(colour("Canvas/Pad").r, c.pad) << c.what;
        EXPECT_FLOAT_EQ(colour("Canvas/Back").r, c.back) << c.what;
        EXPECT_FLOAT_EQ(colour("Canvas/Trigger").r, c.trigger) << c.what;
        // The grey level must change the colour and leave the image opaque.
        EXPECT_FLOAT_EQ(colour("Canvas/Pad").a, 1.0f) << c.what;
        // Keys go up and a frame passes, so that the next case starts from an untouched pad.
        for (KeyCode k : c.keys) Key(k, false);
        Frames(1);
    }
}

}  // namespace
}  // namespace nw::test
