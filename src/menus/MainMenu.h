#pragma once
// The phone main menu: save slots, new game or continue, standard or viewer
// play and the viewer's input kind, difficulty and graphics, the consent
// dialogue, the maker's pages, and the loading screen that loads the game
// scene in the background while the menu music fades out. Every button of the
// menu's canvas calls one of the handlers below; the panels are found by name
// below the child "Canvas" when the scene starts.
#include <string>

#include "input/Gamepad.h"
#include "menus/MenuPanel.h"

namespace nw {

class AdService;
class AudioSource;
class UiText;

class MainMenu : public SlotsPanel<UiText>, public GamepadMenu {
public:
    MainMenu();

    // Panels (found at start, with the shared ones: "StartMenu", "SavegameMenu",
    // "SettingsMenu", "Options" (may be missing) and the settings' texts).
    Ref<SceneObject> _SelectMenu;    // "SelectMenu"
    Ref<SceneObject> _VRMenu;        // "VRMenu"
    Ref<SceneObject> _GamepadMenu;   // "VRGamepad"
    Ref<SceneObject> _LoadingScreen; // "Loading"

    Ref<AdService> _AdService;
    Ref<SceneObject> _GDPRConsent;
    Ref<AudioSource> _MusicSource;

    void Start() override;
    void Update() override;

    // Button handlers (the settings and slot ones are the shared panel's).
    void MainMenu_Options();
    void MainMenu_MakerPage();
    void MainMenu_Twitter();
    void MainMenu_Facebook();
    void OptionsMenu_Back();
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
    void LoadGame();
    Routine LoadYourAsyncScene(std::string sceneName);
    Routine FadeAudio(float myValue, float myTime);

private:
    void SelectBlock(int slot) override;
    void ShowDeleteQuestion(bool shown) override;
    // Leaves `panel` and starts the game in the scheme these flags choose.
    void StartInScheme(const Ref<SceneObject>& panel, bool vr, bool controller, bool vrTouch);
    SceneObject* ConfirmDelete() const;
};

}  // namespace nw
