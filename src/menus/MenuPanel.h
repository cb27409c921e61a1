#pragma once
// What the four menus have in common, written once: the settings panel
// (graphics and difficulty steppers and their labels, stored on the way out),
// the click sound, the options board, the listener fade, and for the two main
// menus the save slots (used, shown, deleted behind a question). The phone
// menus label with screen-space texts, the headset and viewer boards with 3D
// texts: `Text` is UiText or TextMesh.
//
// The members keep the names the scenes know; each menu registers the fields
// and operations its own scenes set and call, so a menu's table is unchanged.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Ref.h"

namespace nw {

class AudioSource;
class Settings;
struct AsyncSceneLoad;

template <class Text>
class SettingsPanel : public Component {
public:
    Ref<Settings> _Settings;
    Ref<AudioSource> _SfxSource;
    SoundRef _ClickSound;
    Ref<SceneObject> _SettingsMenu;
    Ref<SceneObject> _OptionsMenu;  // may be missing
    Ref<Text> _GraphicsText;
    Ref<Text> _DifficultyText;

    void SettingsMenu_GraphicsLeft() { StepGraphicsBy(-1); }
    void SettingsMenu_GraphicsRight() { StepGraphicsBy(+1); }
    void SettingsMenu_DifficultyLeft() { StepDifficultyBy(-1); }
    void SettingsMenu_DifficultyRight() { StepDifficultyBy(+1); }
    void UpdateGraphicsText();
    void UpdateDifficultyText();

    Routine FadeAudioListener(bool enable, float myTime);

protected:
    static void Show(const Ref<SceneObject>& panel, bool shown);
    static Text* TextAt(SceneObject* root, std::string_view path);
    void Click();
    // From one panel to another, with the click.
    void SwitchPanel(const Ref<SceneObject>& from, const Ref<SceneObject>& to);
    void RefreshLabels();
    // Writes the settings record and applies the graphics level.
    void StoreSettings();
    // The shared options logic knows nothing of the menu around it: its Back is wired to `menuType`'s OptionsMenu_Back.
    void WireOptionsBack(const char* menuType);
    // From `from` to the options board and back; without a board the menu stays where it is.
    void OpenOptions(const Ref<SceneObject>& from);
    void CloseOptions(const Ref<SceneObject>& to);

private:
    void StepGraphicsBy(int direction);
    void StepDifficultyBy(int direction);
};

template <class Text>
class SlotsPanel : public SettingsPanel<Text> {
public:
    using Base = SettingsPanel<Text>;

    Ref<SceneObject> _MainMenu;      // "StartMenu"
    Ref<SceneObject> _SavegameMenu;  // "SavegameMenu"
    bool SaveGame1 = false;
    bool SaveGame2 = false;
    bool SaveGame3 = false;
    int DeleteBlock = 0;

    void MainMenu_StartGame();
    void MainMenu_Settings();
    void SettingsMenu_Back();
    void SavegameMenu_Back();
    void SavegameMenu_Block_1() { SelectBlock(1); }
    void SavegameMenu_Block_2() { SelectBlock(2); }
    void SavegameMenu_Block_3() { SelectBlock(3); }
    void SavegameMenu_DeleteBlock_1() { AskDelete(1); }
    void SavegameMenu_DeleteBlock_2() { AskDelete(2); }
    void SavegameMenu_DeleteBlock_3() { AskDelete(3); }
    void SavegameMenu_DeleteOpen() { ShowDeleteQuestion(true); }
    void SavegameMenu_DeleteYes();
    void SavegameMenu_DeleteNo() { ShowDeleteQuestion(false); }

    void UpdateSaveSlots();
    void SaveGameCheck();
    void DeleteSaveGame(int _Slot);
    Routine LoadDevice(std::string newDevice, bool vr);

    // Whether slot n (1..3) is used, as SaveGameCheck found it.
    bool SlotUsedNow(int slot) const;
    // The background load the loading screen waits for; null before one starts.
    const std::shared_ptr<AsyncSceneLoad>& PendingLoad() const { return load_; }

protected:
    // `menuName` names the menu in the log; the slot blocks stand at `slotPrefix` below the slot panel.
    SlotsPanel(const char* menuName, const char* slotPrefix) : menuName_(menuName), slotPrefix_(slotPrefix) {}

    virtual void SelectBlock(int slot) = 0;
    virtual void ShowDeleteQuestion(bool shown) = 0;
    // The panel `name` directly below `parent`, logged when missing.
    SceneObject* PanelBelow(SceneObject* parent, const char* parentName, const char* name) const;

    std::shared_ptr<AsyncSceneLoad> load_;

private:
    void AskDelete(int slot);

    const char* menuName_;
    const char* slotPrefix_;
};

class UiText;
class TextMesh;
extern template class SettingsPanel<UiText>;
extern template class SettingsPanel<TextMesh>;
extern template class SlotsPanel<UiText>;
extern template class SlotsPanel<TextMesh>;

}  // namespace nw
