// The main menu as a player uses it: buttons clicked through their scene
// bindings, panels shown, settings written, slots deleted, options applied and
// kept, and the same menu steered with a gamepad.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "GameFixture.h"
#include "input/ControllerMovement.h"
#include "platform/audio/AudioSource.h"
#include "platform/services/AdMediation.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiNavigation.h"
#include "platform/ui/UiText.h"
#include "platform/vr/VRRuntime.h"
#include "platform/window/SdlEvents.h"
#include "platform/window/WindowInput.h"
#include "settings/Options.h"
#include "settings/SaveRecords.h"
#include "settings/Tags.h"
#include "story/Subtitle.h"
#include "menus/SlotBlocks.h"
#include "menus/MainMenu.h"
#include "menus/OptionsMenu.h"

namespace nw::test {
namespace {

// Drives the real main menu scene by its object paths and by gamepad, then checks the panel on
// screen, the fields of Settings and the records on disk. OpenMenu loads the scene afresh and
// Click presses one button and steps a frame, so a test reads as a list of presses. Settings,
// Options and AdMediation are reached through static calls and can outlive a scene, which is why
// SetUp, TearDown and several tests put them back. The list of panels below is what Shown goes
// through; a panel left out of it would count as not shown.
constexpr const char* kPanels[] = {"StartMenu", "SavegameMenu", "SelectMenu", "VRMenu", "VRGamepad",
                                   "SettingsMenu", "Options", "Loading"};
// The records that make up a used slot. SaveSlot writes each of them, and the deletion test
// expects each of them to go, so a new kind of record belongs in this list too.
constexpr const char* kSlotRecords[] = {"/Doors", "/Enables", "/Events", "/Movings", "/Enemies", "/Player", "/SaveGame"};

// Gives the tests a menu in a fresh data folder, with helpers for pressing buttons by path,
// reading texts and making used or damaged save slots.
class MainMenuTest : public GameFixture {
protected:
    void SetUp() override {
        // The base must come first: it provides the folder that the options are read from and that
        // the consent file is written to.
        GameFixture::SetUp();
        Options::Load();  // no record in the fresh folder: the defaults
        // A player who answered the consent question on an earlier run: the dialogue stays away.
        std::ofstream(dataDir / "ad-consent") << "1\n";
        AdMediation::Reset();
    }
    void TearDown() override {
        AdMediation::Reset();
        GameFixture::TearDown();
    }
    // Starts each visit from a newly loaded scene, so objects fetched before the call must not be
    // used after it. A failed ASSERT in here leaves just this helper; the test itself carries on.
    void OpenMenu() {
        ASSERT_EQ(world.LoadSceneNow("MainMenu"), "");
        Frames(2);
        menu = world.FindObjectOfType<MainMenu>();
        ASSERT_NE(menu, nullptr);
        // The first start asks for advert consent over the menu; answer it.
        if (SceneObject* decline = Obj("Settings/Canvas/Shade/Dialogue/Decline")) {
            decline->GetComponent<UiButton>()->Click();
            Frames(1);
        }
    }
    // Null when the menu scene is gone or has no such panel, so callers that use the result
    // directly rely on the menu being loaded.
    SceneObject* Panel(const std::string& name) {
        SceneObject* canvas = Obj("MainMenu/Canvas");
        return canvas ? canvas->FindChild(name) : nullptr;
    }
    // The one panel shown ("" for none, "several" when more than one is).
    std::string Shown() {
        std::string shown;
        // With two or more panels active the result stays "several", so an expected name also
        // proves that the other panels are hidden.
        for (const char* p : kPanels)
            if (SceneObject* o = Panel(p); o && o->ActiveSelf()) shown = shown.empty() ? p : "several";
        return shown;
    }
    // Clicks a button by its path below "MainMenu/Canvas/", as the pointer would.
    void Click(const std::string& path) {
        SceneObject* o = Obj("MainMenu/Canvas/" + path);
        ASSERT_NE(o, nullptr) << path;
        UiButton* b = o->GetComponent<UiButton>();
        ASSERT_NE(b, nullptr) << path;
        // A press that the button refuses fails the test, so a path cannot lead through a panel
        // the player does not see.
        EXPECT_TRUE(b->Click()) << path << " is hidden or not clickable";
        // The frame lets the press take effect before the next click or check.
        Frames(1);
    }
    std::string Text(const std::string& path) {
        SceneObject* o = Obj("MainMenu/Canvas/" + path);
        UiText* t = o ? o->GetComponent<UiText>() : nullptr;
        // A missing text comes back as a message with its path, which then appears in the failed
        // comparison instead of a crash.
        return t ? t->text : "<no text at " + path + ">";
    }
    // Makes a slot that counts as used. The game record gets real values because the menu shows
    // them; the other records hold a placeholder, as the tests ask just whether they exist.
    void SaveSlot(int slot, const std::string& date = "1.2.2026", const std::string& time = "10:15") {
        SaveTypeGame game;
        game._Date = date;
        game._Time = time;
        game._Scene = "Level_1";
        SaveStorage::Save(SlotId(slot, "/SaveGame"), game);
        for (const char* sub : kSlotRecords)
            if (std::string(sub) != "/SaveGame") SaveStorage::Save(SlotId(slot, sub), SaveTypeEnable{});
    }
    // Cuts the slot's files down to 3 bytes. They still exist, so the slot is not empty, but their
    // content can no longer be read.
    void DamageSlot(int slot) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(SaveStorage::Root()))
            if (e.is_regular_file() && e.path().string().find(SlotId(slot, "")) != std::string::npos)
                std::filesystem::resize_file(e.path(), 3);
    }
    Settings& S() { return *Settings::Instance(); }
    // Set by OpenMenu and owned by the scene: it must not be used once a level has replaced the
    // menu.
    MainMenu* menu = nullptr;
};

