#pragma once
// The phone main menu: save slots, new game or continue, standard or viewer
// play and the viewer's input kind, difficulty and graphics, the consent
// dialogue, the maker's pages, and the loading screen that loads the game
// scene in the background while the menu music fades out. Every button of the
// menu's canvas calls one of the handlers below; the panels are found by name
// below the child "Canvas" when the scene starts.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "input/Gamepad.h"

namespace nw {

class AdService;
class AudioSource;
class Settings;
class UiText;
struct AsyncSceneLoad;

class MainMenu : public Component, public GamepadMenu {
public:
    // Panels and texts (found at start).
    Ref<SceneObject> _MainMenu;      // "StartMenu"
    Ref<SceneObject> _SavegameMenu;  // "SavegameMenu"
    Ref<SceneObject> _SelectMenu;    // "SelectMenu"
    Ref<SceneObject> _VRMenu;        // "VRMenu"
    Ref<SceneObject> _SettingsMenu;  // "SettingsMenu"
    Ref<SceneObject> _GamepadMenu;   // "VRGamepad"
    Ref<SceneObject> _LoadingScreen; // "Loading"
    Ref<SceneObject> _OptionsMenu;   // "Options" (may be missing)
    Ref<UiText> _GraphicsText;
    Ref<UiText> _DifficultyText;

    Ref<Settings> _Settings;
    Ref<AdService> _AdService;
    Ref<SceneObject> _GDPRConsent;
    Ref<AudioSource> _MusicSource;
    Ref<AudioSource> _SfxSource;
    SoundRef _ClickSound = "UIClick";

    bool SaveGame1 = false;
    bool SaveGame2 = false;
    bool SaveGame3 = false;
    int DeleteBlock = 0;

    void Start() override;
    void Update() override;

    // Button handlers.
    void MainMenu_StartGame();
    void MainMenu_Settings();
    void MainMenu_Options();
    void MainMenu_MakerPage();
    void MainMenu_Twitter();
    void MainMenu_Facebook();
    void SettingsMenu_Back();
    void SettingsMenu_GraphicsLeft();
    void SettingsMenu_GraphicsRight();
    void SettingsMenu_DifficultyLeft();
    void SettingsMenu_DifficultyRight();
    void OptionsMenu_Back();
    void SavegameMenu_Back();
    void SavegameMenu_Block_1() { SelectBlock(1); }
    void SavegameMenu_Block_2() { SelectBlock(2); }
    void SavegameMenu_Block_3() { SelectBlock(3); }
    void SavegameMenu_DeleteBlock_1() { AskDelete(1); }
    void SavegameMenu_DeleteBlock_2() { AskDelete(2); }
    void SavegameMenu_DeleteBlock_3() { AskDelete(3); }
    void SavegameMenu_DeleteOpen();
    void SavegameMenu_DeleteYes();
    void SavegameMenu_DeleteNo();
    void SelectMenu_StandardMode();
    void SelectMenu_VRMode();
    void SelectMenu_Back();
    void VRMenu_NoInput();
    void VRMenu_ButtonInput();
    void VRMenu_GamepadInput();
    void VRMenu_Back();
    void GamepadMenu_Done() override;
    void GamepadMenu_Back();
    void ShowGDPRDialogue();

    // Other operations.
    void UpdateSaveSlots();
    void SaveGameCheck();
    void UpdateGraphicsText();
    void UpdateDifficultyText();
    void DeleteSaveGame(int _Slot);
    void LoadGame();
    Routine LoadYourAsyncScene(std::string sceneName);
    Routine FadeAudio(float myValue, float myTime);
    Routine LoadDevice(std::string newDevice, bool vr);

    // Whether slot n (1..3) is used, as SaveGameCheck found it.
    bool SlotUsedNow(int slot) const;
    // The background load the loading screen waits for; null before one starts.
    const std::shared_ptr<AsyncSceneLoad>& PendingLoad() const { return load_; }

private:
    void Click();
    void Show(const Ref<SceneObject>& panel, bool shown);
    void SelectBlock(int slot);
    void AskDelete(int slot);
    void ChooseScheme(bool vr, bool controller, bool vrTouch);
    SceneObject* ConfirmDelete() const;

    std::shared_ptr<AsyncSceneLoad> load_;
};

}  // namespace nw
