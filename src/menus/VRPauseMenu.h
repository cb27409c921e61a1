#pragma once
// The pause menu of both VR schemes: a board in the world that follows the
// player. In the phone viewer its gaze button ("PauseButton") opens it; on a
// headset the controller's Back button does. While open the game runs at a
// time scale of 0.000001 and the interaction engine works a million times
// faster, so gazing at the menu's buttons still acts in real time.
#include "menus/MenuPanel.h"

namespace nw {

class TextMesh;
class Interactions;
class Player;
class ScreenFade;

class VRPauseMenu : public SettingsPanel<TextMesh> {
public:
    static constexpr float kFrozenTimeScale = 0.000001f;
    static constexpr float kMaxTurnPitch = 82.0f;  // degrees down; steeper looks leave the heading
    // Real seconds after a toggle in which Action is ignored: a screen tap acts
    // every frame while held, which would open and close the menu frame by frame.
    static constexpr double kToggleGuardSeconds = 0.4;

    Ref<SceneObject> _PauseBtn;      // child "PauseButton"
    Ref<SceneObject> _VRPauseMenu;   // child "VRPauseMenu"
    Ref<SceneObject> _PauseMenu;     // "VRPauseMenu"/"PauseMenu"
    // The shared panel's: "VRPauseMenu"/"SettingsMenu", "VRPauseMenu"/"OptionsMenu" (the
    // player's options on a board, may be missing) and the settings' two texts.
    Ref<Interactions> _Interactions;
    Ref<SceneObject> _PlayerTransform;
    Ref<Player> _Player;
    Ref<ScreenFade> _ScreenFade;  // the full-view fade below the player
    bool _Active = false;
    bool _Init = false;
    bool _OculusMode = false;
    // The phone's back key toggles the menu in the viewer as well.
    KeyCode backKey = KeyCode::Escape;

    void Start() override;
    void Update() override;
    // The headset taken off (focus lost): the pause menu opens when the comfort option asks for it.
    void OnApplicationPause(bool paused) override;

    void Action();
    void LoadPauseMenu();
    void PauseMenu_Continue();
    void PauseMenu_Settings();
    void SettingsMenu_Back();
    void PauseMenu_Options();
    void OptionsMenu_Back();
    void PauseMenu_ExitGame();

    Routine LoadMenu();

private:
    bool padLost_ = false;  // a pause waits for the fade or the inspection to end
    double lastToggle_ = -1e9;  // real time of the last toggle
    void TurnToCamera();
};

}  // namespace nw