TEST_F(MainMenuTest, EachButtonShowsItsPanelAndWritesItsChoice) {
    struct Flags {
        bool vr, controller, vrTouch;
    };
    // One walk through the menu. The defaults describe a new game in slot 1 with the three input
    // flags off, so a row states just what differs.
    struct Case {
        const char* what;
        std::vector<const char*> clicks;
        const char* shown;
        int slot = 1;               // Settings._SavegameSlot afterwards
        bool continues = false;     // Settings.loadNextStage
        Flags flags{false, false, false};
    };
    // Slot 2 is the used one, so its rows press the Load button and expect a continued game, while
    // slots 1 and 3 are entered through their New button.
    const Case cases[] = {
        {"start shows the slots", {"StartMenu/NewGame"}, "SavegameMenu"},
        {"settings", {"StartMenu/Settings"}, "SettingsMenu"},
        {"options", {"StartMenu/Options"}, "Options"},
        {"back from settings", {"StartMenu/Settings", "SettingsMenu/Back"}, "StartMenu"},
        {"back from options", {"StartMenu/Options", "Options/Back"}, "StartMenu"},
        {"back from the slots", {"StartMenu/NewGame", "SavegameMenu/Back"}, "StartMenu"},
        {"an empty slot is a new game", {"StartMenu/NewGame", "SavegameMenu/Buttons/GameBlock_1_New"}, "SelectMenu", 1, false},
        {"a used slot continues", {"StartMenu/NewGame", "SavegameMenu/Buttons/GameBlock_2_Load"}, "SelectMenu", 2, true},
        {"back from the mode choice", {"StartMenu/NewGame", "SavegameMenu/Buttons/GameBlock_3_New", "SelectMenu/Back"},
         "SavegameMenu", 3, false},
        {"standard play loads", {"StartMenu/NewGame", "SavegameMenu/Buttons/GameBlock_1_New", "SelectMenu/Standard"}, "Loading"},
        {"viewer asks for its input", {"StartMenu/NewGame", "SavegameMenu/Buttons/GameBlock_1_New", "SelectMenu/VR"}, "VRMenu"},
        {"back from viewer input", {"StartMenu/NewGame", "SavegameMenu/Buttons/GameBlock_1_New", "SelectMenu/VR", "VRMenu/Back"},
         "SelectMenu"},
        {"viewer, gaze only", {"StartMenu/NewGame", "SavegameMenu/Buttons/GameBlock_1_New", "SelectMenu/VR", "VRMenu/NoInput"},
         "Loading", 1, false, {true, false, false}},
        {"viewer, screen tap", {"StartMenu/NewGame", "SavegameMenu/Buttons/GameBlock_1_New", "SelectMenu/VR", "VRMenu/ButtonInput"},
         "Loading", 1, false, {true, false, true}},
        {"viewer, gamepad set-up", {"StartMenu/NewGame", "SavegameMenu/Buttons/GameBlock_1_New", "SelectMenu/VR", "VRMenu/GamepadInput"},
         "VRGamepad"},
        {"back from the gamepad set-up",
         {"StartMenu/NewGame", "SavegameMenu/Buttons/GameBlock_1_New", "SelectMenu/VR", "VRMenu/GamepadInput", "VRGamepad/Back"},
         "VRMenu"},
        {"viewer with a gamepad",
         {"StartMenu/NewGame", "SavegameMenu/Buttons/GameBlock_2_Load", "SelectMenu/VR", "VRMenu/GamepadInput", "VRGamepad/Done"},
         "Loading", 2, true, {true, true, false}},
    };
    // Saved once for all cases; no row deletes it, and the clean-up in the loop touches slots 1
    // and 3 alone.
    SaveSlot(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A level started by an earlier case saved into its slot.
        DeleteSlot(1);
        // The rows that press GameBlock_1_New and GameBlock_3_New need these slots free, as a used
        // slot shows its Load button instead.
        DeleteSlot(3);
        OpenMenu();
        // Flags opposite to every expectation, so each one is seen written.
        S().useVR = !c.flags.vr;
        S().useController = !c.flags.controller;
        S().useVRTouch = !c.flags.vrTouch;
        for (const char* click : c.clicks) Click(click);
        EXPECT_EQ(Shown(), c.shown);
        // Slot and continue flag are compared where the walk ends on the mode choice or the
        // loading screen, since both lie behind the choice of a slot.
        if (std::string(c.shown) == "Loading" || std::string(c.shown) == "SelectMenu") {
            EXPECT_EQ(S()._SavegameSlot, c.slot);
            EXPECT_EQ(S().loadNextStage, c.continues);
        }
        // The flags are final once a game is loading. On the panels before that they may still
        // hold the opposite values set above.
        if (std::string(c.shown) == "Loading") {
            EXPECT_EQ(S().useVR, c.flags.vr);
            EXPECT_EQ(S().useController, c.flags.controller);
            EXPECT_EQ(S().useVRTouch, c.flags.vrTouch);
            // Covers the loading screen's wait, so the case ends in the level and the next one has
            // to open the menu again.
            Seconds(1.0);
            EXPECT_EQ(world.ActiveSceneName(), "Level_1");
        }
    }
}

