/*
 * Runs the menus shown during play: pause, death and game end, with settings and options opened
 * from them. OpenPanel is the common way in: it nearly stops time, shows the canvas and remembers
 * the panel in _ActiveMenu, to which the settings and options panels return. Continuing,
 * restarting, retrying and leaving set the time scale back to 1. The settings found in Start
 * decide whether Update listens to the back key at all.
 */
#include "menus/TouchMenu.h"

#include <filesystem>

#include "ads/AdService.h"
#include "input/TouchControls.h"
#include "interaction/Reticle.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/services/Application.h"
#include "platform/storage/SaveStorage.h"
#include "platform/ui/UiText.h"
#include "player/Player.h"
#include "settings/GameLaunch.h"
#include "settings/SaveRecords.h"
#include "settings/SaveSlots.h"
#include "settings/Settings.h"
#include "settings/Tags.h"
#include "menus/OptionsMenu.h"

namespace nw {

namespace {

constexpr double kSettingsCoverSeconds = 0.000007;  // scaled: about 0.7 s at the paused time scale
constexpr int kSettingsCoverFrames = 5;

}  // namespace

void TouchMenu::Start() {
    // Unset in the menu's own prefab: the player's on-screen controls.
    if (!_TouchControls)
        if (auto* controls = Object()->Root()->GetComponentInChildren<TouchControls>(true)) _TouchControls = controls->Object();
    // Comes before the return below, so the options panel finds its way back even in a scene
    // without settings.
    WireOptionsBack("TouchMenu");
    SceneObject* s = GetWorld().FindWithTag(tags::Settings);
    if (!s) return;  // no settings: no advert service and no consent dialogue either
    _Settings = s->GetComponent<Settings>();
    _AdService = s->GetComponent<AdService>();
    _GDPRConsent = s->FindChild("Canvas");
}

bool TouchMenu::IsShown() const {
    const SceneObject* canvas = _Canvas.Get();
    return canvas && canvas->ActiveSelf();
}

void TouchMenu::Update() {
    Input& input = GetWorld().GetInput();
    // Asked for again in each frame the canvas is up, and before the scheme check, so it also
    // holds when the viewer is in use.
    if (IsShown()) input.RequestFreePointer();
    // The back key belongs to the phone's own scheme; the viewer's menu has its own.
    const Settings* settings = _Settings.Get();
    if (!settings || settings->useVR) return;
    // With a panel already open the game is paused anyway, and opening the pause panel would
    // replace the one remembered in _ActiveMenu.
    if (input.GamepadLost() && !IsShown()) {
        Log("TouchMenu: the gamepad went away; the game pauses");
        LoadPauseMenu();
        return;
    }
    if (!input.GetKeyDown(backKey)) return;
    const SceneObject* pause = _PauseMenu.Get();
    const SceneObject* active = _ActiveMenu.Get();
    const SceneObject* settingsPanel = _SettingsMenu.Get();
    const SceneObject* optionsPanel = _OptionsMenu.Get();
    // The panels on top are tested first, so the back key closes one layer at a time: settings or
    // options, then the pause panel.
    if (settingsPanel && settingsPanel->ActiveSelf()) {
        ExitSettingsMenu();
    } else if (optionsPanel && optionsPanel->ActiveSelf()) {
        // A key row waiting for its key takes the back key itself.
        const auto* options = optionsPanel->GetComponent<OptionsMenu>();
        if (!options || options->WaitingForKey().empty()) OptionsMenu_Back();
    } else if (!IsShown()) {
        LoadPauseMenu();
    } else if (pause && active == pause && pause->ActiveSelf()) {
        // On the death and game end panels the back key does nothing, since there is no running
        // game to return to.
        ContinueGame();
    }
}

// A missing panel still freezes the game and shows the canvas, with _ActiveMenu left empty.
void TouchMenu::OpenPanel(SceneObject* panel) {
    // Nearly stopped, not zero: the scaled wait in ExitSettingsRoutine must still come to an end.
    GetWorld().GetTime().timeScale = kFrozenTimeScale;
    Show(_Canvas, true);
    if (panel) panel->SetActive(true);
    _ActiveMenu = panel;
    Show(_TouchControls, false);
    CoverReticle(true);
    Click();
}

void TouchMenu::CoverReticle(bool covered) {
    // The world's mark is drawn in the scene, under the panels, but shows through their see-through plates.
    if (Reticle* reticle = GetWorld().FindObjectOfType<Reticle>()) reticle->SetCovered(covered);
}

void TouchMenu::LoadPauseMenu() { OpenPanel(_PauseMenu.Get()); }

void TouchMenu::LoadDeathMenu() {
    OpenPanel(_DeathMenu.Get());
    // Asked for after the panel is up; without an advert service the death menu simply shows
    // alone.
    if (AdService* ads = _AdService.Get()) ads->showInterstitial();
}

void TouchMenu::LoadGameEndMenu() { OpenPanel(_GameEndMenu.Get()); }

void TouchMenu::LoadSettingsMenu(SceneObject* _SettingsMenuObject) {
    _SettingsMenu = _SettingsMenuObject;
    if (_SettingsMenuObject) _SettingsMenuObject->SetActive(true);
    // Hidden but still remembered, so ExitSettingsRoutine can show it again.
    Show(_ActiveMenu, false);
    // Both texts belong to the panel just handed over and are looked up before RefreshLabels runs.
    _GraphicsText = TextAt(_SettingsMenuObject, "Buttons/GraphicsPanel/GraphicsText");
    _DifficultyText = TextAt(_SettingsMenuObject, "Buttons/DifficultyPanel/DifficultyText");
    RefreshLabels();
    Click();
}

void TouchMenu::ExitSettingsMenu() {
    Show(_SettingsMenu, false);
    // Stored at once, while the new graphics level is applied later, behind the loading panel.
    if (Settings* settings = _Settings.Get()) settings->SaveSettings();
    Click();
    StartRoutine(ExitSettingsRoutine());
}

// Hides the quality change behind the loading panel. The frames waited first let that panel be
// drawn before the change, and they pass regardless of the time scale. The menu returns only after
// the cover is gone.
Routine TouchMenu::ExitSettingsRoutine() {
    Show(_LoadingMenu, true);
    for (int i = 0; i < kSettingsCoverFrames; ++i) co_await EndOfFrame{};
    // The setting counts from 1 and the quality levels from 0, so graphics 3 selects level 2.
    if (const Settings* settings = _Settings.Get()) Application::SetQualityLevel(settings->graphics - 1, true);
    co_await Wait(kSettingsCoverSeconds);
    Show(_LoadingMenu, false);
    Show(_ActiveMenu, true);
}

void TouchMenu::ShowGDPRDialogue() { Show(_GDPRConsent, true); }

void TouchMenu::LoadOptionsMenu() { OpenOptions(_ActiveMenu); }

void TouchMenu::OptionsMenu_Back() { CloseOptions(_ActiveMenu); }

// Undoes OpenPanel for the pause panel. _ActiveMenu keeps pointing at it, so Update relies on
// IsShown to tell whether a menu is open.
void TouchMenu::ContinueGame() {
    Show(_PauseMenu, false);
    Show(_Canvas, false);
    Show(_TouchControls, true);
    CoverReticle(false);
    Click();
    GetWorld().GetTime().timeScale = 1.0f;
}

void TouchMenu::ExitGame() {
    // Set before the scene change, so the next scene does not depend on the load to bring time
    // back to normal.
    GetWorld().GetTime().timeScale = 1.0f;
    Click();
    if (Player* player = Object()->GetComponentInParent<Player>()) player->CloseEyes();
    Show(_ActiveMenu, false);
    Show(_LoadingMenu, true);
    GetWorld().LoadScene("MainMenu");
}

void TouchMenu::RestartGame() {
    Show(_PauseMenu, false);
    // The first level is to start fresh; RetryGame sets the same flag to true when it has a saved
    // game to load.
    if (Settings* s = _Settings.Get()) s->loadNextStage = false;
    Click();
    GetWorld().GetTime().timeScale = 1.0f;
    Show(_LoadingMenu, true);
    GetWorld().LoadScene(kFirstLevel);
}

// Goes back to the slot's saved scene when its record can be read and the scene exists. With no
// valid slot, no readable record or no such scene, it starts the first level.
void TouchMenu::RetryGame() {
    Show(_DeathMenu, false);
    Click();
    GetWorld().GetTime().timeScale = 1.0f;
    Show(_LoadingMenu, true);
    Settings* s = _Settings.Get();
    const int slot = s ? s->_SavegameSlot : kNoSaveSlot;
    std::optional<SaveTypeGame> game;
    if (IsSaveSlot(slot)) game = SaveStorage::Load<SaveTypeGame>(SlotId(slot, "/SaveGame"));
    // A record naming a scene this build lacks would leave the player on a frozen
    // loading screen: start over instead.
    if (game && !std::filesystem::exists(GetWorld().ScenePath(game->_Scene))) {
        Log("RetryGame: the saved scene '" + game->_Scene + "' does not exist; starting " + kFirstLevel);
        game.reset();
    }
    // Decided after the scene check, so that the flag and the scene loaded below always agree.
    if (s) s->loadNextStage = game.has_value();
    GetWorld().LoadScene(game ? game->_Scene : std::string(kFirstLevel));
}

NW_COMPONENT(TouchMenu) {
    NW_FIELDS(type, _Canvas, _PauseMenu, _DeathMenu, _GameEndMenu, _TouchControls, _LoadingMenu, _OptionsMenu);
    // Registered by hand because the outward name differs from the member's.
    type.Field("_AudioSource", &TouchMenu::_SfxSource);
    NW_FIELDS(type, _ClickSound, backKey);
    // The panel open now, the settings panel a button handed over, the consent found at start: read-only.
    NW_PROPERTIES(type, _ActiveMenu);
    type.Property("_ActualSettingsMenu", [](const TouchMenu& m) { return m._SettingsMenu; })
        .Property("_ActualGraphicsText", [](const TouchMenu& m) { return m._GraphicsText; })
        .Property("_ActualDifficultyText", [](const TouchMenu& m) { return m._DifficultyText; });
    NW_PROPERTIES(type, _GDPRConsent);
    NW_OPS(type, LoadPauseMenu, LoadDeathMenu, LoadGameEndMenu, LoadSettingsMenu, ExitSettingsMenu);
    NW_OPS(type, SettingsMenu_GraphicsLeft, SettingsMenu_GraphicsRight, SettingsMenu_DifficultyLeft,
           SettingsMenu_DifficultyRight);
    NW_OPS(type, ShowGDPRDialogue, LoadOptionsMenu, OptionsMenu_Back, ContinueGame, ExitGame, RestartGame, RetryGame, ExitSettingsRoutine);
}

}  // namespace nw
