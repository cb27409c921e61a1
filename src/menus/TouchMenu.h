#pragma once
// The phone's in-game menu: pause (the HUD pause button, or the back key), the
// death menu the stage director opens, and the end-of-game menu of the last
// stage, each with a settings panel, restart, retry and exit. A shown panel
// holds the game at a tiny time scale (not zero, so rendering, sound and the
// menu's own short waits go on) and frees the pointer.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"

namespace nw {

class Settings;
class AdService;
class UiText;
class AudioSource;

class TouchMenu : public Component {
public:
    static constexpr float kFrozenTimeScale = 0.00001f;

    Ref<SceneObject> _Canvas;
    Ref<SceneObject> _PauseMenu;
    Ref<SceneObject> _DeathMenu;
    Ref<SceneObject> _GameEndMenu;
    Ref<SceneObject> _TouchControls;
    Ref<SceneObject> _LoadingMenu;
    Ref<SceneObject> _OptionsMenu;          // the options panel; its Back returns here
    Ref<SceneObject> _ActiveMenu;           // the panel opened last by the three loaders
    Ref<SceneObject> _ActualSettingsMenu;   // the settings panel LoadSettingsMenu opened
    Ref<UiText> _ActualGraphicsText;
    Ref<UiText> _ActualDifficultyText;
    Ref<Settings> _Settings;
    Ref<AdService> _AdService;
    Ref<SceneObject> _GDPRConsent;  // the settings object's child "Canvas"
    Ref<AudioSource> _AudioSource;
    SoundRef _ClickSound;
    // The phone's back key: opens the pause menu while playing, and closes it again.
    KeyCode backKey = KeyCode::Escape;

    void Start() override;
    void Update() override;

    void LoadPauseMenu();
    void LoadDeathMenu();    // the stage director, on death in the touch scheme
    void LoadGameEndMenu();  // the last stage, in the touch scheme
    void LoadSettingsMenu(SceneObject* _SettingsMenuObject);
    void ExitSettingsMenu();
    void SettingsMenu_GraphicsLeft();
    void SettingsMenu_GraphicsRight();
    void SettingsMenu_DifficultyLeft();
    void SettingsMenu_DifficultyRight();
    void ShowGDPRDialogue();
    void LoadOptionsMenu();
    void OptionsMenu_Back();
    void ContinueGame();
    void ExitGame();
    void RestartGame();
    void RetryGame();

    Routine ExitSettingsRoutine();

    // Whether a panel holds the game (any of the three, or a settings panel).
    bool IsShown() const;

private:
    void OpenPanel(SceneObject* panel);
    void CoverReticle(bool covered);
    void RefreshLabels();
    void Click();
    void Show(const Ref<SceneObject>& object, bool shown);
};

}  // namespace nw