TEST_F(MainMenuTest, SettingsStopAtTheirEndsAndAreStoredOnlyWhenLeft) {
    OpenMenu();
    Click("StartMenu/Settings");
    // The starting points of the steps below: the middle value on both rows, so each end is one
    // press away.
    EXPECT_EQ(Text("SettingsMenu/Buttons/GraphicsPanel/GraphicsText"), "mid");
    EXPECT_EQ(Text("SettingsMenu/Buttons/DifficultyPanel/DifficultyText"), "medium");
    // Each end is pressed twice. Graphics goes mid, high, high, mid, low, low; the second "high"
    // shows that it stops and does not wrap round to "low".
    const struct {
        const char* button;
        const char* path;
        const char* label;
    } steps[] = {
        {"GraphicsPanel/Right", "GraphicsPanel/GraphicsText", "high"}, {"GraphicsPanel/Right", "GraphicsPanel/GraphicsText", "high"},
        {"GraphicsPanel/Left", "GraphicsPanel/GraphicsText", "mid"},   {"GraphicsPanel/Left", "GraphicsPanel/GraphicsText", "low"},
        {"GraphicsPanel/Left", "GraphicsPanel/GraphicsText", "low"},   {"DifficultyPanel/Left", "DifficultyPanel/DifficultyText", "easy"},
        {"DifficultyPanel/Left", "DifficultyPanel/DifficultyText", "easy"},
        {"DifficultyPanel/Right", "DifficultyPanel/DifficultyText", "medium"},
        {"DifficultyPanel/Right", "DifficultyPanel/DifficultyText", "hard"},
        {"DifficultyPanel/Right", "DifficultyPanel/DifficultyText", "hard"},
    };
    for (const auto& s : steps) {
        Click(std::string("SettingsMenu/Buttons/") + s.button);
        EXPECT_EQ(Text(std::string("SettingsMenu/Buttons/") + s.path), s.label) << s.button;
    }
    // Ten presses have changed the labels, yet nothing is on disk until the panel is left.
    EXPECT_FALSE(SaveStorage::Exists("Settings"));
    Click("SettingsMenu/Back");
    const auto stored = SaveStorage::Load<SaveTypeSettings>("Settings");
    ASSERT_TRUE(stored);
    // The stored numbers begin at 1, so "low" is 1 and "hard" is 3. The quality level begins at 0,
    // so the same "low" is 0 there.
    EXPECT_EQ(stored->_Graphics, 1);
    EXPECT_EQ(stored->_Difficulty, 3);
    EXPECT_EQ(Application::QualityLevel(), 0);
}

