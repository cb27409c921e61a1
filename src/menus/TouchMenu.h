#pragma once
// The phone's in-game menu: pause (the HUD pause button, or the back key), the
// death menu the stage director opens, and the end-of-game menu of the last
// stage, each with a settings panel, restart, retry and exit. A shown panel
// holds the game at a tiny time scale (not zero, so rendering, sound and the
// menu's own short waits go on) and frees the pointer.
#include <string>

#include "menus/MenuPanel.h"

namespace nw {

class AdService;
class UiText;

class TouchMenu : public SettingsPanel<UiText> {
public:
    static constexpr float kFrozenTimeScale = 0.00001f;

    Ref<SceneObject> _Canvas;
    Ref<SceneObject> _PauseMenu;
    Ref<SceneObject> _DeathMenu;
    Ref<SceneObject> _GameEndMenu;
    Ref<SceneObject> _TouchControls;
    Ref<SceneObject> _LoadingMenu;
    Ref<SceneObject> _ActiveMenu;           // the panel opened last by the three loaders
    // The shared panel's members: the options panel (its Back returns here), the
    // settings panel LoadSettingsMenu opened (scene name "_ActualSettingsMenu")
    // with its texts ("_ActualGraphicsText", "_ActualDifficultyText"), the click's
    // source ("_AudioSource").
    Ref<AdService> _AdService;
    Ref<SceneObject> _GDPRConsent;  // the settings object's child "Canvas"
    // The phone's back key: opens the pause menu while playing, and closes it again.
    KeyCode backKey = KeyCode::Escape;

    void Start() override;
    void Update() override;

    void LoadPauseMenu();
    void LoadDeathMenu();    // the stage director, on death in the touch scheme
    void LoadGameEndMenu();  // the last stage, in the touch scheme
    void LoadSettingsMenu(SceneObject* _SettingsMenuObject);
    void ExitSettingsMenu();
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
};

}  // namespace nw
