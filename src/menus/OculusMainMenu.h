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
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"

namespace nw {

class AudioSource;
class Player;
class Settings;
class TextMesh;
struct AsyncSceneLoad;

class OculusMainMenu : public Component {
public:
    Ref<SceneObject> _MainMenu;            // "StartMenu"
    Ref<SceneObject> _SavegameMenu;        // "SavegameMenu"
    Ref<SceneObject> _DeleteSavegameMenu;  // "DeleteSavegameMenu"
    Ref<SceneObject> _SettingsMenu;        // "SettingsMenu"
    Ref<SceneObject> _ComfortMenu;         // "ComfortMenu" (optional)
    Ref<TextMesh> _GraphicsText, _DifficultyText;
    Ref<SceneObject> _Logo;                // "Logo"
    Ref<AudioSource> _SfxSource;           // "FXSource"
    SoundRef _ClickSound;
    Ref<Settings> _Settings;
    Ref<Player> _Player;
    bool SaveGame1 = false, SaveGame2 = false, SaveGame3 = false;
    int DeleteBlock = 0;

    void Start() override;

    void MainMenu_StartGame();
    void MainMenu_Settings();
    void MainMenu_ExitGame();
    void SettingsMenu_Back();
    void SettingsMenu_GraphicsLeft();
    void SettingsMenu_GraphicsRight();
    void SettingsMenu_DifficultyLeft();
    void SettingsMenu_DifficultyRight();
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
    void UpdateSaveSlots();
    void SaveGameCheck();
    void DeleteSaveGame(int _Slot);
    void UpdateGraphicsText();
    void UpdateDifficultyText();
    void UpdateComfortTexts();

    Routine SetMaximumFrequency();
    Routine LoadDevice(std::string newDevice, bool vr);
    Routine LoadYourAsyncScene(std::string sceneName);
    Routine FadeAudioListener(bool enable, float myTime);

    const std::shared_ptr<AsyncSceneLoad>& PendingLoad() const { return load_; }

private:
    void Click();
    void Show(const Ref<SceneObject>& panel, bool shown);
    void SelectBlock(int slot);
    void AskDelete(int slot);
    void StoreSettings();
    std::shared_ptr<AsyncSceneLoad> load_;
};

}  // namespace nw