TEST_F(MainMenuTest, SlotsShowTheirDateAndTimeAndDeleteOnlyAfterConfirming) {
    SaveSlot(2, "14.3.2026", "08:05");
    // A second used slot stands by to show that deleting slot 2 leaves its neighbour alone.
    SaveSlot(3);
    OpenMenu();
    Click("StartMenu/NewGame");
    EXPECT_TRUE(Panel("SavegameMenu")->Find("Buttons/GameBlock_1_New")->ActiveSelf());
    EXPECT_FALSE(Panel("SavegameMenu")->Find("Buttons/GameBlock_2_New")->ActiveSelf());
    EXPECT_EQ(Text("SavegameMenu/Buttons/GameBlock_2_Load/GameDateTxt"), "14.3.2026");
    EXPECT_EQ(Text("SavegameMenu/Buttons/GameBlock_2_Load/GameTimeTxt"), "08:05");

    Click("SavegameMenu/Buttons/GameBlock_2_Load/DeleteBlock_2");
    EXPECT_TRUE(Panel("SavegameMenu")->FindChild("ConfirmDelete")->ActiveSelf());
    // The menu keeps the chosen slot here while the box is open; the Yes button has no slot number
    // of its own in its path.
    EXPECT_EQ(menu->DeleteBlock, 2);
    Click("SavegameMenu/ConfirmDelete/No");
    EXPECT_FALSE(Panel("SavegameMenu")->FindChild("ConfirmDelete")->ActiveSelf());
    EXPECT_TRUE(SaveStorage::Exists(SlotId(2, "/SaveGame")));

    Click("SavegameMenu/Buttons/GameBlock_2_Load/DeleteBlock_2");
    Click("SavegameMenu/ConfirmDelete/Yes");
    EXPECT_FALSE(Panel("SavegameMenu")->FindChild("ConfirmDelete")->ActiveSelf());
    // Looks at each record and not just the game record: a leftover of the old game could
    // otherwise turn up in a new one.
    for (const char* sub : kSlotRecords) {
        EXPECT_FALSE(SaveStorage::Exists(SlotId(2, sub))) << sub;
        EXPECT_TRUE(SaveStorage::Exists(SlotId(3, sub))) << sub;
    }
    // The slot's two buttons change places at once, without leaving the panel and coming back.
    EXPECT_TRUE(Panel("SavegameMenu")->Find("Buttons/GameBlock_2_New")->ActiveSelf());
    EXPECT_FALSE(Panel("SavegameMenu")->Find("Buttons/GameBlock_2_Load")->ActiveSelf());
    // The deleted slot now takes a new game.
    Click("SavegameMenu/Buttons/GameBlock_2_New");
    EXPECT_FALSE(S().loadNextStage);
}

TEST_F(MainMenuTest, ADamagedSlotShowsAsDamagedAndCanBeDeleted) {
    SaveSlot(1);
    DamageSlot(1);
    OpenMenu();
    Click("StartMenu/NewGame");
    // A damaged slot keeps its Load button, which also holds the delete button; shown as free, it
    // would offer no way to remove the damaged records.
    EXPECT_TRUE(Panel("SavegameMenu")->Find("Buttons/GameBlock_1_Load")->ActiveSelf());
    EXPECT_EQ(Text("SavegameMenu/Buttons/GameBlock_1_Load/GameDateTxt"), kDamagedSlotText);
    EXPECT_EQ(Text("SavegameMenu/Buttons/GameBlock_1_Load/SlotName"), "Slot 1  -  start over");
    EXPECT_TRUE(log.Contains("Save slot 1 is damaged: its game record cannot be read"));
    Click("SavegameMenu/Buttons/GameBlock_1_Load/DeleteBlock_1");
    Click("SavegameMenu/ConfirmDelete/Yes");
    EXPECT_FALSE(SlotUsed(1));
    EXPECT_TRUE(Panel("SavegameMenu")->Find("Buttons/GameBlock_1_New")->ActiveSelf());
}

