/*
 * Runs the headset's main menu on boards below its own object. Choosing a slot starts the game
 * directly, with no scheme to pick: SelectBlock writes the slot and whether to continue into the
 * shared Settings, and LoadGame then either loads the saved scene or goes through the tutorial to
 * the first level. Both ways end in LoadYourAsyncScene, which hides the change behind the player's
 * closed eyes and gives the menu back if the load fails. Comfort choices bypass Settings and go
 * straight into Options.
 */
#include "menus/OculusMainMenu.h"

#include <cmath>

#include "menus/OculusTutorial.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"
#include "platform/core/World.h"
#include "platform/render/TextMesh.h"
#include "platform/services/Application.h"
#include "platform/storage/SaveStorage.h"
#include "platform/vr/VRRuntime.h"
#include "player/Player.h"
#include "settings/GameLaunch.h"
#include "settings/Options.h"
#include "settings/SaveRecords.h"
#include "settings/SaveSlots.h"
#include "settings/Settings.h"
#include "settings/Tags.h"
#include "menus/SlotBlocks.h"

namespace nw {
namespace {

constexpr const char* kHeadsetDevice = "oculus";

}  // namespace

OculusMainMenu::OculusMainMenu() : SlotsPanel("OculusMainMenu", "") {}

void OculusMainMenu::Start() {
    World& world = GetWorld();
    world.GetTime().timeScale = 1;
    // Runs alongside the rest of Start, because the display's refresh rates may not be known yet.
    StartRoutine(SetMaximumFrequency());

    _Settings = world.FindWithTag<Settings>(tags::Settings);
    if (!_Settings) Log("OculusMainMenu: no settings object (tag Settings); the menu cannot start a game");
    if (SceneObject* fx = Object()->FindChild("FXSource")) _SfxSource = fx->GetComponent<AudioSource>();
    _Player = world.FindWithTag<Player>(tags::Playr);
    SceneObject* self = Object();
    const auto panel = [this, self](const char* name) { return PanelBelow(self, "OculusMenu", name); };
    _MainMenu = panel("StartMenu");
    _SavegameMenu = panel("SavegameMenu");
    _DeleteSavegameMenu = panel("DeleteSavegameMenu");
    _SettingsMenu = panel("SettingsMenu");
    // The comfort board and the logo are looked up without a log line when missing; the code that
    // uses them accepts an empty reference.
    _ComfortMenu = self->FindChild("ComfortMenu");
    _Logo = self->FindChild("Logo");
    _GraphicsText = TextAt(_SettingsMenu.Get(), "GraphicsPanel/GraphicsText");
    _DifficultyText = TextAt(_SettingsMenu.Get(), "DifficultyPanel/DifficultyText");

    SaveGameCheck();
    UpdateSaveSlots();
    // The headset menu keeps the headset's display: only another device is switched off.
    if (VRRuntime* vr = VRRuntime::Of(world); vr && !vr->LoadedDeviceName().empty() && vr->LoadedDeviceName() != kHeadsetDevice)
        StartRoutine(LoadDevice("", false));
    // Raises the whole sound from the level it was left at; LoadYourAsyncScene takes it down to 0
    // before a game.
    StartRoutine(FadeAudioListener(true, 1));
}

void OculusMainMenu::MainMenu_ExitGame() {
    Show(_MainMenu, false);
    Click();
    Application::Quit();
}

// The base method is not virtual, so this one hides it rather than overriding it: a call through
// SlotsPanel reaches the base version, which stores nothing.
void OculusMainMenu::SavegameMenu_Back() {
    StoreSettings();
    SlotsPanel::SavegameMenu_Back();
}

void OculusMainMenu::SelectBlock(int slot) {
    Show(_Logo, false);
    Show(_SavegameMenu, false);
    Click();
    Settings* s = _Settings.Get();
    if (!s) {
        Log("OculusMainMenu: no settings object; staying in the menu");
        Show(_MainMenu, true);
        return;
    }
    // The slot and the continue flag must both be in the settings before LoadGame, which reads
    // them from there.
    SelectSaveSlot(*s, slot);
    s->loadNextStage = SlotUsedNow(slot);
    LoadGame();
}

// Answering yes or no ends here with false, which puts the slot panel back.
void OculusMainMenu::ShowDeleteQuestion(bool shown) {
    // The question takes the slot panel's place.
    Show(shown ? _SavegameMenu : _DeleteSavegameMenu, false);
    Show(shown ? _DeleteSavegameMenu : _SavegameMenu, true);
}

// Comfort -----------------------------------------------------------------

void OculusMainMenu::MainMenu_Comfort() {
    Show(_MainMenu, false);
    Show(_ComfortMenu, true);
    UpdateComfortTexts();
    Click();
}

void OculusMainMenu::ComfortMenu_Back() { SwitchPanel(_ComfortMenu, _MainMenu); }

// Changes a copy of the current options and hands the whole record back through Options::Set, then
// redraws the labels from what is current. The parameter is a plain function pointer, so the
// lambdas passed in cannot capture anything.
void OculusMainMenu::ChangeComfort(void (*change)(SaveTypeOptions&)) {
    SaveTypeOptions o = Options::Current();
    change(o);
    Options::Set(o);
    UpdateComfortTexts();
    Click();
}

void OculusMainMenu::ComfortMenu_SnapAngle() {
    ChangeComfort([](SaveTypeOptions& o) {
        const int* next = std::find(std::begin(kSnapAngles), std::end(kSnapAngles), o._SnapAngle);
        // Steps to the next angle in the table and wraps from the last to the first. An angle that
        // is not in the table also goes to the first; that test stands before `next + 1`, which
        // must not be formed from the end.
        next = next == std::end(kSnapAngles) || next + 1 == std::end(kSnapAngles) ? std::begin(kSnapAngles) : next + 1;
        o._SnapAngle = *next;
    });
}

void OculusMainMenu::ComfortMenu_Vignette() {
    ChangeComfort([](SaveTypeOptions& o) { o._ComfortVignette = !o._ComfortVignette; });
}

void OculusMainMenu::ComfortMenu_PauseOnFocusLoss() {
    ChangeComfort([](SaveTypeOptions& o) { o._PauseOnFocusLoss = !o._PauseOnFocusLoss; });
}

void OculusMainMenu::ComfortMenu_Recenter() {
    if (VRRuntime* vr = VRRuntime::Of(GetWorld())) vr->Recenter();
    Click();
}

// Each label is looked up on its own, so a board that lacks one still shows the others.
void OculusMainMenu::UpdateComfortTexts() {
    SceneObject* menu = _ComfortMenu.Get();
    if (!menu) return;
    const SaveTypeOptions& o = Options::Current();
    if (TextMesh* t = TextAt(menu, "SnapAngle/Label")) t->SetText("Snap turn: " + std::to_string(o._SnapAngle) + "\u00b0");
    if (TextMesh* t = TextAt(menu, "Vignette/Label"))
        t->SetText(std::string("Comfort vignette: ") + (o._ComfortVignette ? "on" : "off"));
    if (TextMesh* t = TextAt(menu, "PauseOnFocusLoss/Label"))
        t->SetText(std::string("Pause when taken off: ") + (o._PauseOnFocusLoss ? "on" : "off"));
}

// Slots and loading ----------------------------------------------------------

void OculusMainMenu::LoadGame() {
    Settings* s = _Settings.Get();
    if (!s) return;
    // An unused slot is a new game: it starts with no ammunition and goes through the tutorial.
    if (!s->loadNextStage) {
        s->_Ammunition = 0;
        StartTutorial();
        return;
    }
    // Continuing needs both a record that loads and a scene name in it; if either is missing, the
    // code below starts the slot over.
    if (const auto game = SaveStorage::Load<SaveTypeGame>(SlotId(s->_SavegameSlot, "/SaveGame")); game && !game->_Scene.empty()) {
        StartRoutine(LoadYourAsyncScene(game->_Scene));
        return;
    }
    // The slot's record cannot be read: a new game, tutorial first.
    StartOverInFirstLevel(*s);
    s->_Ammunition = 0;
    StartTutorial();
}

void OculusMainMenu::StartTutorial() {
    SceneObject* dialogues = GetWorld().Find("TutorialDialogues");
    OculusTutorial* tutorial = dialogues ? dialogues->GetComponent<OculusTutorial>() : nullptr;
    if (!tutorial) {
        // Without its tutorial the menu still starts the game.
        Log("OculusMainMenu: no OculusTutorial on \"TutorialDialogues\"; starting the game without the tutorial");
        // Takes the same step that follows a finished tutorial, so a new game reaches the first
        // level either way.
        TutorialFinished();
        return;
    }
    tutorial->StartTutorial();
}

void OculusMainMenu::TutorialFinished() { StartRoutine(LoadYourAsyncScene(kFirstLevel)); }

// Takes the name by value, since the routine runs on after its caller has returned.
Routine OculusMainMenu::LoadYourAsyncScene(std::string sceneName) {
    Show(_MainMenu, false);
    Show(_SavegameMenu, false);
    if (Player* p = _Player.Get()) p->CloseEyes();
    // The fade lasts 1 and the load begins after 0.1, so the sound is still going down while the
    // scene loads.
    StartRoutine(FadeAudioListener(false, 1));
    co_await Wait(0.1);
    load_ = GetWorld().LoadSceneAsync(sceneName);
    // A second owner for the loop below: the load stays alive here even if the member, which
    // PendingLoad exposes, is given another one.
    std::shared_ptr<AsyncSceneLoad> load = load_;
    while (!load->isDone && load->error.empty()) co_await NextFrame();
    if (!load->error.empty()) {
        // The game scene is broken: say so and give the menu back.
        Log("OculusMainMenu: " + sceneName + " could not be loaded: " + load->error);
        // Undoes what was done before the load. The player is looked up again because frames have
        // passed since the eyes were closed.
        if (Player* p = _Player.Get()) p->OpenEyes();
        Show(_Logo, true);
        Show(_MainMenu, true);
        StartRoutine(FadeAudioListener(true, 1));
    }
}

// Waits, frame by frame, until the runtime lists its refresh rates, then sets the highest. The
// search starts from the current rate, so the result is never lower: at 72 with 72, 90 and 120 on
// the list it ends at 120.
Routine OculusMainMenu::SetMaximumFrequency() {
    VRRuntime* vr = VRRuntime::Of(GetWorld());
    if (!vr) co_return;
    while (vr->RefreshRates().empty()) co_await NextFrame();
    float f = vr->RefreshRate();
    Log("===========================> Old display frequency: " + detail::FormatFloat(f));
    for (float r : vr->RefreshRates())
        if (f < r) f = r;
    Log("===========================> Setting new display frequency: " + detail::FormatFloat(f));
    vr->SetRefreshRate(f);
    // Keeps the game's frame rate in step with the display. Rounding matters for rates just below
    // a whole number: 89.98 gives 90, where a plain cast would give 89.
    Application::SetTargetFrameRate(static_cast<int>(std::lrint(f)));  // halves to the even integer
    if (vr->FoveationSupported()) vr->SetFoveation(FoveationLevel::Medium);
}

NW_COMPONENT(OculusMainMenu) {
    NW_FIELDS(type, _ClickSound);
    // Found below the menu at start, and the slots as the save files have them: read-only.
    NW_PROPERTIES(type, _MainMenu, _SavegameMenu, _DeleteSavegameMenu, _SettingsMenu, _ComfortMenu, _GraphicsText,
                  _DifficultyText, _Logo, _SfxSource);
    NW_PROPERTIES(type, SaveGame1, SaveGame2, SaveGame3, DeleteBlock);
    NW_OPS(type, MainMenu_StartGame, MainMenu_Settings, MainMenu_ExitGame, SettingsMenu_Back, SettingsMenu_GraphicsLeft,
           SettingsMenu_GraphicsRight, SettingsMenu_DifficultyLeft, SettingsMenu_DifficultyRight, SavegameMenu_Back);
    NW_OPS(type, SavegameMenu_Block_1, SavegameMenu_Block_2, SavegameMenu_Block_3, SavegameMenu_DeleteBlock_1,
           SavegameMenu_DeleteBlock_2, SavegameMenu_DeleteBlock_3, SavegameMenu_DeleteOpen, SavegameMenu_DeleteYes,
           SavegameMenu_DeleteNo);
    NW_OPS(type, MainMenu_Comfort, ComfortMenu_Back, ComfortMenu_SnapAngle, ComfortMenu_Vignette,
           ComfortMenu_PauseOnFocusLoss, ComfortMenu_Recenter);
    // StartTutorial and TutorialFinished are registered too, so the way into the first level can
    // be called by name from outside this class.
    NW_OPS(type, TutorialFinished, StartTutorial, LoadGame, UpdateSaveSlots, SaveGameCheck, DeleteSaveGame,
           UpdateGraphicsText, UpdateDifficultyText);
}

}  // namespace nw
