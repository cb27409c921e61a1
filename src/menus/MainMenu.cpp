/*
 * Runs the phone menu from its first frame to a loaded game. Start collects the settings object,
 * the panels and the used slots; after that the button handlers move the player on by hiding one
 * panel and showing the next. The path to a game is slot first, scheme second: SelectBlock records
 * the slot in the shared Settings, StartInScheme adds the scheme flags, and LoadGame picks the
 * scene from that same object, so the order matters. LoadYourAsyncScene then loads in the
 * background and brings the start panel back when the load fails.
 */
#include "menus/MainMenu.h"

#include "ads/AdService.h"
#include "input/Gamepad.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"
#include "platform/core/World.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Application.h"
#include "platform/storage/SaveStorage.h"
#include "platform/ui/UiText.h"
#include "platform/vr/VRRuntime.h"
#include "settings/GameLaunch.h"
#include "settings/SaveRecords.h"
#include "settings/SaveSlots.h"
#include "settings/Settings.h"
#include "settings/Tags.h"
#include "menus/SlotBlocks.h"

namespace nw {
// The click sound gets its default here; it is also a registered field, so a scene can set
// another.
MainMenu::MainMenu() : SlotsPanel("MainMenu", "Buttons/") { _ClickSound = "UIClick"; }

void MainMenu::Start() {
    World& world = GetWorld();
    world.GetTime().timeScale = 1;
    Application::SetTargetFrameRate(60);
    AudioListener::SetMasterVolume(1.0f);  // a level that loaded the menu faded the sound out

    // Settings, ads and consent dialogue are all reached through one tagged object. Without it the
    // three references stay empty, and the handlers that use them skip their part.
    if (SceneObject* settings = world.FindWithTag(tags::Settings)) {
        _Settings = settings->GetComponent<Settings>();
        _AdService = settings->GetComponent<AdService>();
        // This "Canvas" is the settings object's own child, not the menu's canvas looked up
        // further down.
        _GDPRConsent = settings->FindChild("Canvas");
        // Asked here too: a game started in a viewer leaves the question for the menu.
        if (!AdMediation::HasConsentDecision()) ShowGDPRDialogue();
    }
    if (!_Settings) Log("MainMenu: no settings object (tag Settings); the menu cannot start a game");
    if (SceneObject* music = Object()->FindChild("MusicSource")) _MusicSource = music->GetComponent<AudioSource>();
    if (SceneObject* fx = Object()->FindChild("FXSource")) _SfxSource = fx->GetComponent<AudioSource>();

    SceneObject* canvas = Object()->FindChild("Canvas");
    // A missing panel is logged and leaves an empty reference, which Show ignores, so the other
    // panels keep working.
    const auto panel = [this, canvas](const char* name) { return PanelBelow(canvas, "Canvas", name); };
    _MainMenu = panel("StartMenu");
    _SavegameMenu = panel("SavegameMenu");
    _SelectMenu = panel("SelectMenu");
    _VRMenu = panel("VRMenu");
    _SettingsMenu = panel("SettingsMenu");
    _GamepadMenu = panel("VRGamepad");
    _LoadingScreen = panel("Loading");
    // Looked up without PanelBelow because this board may be missing, which is no reason for a log
    // line.
    _OptionsMenu = canvas ? canvas->FindChild("Options") : nullptr;
    _GraphicsText = TextAt(_SettingsMenu.Get(), "Buttons/GraphicsPanel/GraphicsText");
    _DifficultyText = TextAt(_SettingsMenu.Get(), "Buttons/DifficultyPanel/DifficultyText");

    // The check comes first: it fills the three slot flags that UpdateSaveSlots draws from.
    SaveGameCheck();
    UpdateSaveSlots();
    if (VRRuntime* vr = VRRuntime::Of(world); vr && !vr->LoadedDeviceName().empty()) StartRoutine(LoadDevice("", false));
    // Brings the music from the volume it has now to 0.5, the level that a failed load also
    // returns to.
    StartRoutine(FadeAudio(0.5f, 1));
}

void MainMenu::Update() {
    // A menu is clicked: the pointer stays free.
    Input& input = GetWorld().GetInput();
    // Both requests in this method are made anew on each update, so raw buttons are no longer
    // asked for once the gamepad panel is hidden or its prompt leaves 1 to 6.
    input.RequestFreePointer();
    // While the gamepad set-up asks its prompts, the pad's buttons are answers, not menu moves.
    if (SceneObject* panel = _GamepadMenu.Get(); panel && panel->ActiveInHierarchy())
        if (const Gamepad* pad = panel->GetComponent<Gamepad>(); pad && pad->prompt >= 1 && pad->prompt <= 6)
            input.RequestRawButtons();
}

void MainMenu::MainMenu_Options() { OpenOptions(_MainMenu); }

void MainMenu::OptionsMenu_Back() { CloseOptions(_MainMenu); }

void MainMenu::MainMenu_MakerPage() {
    const WebAddresses& at = Application::Addresses();
    switch (Application::Platform()) {
        case RuntimePlatform::Android: Application::OpenURL(at.makerAndroidStore); break;
        case RuntimePlatform::IPhone: Application::OpenURL(at.makerIPhoneStore); break;
        // Platforms other than the two phones, the desktop among them, get the web site.
        default: Application::OpenURL(at.makerWebSite); break;
    }
    Click();
}

void MainMenu::MainMenu_Twitter() {
    Application::OpenURL(Application::Addresses().makerTwitter);
    Click();
}

void MainMenu::MainMenu_Facebook() {
    Application::OpenURL(Application::Addresses().makerFacebook);
    Click();
}

// Choosing a slot loads nothing yet: it only records the choice and moves on to the panel where
// the scheme is picked.
void MainMenu::SelectBlock(int slot) {
    Show(_SavegameMenu, false);
    Show(_SelectMenu, true);
    Click();
    if (Settings* s = _Settings.Get()) {
        // The launch rules read the slot from storage; the flags found at start decide here.
        SelectSaveSlot(*s, slot);
        // Written after SelectSaveSlot so that the menu's own flag is the one that stands. A slot
        // deleted in this menu counts as unused here, because SavegameMenu_DeleteYes runs
        // SaveGameCheck again.
        s->loadNextStage = SlotUsedNow(slot);
    }
}

void MainMenu::ShowDeleteQuestion(bool shown) {
    if (SceneObject* box = ConfirmDelete()) box->SetActive(shown);
}

// Writes all three flags each time, so an earlier choice leaves nothing behind: standard play
// gives false, false, false, the gamepad true, true, false. They must be set before LoadGame,
// which chooses the scene from the settings.
void MainMenu::StartInScheme(const Ref<SceneObject>& panel, bool vr, bool controller, bool vrTouch) {
    Show(panel, false);
    if (Settings* s = _Settings.Get()) {
        s->useVR = vr;
        s->useController = controller;
        s->useVRTouch = vrTouch;
    }
    Click();
    LoadGame();
}

void MainMenu::SelectMenu_StandardMode() { StartInScheme(_SelectMenu, false, false, false); }

void MainMenu::SelectMenu_VRMode() { SwitchPanel(_SelectMenu, _VRMenu); }

void MainMenu::SelectMenu_Back() { SwitchPanel(_SelectMenu, _SavegameMenu); }

void MainMenu::VRMenu_NoInput() { StartInScheme(_VRMenu, true, false, false); }

void MainMenu::VRMenu_ButtonInput() { StartInScheme(_VRMenu, true, false, true); }

// Does not start the game yet; the pad is set up on the next panel, and GamepadMenu_Done starts
// it.
void MainMenu::VRMenu_GamepadInput() { SwitchPanel(_VRMenu, _GamepadMenu); }

void MainMenu::VRMenu_Back() { SwitchPanel(_VRMenu, _SelectMenu); }

void MainMenu::GamepadMenu_Done() { StartInScheme(_GamepadMenu, true, true, false); }

void MainMenu::GamepadMenu_Back() { SwitchPanel(_GamepadMenu, _VRMenu); }

void MainMenu::ShowGDPRDialogue() {
    if (SceneObject* dialogue = _GDPRConsent.Get()) dialogue->SetActive(true);
}

// Searches again on each call and returns null when the slot panel or the box is missing;
// ShowDeleteQuestion then does nothing.
SceneObject* MainMenu::ConfirmDelete() const {
    SceneObject* menu = _SavegameMenu.Get();
    if (!menu) return nullptr;
    // Directly below the panel, or inside its "Buttons".
    if (SceneObject* box = menu->FindChild("ConfirmDelete")) return box;
    return menu->Find("Buttons/ConfirmDelete");
}

void MainMenu::LoadGame() {
    Settings* s = _Settings.Get();
    if (!s) {
        Log("MainMenu: no settings object; staying in the menu");
        // StartInScheme has already hidden the panel the player came from, so without this the
        // screen would be left with no panel.
        Show(_MainMenu, true);
        return;
    }
    StartRoutine(LoadYourAsyncScene(GameSceneToLoad(*s)));
}

// The name is taken by value because the routine goes on over many frames, after the caller's
// string is gone.
Routine MainMenu::LoadYourAsyncScene(std::string sceneName) {
    Show(_GamepadMenu, false);
    Show(_SelectMenu, false);
    Show(_VRMenu, false);
    Show(_MainMenu, false);
    Show(_LoadingScreen, true);
    StartRoutine(FadeAudio(0, 0.5f));
    co_await Wait(0.1);
    // With an ad service the waits add up to 0.1 + 0.4 = 0.5, the length of the music fade, before
    // the load starts; without one the load starts after 0.1, while the music is still fading.
    if (AdService* ads = _AdService.Get()) {
        ads->showInterstitial();
        co_await Wait(0.4);
    }
    load_ = GetWorld().LoadSceneAsync(sceneName);
    // The member lets PendingLoad show the load to others; the local copy keeps this load alive
    // for the loop below even if the member is replaced.
    std::shared_ptr<AsyncSceneLoad> load = load_;
    while (!load->isDone && load->error.empty()) co_await NextFrame();
    if (!load->error.empty()) {
        // The game scene is broken: say so and give the menu back.
        Log("MainMenu: " + sceneName + " could not be loaded: " + load->error);
        Show(_LoadingScreen, false);
        Show(_MainMenu, true);
        StartRoutine(FadeAudio(0.5f, 0.5f));
    }
}

// Moves the volume in a straight line from where it stands now: from 0.5 to 0, a quarter of the
// way gives 0.375. Without a music source it ends at once.
Routine MainMenu::FadeAudio(float myValue, float myTime) {
    AudioSource* music = _MusicSource.Get();
    if (!music) co_return;
    const float start = music->Volume();
    // The step function runs on later frames, so it holds a Ref and looks the source up each time;
    // if the source is gone it returns false instead of touching it.
    Ref<AudioSource> source = music;
    co_await tween::Stepped(myTime, [source, start, myValue](float t) {
        AudioSource* s = source.Get();
        if (!s) return false;
        s->SetVolume(start + (myValue - start) * t);
        return true;
    });
}

NW_COMPONENT(MainMenu) {
    NW_FIELDS(type, _ClickSound);
    // Found below the menu at start, and the slots as the save files have them: read-only.
    NW_PROPERTIES(type, _MainMenu, _SavegameMenu, _SelectMenu, _VRMenu, _SettingsMenu, _GamepadMenu, _LoadingScreen,
                  _OptionsMenu, _GraphicsText, _DifficultyText);
    NW_PROPERTIES(type, SaveGame1, SaveGame2, SaveGame3, DeleteBlock);
    // Scenes call these handlers by name, so renaming one breaks the buttons set to it. Inherited
    // handlers are listed as well, since the shared panel templates register nothing themselves.
    NW_OPS(type, MainMenu_StartGame, MainMenu_Settings, MainMenu_Options, MainMenu_MakerPage, MainMenu_Twitter,
           MainMenu_Facebook, SettingsMenu_Back, SettingsMenu_GraphicsLeft, SettingsMenu_GraphicsRight,
           SettingsMenu_DifficultyLeft, SettingsMenu_DifficultyRight, OptionsMenu_Back, SavegameMenu_Back);
    NW_OPS(type, SavegameMenu_Block_1, SavegameMenu_Block_2, SavegameMenu_Block_3, SavegameMenu_DeleteBlock_1,
           SavegameMenu_DeleteBlock_2, SavegameMenu_DeleteBlock_3, SavegameMenu_DeleteOpen, SavegameMenu_DeleteYes,
           SavegameMenu_DeleteNo);
    NW_OPS(type, SelectMenu_StandardMode, SelectMenu_VRMode, SelectMenu_Back, VRMenu_NoInput, VRMenu_ButtonInput,
           VRMenu_GamepadInput, VRMenu_Back, GamepadMenu_Done, GamepadMenu_Back, ShowGDPRDialogue);
    NW_OPS(type, UpdateSaveSlots, SaveGameCheck, UpdateGraphicsText, UpdateDifficultyText, DeleteSaveGame, LoadGame);
}

}  // namespace nw