// Whatever stands at the game record's place, the slot is not shown as free (a new game would be saved over
// what the player may want back): it shows as damaged, and deleting it clears the place.
TEST_F(MainMenuTest, AGameRecordThatIsNotARegularFileShowsItsSlotAsDamaged) {
    // Each entry puts something else under the record's name. Opening a FIFO for reading can wait
    // for a writer without end, a folder cannot be read as a file, and the link leads to a device
    // that reads as empty.
    const std::vector<std::pair<const char*, std::function<void(const std::filesystem::path&)>>> plants = {
        {"FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
        {"link", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/null", p); }},
    };
    for (const auto& [kind, plant] : plants) {
        SaveSlot(1);
        const std::filesystem::path game = SaveStorage::Store().PathOf(SlotId(1, "/SaveGame"));
        // The regular file has to go first, because none of the three calls replaces an existing
        // one.
        std::filesystem::remove(game);
        plant(game);
        OpenMenu();
        Click("StartMenu/NewGame");
        EXPECT_TRUE(Panel("SavegameMenu")->Find("Buttons/GameBlock_1_Load")->ActiveSelf()) << kind;
        EXPECT_EQ(Text("SavegameMenu/Buttons/GameBlock_1_Load/GameDateTxt"), kDamagedSlotText) << kind;
        Click("SavegameMenu/Buttons/GameBlock_1_Load/DeleteBlock_1");
        Click("SavegameMenu/ConfirmDelete/Yes");
        EXPECT_FALSE(SlotUsed(1)) << kind;
        // symlink_status looks at the name itself and does not follow a link, so a link left
        // behind would be noticed whatever it points to.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(game))) << kind;
    }
}

TEST_F(MainMenuTest, ConsentAndTheMakersPagesOpenOnlyWebAddresses) {
    std::vector<std::string> opened;
    // Records the address in place of opening a browser; the comma expression returns true, which
    // reports success. The lambda refers to a local list, so it must not be called after this test
    // returns.
    Application::SetUrlLauncher([&](const std::string& url) { return opened.push_back(url), true; });
    WebAddresses at = Application::Addresses();
    // An address that is not a web page, put behind one of the three buttons to see that it is
    // held back.
    at.makerTwitter = "file:///etc/passwd";
    Application::SetAddresses(at);
    OpenMenu();
    Click("StartMenu/MakerPage");
    Click("StartMenu/Twitter");
    Click("StartMenu/Facebook");
    // Three presses give two addresses, in the order pressed; the file address is the one that is
    // absent.
    EXPECT_EQ(opened, (std::vector<std::string>{at.makerWebSite, at.makerFacebook}));
    Click("StartMenu/Privacy");
    EXPECT_TRUE(Obj("Settings/Canvas") && Obj("Settings/Canvas")->ActiveSelf());
    // The dialogue covers the menu: its shade takes a press meant for the menu below.
    auto* nav = world.GetSystem<UiNavigationSystem>();
    // This key moves the focus down. With the dialogue open the focus must land inside it and not
    // on a menu button behind.
    Key(KeyCode::JoystickButton12, true);
    Frames(1);
    ASSERT_NE(nav->Focused(), nullptr);
    EXPECT_TRUE(nav->Focused()->Object()->IsChildOf(Obj("Settings/Canvas")));
    Application::Reset();
}

TEST_F(MainMenuTest, TheMusicFadesToHalfAtStartAndOutWhileTheGameLoads) {
    OpenMenu();
    // The fade in is over by now and has stopped at half volume, not at full.
    Seconds(1.2);
    AudioSource* music = Obj("MainMenu/MusicSource")->GetComponent<AudioSource>();
    EXPECT_NEAR(music->Volume(), 0.5f, 0.02f);
    Click("StartMenu/NewGame");
    Click("SavegameMenu/Buttons/GameBlock_1_New");
    Click("SelectMenu/Standard");
    // Short enough that the loading panel is still up. The music source belongs to the menu scene,
    // so its pointer would not outlast the change to the level.
    Seconds(0.45);
    EXPECT_LT(music->Volume(), 0.1f);
    EXPECT_TRUE(Panel("Loading")->ActiveSelf());
}

// A gamepad (its buttons as the window layer reports them) steers the menu.
TEST_F(MainMenuTest, AGamepadMovesTheFocusActsAndGoesBack) {
    OpenMenu();
    auto* nav = world.GetSystem<UiNavigationSystem>();
    ASSERT_NE(nav, nullptr);
    // Down for a frame and up for a frame, so each call counts as one separate press.
    const auto press = [&](KeyCode key) {
        Key(key, true);
        Frames(1);
        Key(key, false);
        Frames(1);
    };
    const auto focused = [&]() -> std::string { return nav->Focused() ? nav->Focused()->Object()->Name() : "<none>"; };
    press(KeyCode::JoystickButton12);  // the first press shows the focus
    EXPECT_EQ(focused(), "NewGame");
    press(KeyCode::JoystickButton12);
    EXPECT_EQ(focused(), "Settings");
    EXPECT_TRUE(nav->Focused()->Highlighted());
    press(KeyCode::JoystickButton11);
    EXPECT_EQ(focused(), "NewGame");
    press(KeyCode::JoystickButton0);
    EXPECT_EQ(Shown(), "SavegameMenu");
    // One more frame for the navigation to notice that the panel has changed and to choose a
    // button on it.
    Frames(1);
    EXPECT_EQ(focused(), "GameBlock_1_New");  // the new panel's first button
    // The left stick moves the focus too.
    SetAxis("Vertical", -1);
    Frames(1);
    SetAxis("Vertical", 0);
    Frames(1);
    EXPECT_EQ(focused(), "GameBlock_2_New");
    press(KeyCode::JoystickButton1);
    EXPECT_EQ(Shown(), "StartMenu");
}

// The same through SDL: a virtual game controller plugged in, used and pulled out.
TEST_F(MainMenuTest, AVirtualGameControllerSteersTheMenuAndCanBePulledOut) {
    // A machine without controller support skips the test, since nothing about the menu could be
    // learnt from it.
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << "no SDL game controllers: " << SDL_GetError();
    OpenMenu();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // Opening the controller makes SDL deliver its button events; the attached device alone would
    // send none.
    SDL_GameController* controller = SDL_GameControllerOpen(index);
    ASSERT_NE(controller, nullptr) << SDL_GetError();
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
    WindowInput feed;
    bool added = false, removed = false;
    // Takes the route of real input: SDL events are translated to window events, these are fed to
    // the game's input, and one frame then lets the menu react.
    auto pump = [&] {
        SDL_PumpEvents();
        std::vector<WindowEvent> events;
        SDL_Event e;
        while (SDL_PollEvent(&e)) sdl::TranslateEvent(e, {}, events);
        for (const WindowEvent& ev : events) {
            // Both flags stay set once seen, so the checks need not know which pump brought the
            // event.
            added = added || ev.kind == WindowEvent::Kind::GamepadAdded;
            removed = removed || ev.kind == WindowEvent::Kind::GamepadRemoved;
            feed.Feed(ev, world.GetInput());
        }
        Frames(1);
    };
    // Pumps twice after the press and twice after the release, because a virtual button's new
    // state becomes an event during an SDL update and the game needs a frame to act on it.
    auto button = [&](SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(joystick, b, SDL_PRESSED);
        pump();
        pump();
        SDL_JoystickSetVirtualButton(joystick, b, SDL_RELEASED);
        pump();
        pump();
    };
    // Attaching has already queued the event for the new device; this pump delivers it.
    pump();
    EXPECT_TRUE(added);
    auto* nav = world.GetSystem<UiNavigationSystem>();
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // shows the focus
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_NE(nav->Focused(), nullptr);
    EXPECT_EQ(nav->Focused()->Object()->Name(), "Settings");
    button(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(Shown(), "SettingsMenu");
    button(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(Shown(), "StartMenu");
    // Pulled out with the d-pad held: nothing stays pressed.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_PRESSED);
    pump();
    EXPECT_TRUE(world.GetInput().GetKey(KeyCode::JoystickButton12));
    // Close the controller before detaching it. The joystick pointer came from this controller and
    // must not be used from here on.
    SDL_GameControllerClose(controller);
    SDL_JoystickDetachVirtual(index);
    pump();
    pump();
    EXPECT_TRUE(removed);
    // No release event was sent for the held d-pad, so the removal itself has to let the key go.
    // Otherwise the focus could keep moving with no pad there.
    EXPECT_FALSE(world.GetInput().GetKey(KeyCode::JoystickButton12));
    // Pairs with the SDL_Init at the top, as SDL counts how often a subsystem was started.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TEST_F(MainMenuTest, ComingBackFromViewerPlaySwitchesTheViewerOff) {
    VRRuntime* vr = VRRuntime::Of(world);
    ASSERT_NE(vr, nullptr);
    // The viewer is switched on before the menu is loaded, so the checks below show that the
    // menu's own start turns it off.
    vr->LoadDeviceByName("cardboard");
    vr->SetDisplayEnabled(true);
    OpenMenu();
    Frames(2);
    EXPECT_EQ(vr->LoadedDeviceName(), "");
    EXPECT_FALSE(vr->DisplayEnabled());
    EXPECT_TRUE(log.Contains("Loaded "));
}

TEST_F(MainMenuTest, AGamepadOnlySteersButtonsOverAConfirmationBox) {
    SaveSlot(1);
    OpenMenu();
    auto* nav = world.GetSystem<UiNavigationSystem>();
    Click("StartMenu/NewGame");
    Click("SavegameMenu/Buttons/GameBlock_1_Load/DeleteBlock_1");
    // Several moves in a row give the focus the chance to wander to the slot buttons under the
    // box. It is checked after each one, not just at the end.
    for (KeyCode k : {KeyCode::JoystickButton12, KeyCode::JoystickButton12, KeyCode::JoystickButton13}) {
        Key(k, true);
        Frames(1);
        Key(k, false);
        Frames(1);
        ASSERT_NE(nav->Focused(), nullptr);
        EXPECT_TRUE(nav->Focused()->Object()->IsChildOf(Panel("SavegameMenu")->FindChild("ConfirmDelete")));
    }
    // B takes the box's way back (keep), not the panel's.
    Key(KeyCode::JoystickButton1, true);
    Frames(1);
    EXPECT_FALSE(Panel("SavegameMenu")->FindChild("ConfirmDelete")->ActiveSelf());
    EXPECT_EQ(Shown(), "SavegameMenu");
    // Going back with B has to mean No: the box closes and the save is still there.
    EXPECT_TRUE(SlotUsed(1));
}

TEST_F(MainMenuTest, TheGamepadPanelLearnsThePadOnceAndStartsTheGameOnce) {
    OpenMenu();
    Click("StartMenu/NewGame");
    Click("SavegameMenu/Buttons/GameBlock_1_New");
    Click("SelectMenu/VR");
    Click("VRMenu/GamepadInput");
    ASSERT_EQ(Shown(), "VRGamepad");
    // Clears what the menu logged on the way here, so the count of "AllowAds" below covers the
    // gamepad panel alone.
    log.Clear();
    // Keys that no axis reads, so each answers its own prompt.
    for (KeyCode key : {KeyCode::I, KeyCode::J, KeyCode::K, KeyCode::L, KeyCode::Space, KeyCode::LeftShift}) {
        Key(key, true);
        // Each key is held for two frames and must still answer one prompt. If a held key answered
        // again, the later keys would land on the wrong prompts.
        Frames(2);
        Key(key, false);
        Frames(2);
    }
    Seconds(0.6);  // the loading screen's wait and the advert's
    EXPECT_TRUE(S().useVR && S().useController && !S().useVRTouch);
    // Space is the fifth of the six keys, so finding it here also shows that the four prompts
    // before it took one key each.
    EXPECT_EQ(S().btnFire1, KeyCode::Space);
    EXPECT_EQ(log.Count("AllowAds"), 1) << "one panel, one answer, one game started";
    // The level may have finished loading already (the menu is gone with its scene then).
    if (world.ActiveSceneName() == "MainMenu") {
        EXPECT_NE(menu->PendingLoad(), nullptr);
    } else {
        EXPECT_EQ(world.ActiveSceneName(), "Level_1");
    }
}

TEST_F(MainMenuTest, WithoutAnOptionsPanelTheOptionsButtonLeavesTheStartMenuUp) {
    OpenMenu();
    world.Destroy(Panel("Options"));
    // The frame lets the destruction take effect, which the next line makes sure of before the
    // button is pressed.
    Frames(1);
    ASSERT_EQ(Panel("Options"), nullptr);
    Click("StartMenu/Options");
    EXPECT_EQ(Shown(), "StartMenu");  // not a blank screen with no way back
    // The menu must still work after the press that led nowhere.
    Click("StartMenu/Settings");
    EXPECT_EQ(Shown(), "SettingsMenu");
}

TEST_F(MainMenuTest, OptionsApplyAtOnceAndAreReadBack) {
    OpenMenu();
    Click("StartMenu/Options");
    auto* options = Panel("Options")->GetComponent<OptionsMenu>();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(Text("Options/Rows/FieldOfView/Value"), "60");
    Click("Options/Rows/FieldOfView/More");
    Click("Options/Rows/LookSensitivity/More");
    Click("Options/Rows/InvertY/Switch");
    Click("Options/Rows/Brightness/Less");
    // Click expects the button to react, so Less must stay clickable at 0 even though the value no
    // longer changes.
    for (int i = 0; i < 12; ++i) Click("Options/Rows/MusicVolume/Less");  // stops at 0
    Click("Options/Rows/Keys/KeyForward/Change");
    EXPECT_EQ(Text("Options/Rows/Keys/KeyForward/Value"), "press a key");
    // While the row says "press a key" the next key becomes its value and is not used for anything
    // else in this test.
    Key(KeyCode::I, true);
    Frames(1);
    Key(KeyCode::I, false);
    Frames(1);
    EXPECT_EQ(Text("Options/Rows/FieldOfView/Value"), "65");
    EXPECT_EQ(Text("Options/Rows/MusicVolume/Value"), "0%");
    EXPECT_EQ(Text("Options/Rows/Keys/KeyForward/Value"), "I");

    // At once: look turns, walk keys, brightness, music.
    Look(10, 10);
    Frames(1);
    // One step of sensitivity makes the factor 1.25, so 10 becomes 12.5; the inverted axis turns
    // the vertical part into -12.5.
    EXPECT_NEAR(world.GetInput().LookDelta().x, 12.5f, 1e-4);
    EXPECT_NEAR(world.GetInput().LookDelta().y, -12.5f, 1e-4);
    // Input that must turn exactly (the walkthrough bot's) asks for the look input of its turn.
    const Vec2 exact = world.GetInput().LookInputFor({10, 10});
    Look(exact.x, exact.y);
    Frames(1);
    EXPECT_NEAR(world.GetInput().LookDelta().x, 10.0f, 1e-4);
    EXPECT_NEAR(world.GetInput().LookDelta().y, 10.0f, 1e-4);
    Key(KeyCode::I, true);
    Frames(1);
    EXPECT_EQ(world.GetInput().GetAxis("Vertical"), 1.0f);
    Key(KeyCode::I, false);
    EXPECT_NEAR(RenderSystem::Of(world)->Brightness(), 0.9f, 1e-4);
    EXPECT_EQ(Obj("MainMenu/MusicSource")->GetComponent<AudioSource>()->EffectiveVolume(), 0.0f);
    // The effects must still be heard, which shows that the music volume does not act on all
    // sources.
    EXPECT_GT(Obj("MainMenu/FXSource")->GetComponent<AudioSource>()->EffectiveVolume(), 0.0f);

    // Read back at the next start, and the player's camera takes the field of view.
    Options::Set(SaveTypeOptions{});  // what a fresh process holds...
    ASSERT_EQ(world.LoadSceneNow("MainMenu"), "");
    const auto stored = SaveStorage::Load<SaveTypeOptions>(kOptionsRecord);
    ASSERT_TRUE(stored);
    EXPECT_FLOAT_EQ(stored->_FieldOfView, 60.0f);  // ...is what it stored
    SaveTypeOptions changed;
    changed._FieldOfView = 65;
    changed._KeyForward = "I";
    // Written to the disk past Options, so the 65 can reach Current just through the Load that
    // follows.
    SaveStorage::Save(kOptionsRecord, changed);
    Options::Load();
    EXPECT_FLOAT_EQ(Options::Current()._FieldOfView, 65.0f);
    ASSERT_EQ(world.LoadSceneNow("Level_1"), "");
    Camera* camera = world.FindWithTag(tags::Playr)->GetComponentInChildren<Camera>(true);
    ASSERT_NE(camera, nullptr);
    // The level was loaded after the options, and its camera must take their value instead of one
    // from the scene.
    EXPECT_FLOAT_EQ(camera->fieldOfView, 65.0f);
}

TEST_F(MainMenuTest, ReboundWalkKeysWalkInDeveloperPlay) {
    SaveTypeOptions keys;
    keys._KeyForward = "I";
    keys._KeyLeft = "J";
    // Set before the level is loaded, so the walk script finds the new keys when it starts.
    Options::Set(keys);
    ASSERT_EQ(world.LoadSceneNow("Level_1"), "");
    auto* walk = world.FindWithTag(tags::Playr)->GetComponentInChildren<ControllerMovement>(true);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->btnUp, KeyCode::I);
    EXPECT_EQ(walk->btnLeft, KeyCode::J);
    // A key that was not rebound keeps its default beside the changed ones.
    EXPECT_EQ(walk->btnDown, KeyCode::S);
    // The options are static and outlast this world, so the defaults are put back for whatever
    // runs next in the process.
    Options::Set(SaveTypeOptions{});
}

TEST_F(MainMenuTest, SubtitleOptionsHoldOnTheLineOnScreen) {
    Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Plate", "components": [{"type": "UiImage"}], "children": [
            {"name": "Line", "components": [{"type": "UiText", "fontSize": 30},
                                            {"type": "Subtitle", "plate": "Canvas/Plate"}]}]}]}]})");
    Frames(1);
    // Both pointers stay good for the whole test, because the scene is loaded once and the options
    // change around it.
    auto* line = Obj("Canvas/Plate/Line")->GetComponent<UiText>();
    auto* plate = Obj("Canvas/Plate")->GetComponent<UiImage>();
    Obj("Canvas/Plate/Line")->GetComponent<Subtitle>()->NewSubtitle("Who's there?");
    Frames(30);
    EXPECT_TRUE(line->Enabled());
    EXPECT_TRUE(plate->Enabled()) << "the default keeps the scene's plate";
    EXPECT_FLOAT_EQ(line->fontSize, 30);

    struct Case {
        bool subtitles, plate;
        float size;
        bool lineShown, plateShown;
        float fontSize;
    };
    // The size multiplies the scene's own 30: 1.5 gives 45 and 0.75 gives 22.5. In the second row
    // the plate is allowed but the subtitles are off, so the plate must go with its line. The size
    // always starts from 30; from the previous row's value the results would drift.
    const Case cases[] = {{true, false, 1.5f, true, false, 45}, {false, true, 1.0f, false, false, 30},
                          {true, true, 0.75f, true, true, 22.5f}};
    for (const Case& c : cases) {
        SaveTypeOptions o;
        o._Subtitles = c.subtitles;
        o._SubtitlePlate = c.plate;
        o._SubtitleSize = c.size;
        Options::Set(o);
        Frames(1);  // the line already on screen follows
        SCOPED_TRACE(testing::Message() << c.subtitles << c.plate << c.size);
        EXPECT_EQ(line->Enabled(), c.lineShown);
        EXPECT_EQ(plate->Enabled(), c.plateShown);
        EXPECT_FLOAT_EQ(line->fontSize, c.fontSize);
    }
    Options::Set(SaveTypeOptions{});
}

