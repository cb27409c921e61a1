#pragma once
// The headset's main menu: world-space panels with 3D texts in the scene
// "Oculus_MainMenu", on the object "OculusMenu". The player stands in the menu
// room and aims at the panels' buttons (head direction and trigger). Slots,
// difficulty, graphics, deleting a slot and quitting work as in the phone
// menu (the slot handling is shared, ui/SlotBlocks.h); a new game first runs
// the controls tutorial here and only then loads "Level_1"; a used slot is
// continued at once. At start the display is raised to its highest refresh
// rate and medium fixed foveation is asked for. The headset menu offers no
// mode or input choice and leaves the scheme flags as they are.
#include <string>

#include "menus/MenuPanel.h"

namespace nw {

class Player;
struct SaveTypeOptions;
class TextMesh;

class OculusMainMenu : public SlotsPanel<TextMesh> {
public:
    OculusMainMenu();

    // With the shared panels ("StartMenu", "SavegameMenu", "SettingsMenu") and texts.
    Ref<SceneObject> _DeleteSavegameMenu;  // "DeleteSavegameMenu"
    Ref<SceneObject> _ComfortMenu;         // "ComfortMenu" (optional)
    Ref<SceneObject> _Logo;                // "Logo"
    Ref<Player> _Player;

    void Start() override;

    void MainMenu_ExitGame();
    // Storing the settings on the way out, as the settings panel does.
    void SavegameMenu_Back();
    // Comfort (beyond the phone menu): the panel, its options and recentring.
    void MainMenu_Comfort();
    void ComfortMenu_Back();
    void ComfortMenu_SnapAngle();
    void ComfortMenu_Vignette();
    void ComfortMenu_PauseOnFocusLoss();
    void ComfortMenu_Recenter();

    void TutorialFinished();
    void StartTutorial();
    void LoadGame();
    void UpdateComfortTexts();

    Routine SetMaximumFrequency();
    Routine LoadYourAsyncScene(std::string sceneName);

private:
    void SelectBlock(int slot) override;
    void ShowDeleteQuestion(bool shown) override;
    // Changes the comfort options, stores them and shows them.
    void ChangeComfort(void (*change)(SaveTypeOptions&));
};

}  // namespace nw
