/*
 * Opens, closes and places the pause board. Update polls the back input and calls Action, which
 * toggles between LoadPauseMenu and PauseMenu_Continue. Those two change _Active, the world's time
 * scale and the interaction engine's pause mode together, and PauseMenu_ExitGame undoes the same
 * three before it quits or starts LoadMenu. Start has to look up everything reached through the
 * parent before it detaches the board.
 */
#include "menus/VRPauseMenu.h"

#include "interaction/Interactions.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"
#include "platform/core/World.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/TextMesh.h"
#include "platform/services/Application.h"
#include "platform/vr/ScreenFade.h"
#include "platform/vr/VRRuntime.h"
#include "player/Player.h"
#include "settings/Options.h"
#include "settings/Settings.h"
#include "settings/Tags.h"
#include "menus/OptionsMenu.h"

namespace nw {

namespace {

constexpr const char* kHeadsetMenu = "Oculus_MainMenu";

}  // namespace

void VRPauseMenu::Start() {
    World& world = GetWorld();
    SceneObject* self = Object();
    // In the headset's menu scene the board removes itself before _Init is set, so neither
    // Update's placement nor the focus-loss pause can act on it.
    if (world.ActiveSceneName() == kHeadsetMenu) {
        world.Destroy(self);
        return;
    }
    _Settings = world.FindWithTag<Settings>(tags::Settings);
    // Climbs two levels, or one if the parent is a root. This has to come before
    // SetParent(nullptr) below, after which there is no parent left to climb from.
    if (SceneObject* parent = self->Parent()) {
        SceneObject* grandparent = parent->Parent() ? parent->Parent() : parent;
        _Interactions = grandparent->GetComponentInChildren<Interactions>(true);
    }
    _PauseBtn = self->FindChild("PauseButton");
    _VRPauseMenu = self->FindChild("VRPauseMenu");
    _PauseMenu = self->Find("VRPauseMenu/PauseMenu");
    _SettingsMenu = self->Find("VRPauseMenu/SettingsMenu");
    _OptionsMenu = self->Find("VRPauseMenu/OptionsMenu");
    WireOptionsBack("VRPauseMenu");
    _GraphicsText = TextAt(self, "VRPauseMenu/SettingsMenu/GraphicsPanel/GraphicsText");
    _DifficultyText = TextAt(self, "VRPauseMenu/SettingsMenu/DifficultyPanel/DifficultyText");
    _SfxSource = self->GetComponent<AudioSource>();
    _PlayerTransform = world.FindWithTag(tags::Playr);
    if (SceneObject* player = _PlayerTransform.Get()) {
        _Player = player->GetComponent<Player>();
        _ScreenFade = player->GetComponentInChildren<ScreenFade>(true);
    }
    self->SetParent(nullptr, true);  // a board of its own that follows the player
    // Headset mode hides the gaze button, makes Update read the controller instead of backKey, and
    // switches off both the lost-gamepad pause and the turning while closed.
    if (const Settings* settings = _Settings.Get(); settings && settings->OculusVR) {
        Show(_PauseBtn, false);
        _OculusMode = true;
    }
    _Init = true;
}

void VRPauseMenu::Update() {
    World& world = GetWorld();
    if (_OculusMode) {
        if (const VRRuntime* vr = VRRuntime::Of(world); vr && vr->BackDown()) Action();
    } else if (world.GetInput().GetKeyDown(backKey)) {
        Action();
    }
    // Gamepad play whose pad went away pauses as soon as the menu can open.
    if (const Settings* s = _Settings.Get(); s && s->useController && !_OculusMode && world.GetInput().GamepadLost())
        padLost_ = true;
    // The loss is latched because the menu may not be able to open in the frame it happens: during
    // a fade padLost_ stays true until the fade is open, then the menu opens once. An already open
    // menu drops the request, so it cannot reopen after Continue. Calling LoadPauseMenu directly
    // keeps the toggle guard from swallowing the pause.
    if (padLost_) {
        const Interactions* i = _Interactions.Get();
        const ScreenFade* fade = _ScreenFade.Get();
        if (_Active) {
            padLost_ = false;
        } else if ((!i || !i->_Watching) && (!fade || fade->IsOpen())) {
            padLost_ = false;
            Log("VRPauseMenu: the gamepad went away; the game pauses");
            LoadPauseMenu();
        }
    }
    if (!_Init) return;
    if (const SceneObject* player = _PlayerTransform.Get()) Object()->transform.SetPosition(player->transform.Position());
    // An open board keeps its heading, so its buttons do not slide away from the gaze. Without a
    // camera the pitch of -1 fails the range test. A look 30 degrees down turns the board, one 85
    // degrees down leaves the last heading.
    if (!_Active && !_OculusMode) {
        const Camera* cam = Camera::Main(world);
        const float pitch = cam ? cam->Object()->transform.EulerAngles().x : -1.0f;
        if (pitch >= 0.0f && pitch <= kMaxTurnPitch) TurnToCamera();
    }
}

void VRPauseMenu::OnApplicationPause(bool paused) {
    // Opens and never toggles, so losing focus again while the menu is open cannot close it.
    if (!paused || !_Init || !_OculusMode || _Active || !Options::Current()._PauseOnFocusLoss) return;
    if (const ScreenFade* fade = _ScreenFade.Get(); fade && !fade->IsOpen()) return;  // a cut is running
    Log("VRPauseMenu: the headset lost focus; pausing");
    LoadPauseMenu();
}

// Takes only the camera's yaw, so the board stays upright however the head is tilted.
void VRPauseMenu::TurnToCamera() {
    if (const Camera* cam = Camera::Main(GetWorld()))
        Object()->transform.SetEulerAngles({0, cam->Object()->transform.EulerAngles().y, 0});
}

void VRPauseMenu::Action() {
    Log("VRPauseMenu:Action");
    // An inspection or a running fade blocks closing as well as opening. Both tests come before
    // the time stamp, so a refused press does not start the guard.
    if (const Interactions* i = _Interactions.Get(); i && i->_Watching) return;
    if (const ScreenFade* fade = _ScreenFade.Get(); fade && !fade->IsOpen()) return;
    // Unscaled time, because game time nearly stands still while the menu is open. After a toggle
    // at 10.0 a call at 10.2 is ignored and one at 10.5 acts.
    const double now = GetWorld().GetTime().unscaledTime;
    if (now - lastToggle_ < kToggleGuardSeconds) return;
    lastToggle_ = now;
    if (_Active) {
        PauseMenu_Continue();
    } else {
        LoadPauseMenu();
    }
}

void VRPauseMenu::LoadPauseMenu() {
    // Opening twice must not speed the interaction engine up twice.
    const bool wasActive = _Active;
    _Active = true;
    // Headset mode does not turn the board in Update, so it gets its heading here. In the viewer
    // this also covers opening during a look too steep for Update.
    TurnToCamera();
    GetWorld().GetTime().timeScale = kFrozenTimeScale;
    if (Interactions* i = _Interactions.Get(); i && !wasActive) i->ModForPauseEnter();
    Show(_VRPauseMenu, true);
    Show(_PauseMenu, true);
    // Continue hides only the whole board, so a sub-panel left open would still be showing at the
    // next opening without this reset.
    Show(_SettingsMenu, false);
    Show(_OptionsMenu, false);
    Click();
}

void VRPauseMenu::PauseMenu_Continue() {
    const bool wasActive = _Active;
    _Active = false;
    Show(_VRPauseMenu, false);
    // Mirrors the guard in LoadPauseMenu: the engine's exit runs once for each enter, even if
    // Continue is called with the menu closed.
    if (Interactions* i = _Interactions.Get(); i && wasActive) i->ModForPauseExit();
    GetWorld().GetTime().timeScale = 1.0f;
    Click();
}

void VRPauseMenu::PauseMenu_Settings() {
    Show(_PauseMenu, false);
    Show(_SettingsMenu, true);
    RefreshLabels();
    Click();
}

void VRPauseMenu::SettingsMenu_Back() {
    StoreSettings();
    SwitchPanel(_SettingsMenu, _PauseMenu);
}

void VRPauseMenu::PauseMenu_Options() { OpenOptions(_PauseMenu); }

void VRPauseMenu::OptionsMenu_Back() { CloseOptions(_PauseMenu); }

void VRPauseMenu::PauseMenu_ExitGame() {
    Click();
    // The pause is undone before leaving, since LoadMenu does not touch it: if the load fails, the
    // player returns to a game at normal speed.
    GetWorld().GetTime().timeScale = 1.0f;
    // Must read _Active before the next line clears it.
    if (Interactions* i = _Interactions.Get(); i && _Active) i->ModForPauseExit();
    _Active = false;
    if (const Settings* s = _Settings.Get(); s && s->OculusVR) {
        StartRoutine(LoadMenu());
    } else {
        Application::Quit();
    }
}

// Closes the eyes, starts the sound fade as a routine of its own, so that the load need not wait
// for it, and then polls the load once a frame. An error ends the loop as well as isDone, and only
// then are sight and sound restored.
Routine VRPauseMenu::LoadMenu() {
    Show(_PauseMenu, false);
    if (Player* player = _Player.Get()) player->CloseEyes();
    StartRoutine(FadeAudioListener(false, 1));
    co_await Wait(0.1);
    const std::shared_ptr<AsyncSceneLoad> load = GetWorld().LoadSceneAsync(kHeadsetMenu);
    while (!load->isDone && load->error.empty()) co_await NextFrame();
    if (!load->error.empty()) {
        // Not left in the dark with no sound: back to the game.
        Log("VRPauseMenu: cannot load " + std::string(kHeadsetMenu) + ": " + load->error);
        if (Player* player = _Player.Get()) player->OpenEyes();
        StartRoutine(FadeAudioListener(true, 1));
    }
}

NW_COMPONENT(VRPauseMenu) {
    NW_FIELDS(type, _ClickSound, backKey);
    // Found at start below the board and on the player, and whether it is open: read-only.
    NW_PROPERTIES(type, _PauseBtn, _VRPauseMenu, _PauseMenu, _SettingsMenu, _OptionsMenu, _GraphicsText, _DifficultyText);
    NW_PROPERTIES(type, _Interactions, _PlayerTransform, _Player, _ScreenFade, _Settings, _SfxSource);
    NW_PROPERTIES(type, _Active, _Init, _OculusMode);
    NW_OPS(type, Action, LoadPauseMenu, PauseMenu_Continue, PauseMenu_Settings, SettingsMenu_Back, PauseMenu_Options,
           OptionsMenu_Back);
    NW_OPS(type, SettingsMenu_GraphicsLeft, SettingsMenu_GraphicsRight, SettingsMenu_DifficultyLeft,
           SettingsMenu_DifficultyRight, PauseMenu_ExitGame, LoadMenu);
}

}  // namespace nw