TEST_F(MainMenuTest, BadOptionsRecordsFallBackOrAreClamped) {
    SaveTypeOptions wild;
    wild._FieldOfView = 500;
    wild._LookSensitivity = -3;
    wild._MasterVolume = 7;
    // NaN is neither below the lower end nor above the upper one, so a plain clamp would let it
    // through. It has to end at 1.0 by a check of its own.
    wild._Brightness = std::numeric_limits<float>::quiet_NaN();
    wild._KeyLeft = "NoSuchKey";
    SaveStorage::Save(kOptionsRecord, wild);
    Options::Load();
    const SaveTypeOptions& o = Options::Current();
    // Numbers outside a range move to the nearer end: 500 to the maximum, -3 to the minimum, 7 to
    // 1.0. A key name that means nothing has no nearer end and gives the default "A".
    EXPECT_EQ(o._FieldOfView, kFieldOfViewRange.max);
    EXPECT_EQ(o._LookSensitivity, kLookSensitivityRange.min);
    EXPECT_EQ(o._MasterVolume, 1.0f);
    EXPECT_EQ(o._Brightness, 1.0f);
    EXPECT_EQ(o._KeyLeft, "A");

    // Cuts the record to 2 bytes, so that it exists but cannot be read; a missing record is a
    // different case.
    for (const auto& e : std::filesystem::recursive_directory_iterator(SaveStorage::Root()))
        if (e.is_regular_file() && e.path().string().find(kOptionsRecord) != std::string::npos)
            std::filesystem::resize_file(e.path(), 2);
    log.Clear();
    Options::Load();
    EXPECT_EQ(Options::Current()._FieldOfView, 60.0f);
    EXPECT_EQ(log.Count("Options: the options record cannot be read; playing with the defaults"), 1);
    // Counts each line that starts with "Options", so a second message in other words would fail
    // here even though the exact text above appears once.
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(), [](const std::string& l) { return l.starts_with("Options"); }), 1);
}

}  // namespace
}  // namespace nw::test
