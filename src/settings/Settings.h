#pragma once
// The settings object: the one component whose object outlives every scene
// change. It holds the player's choices (control scheme, gamepad bindings,
// difficulty, graphics, save slot, whether to continue, carried ammunition),
// configures the save storage once and keeps its own small record.
#include <string>

#include "platform/core/Component.h"

namespace nw {

class Settings : public Component {
public:
    bool OculusVR = false;  // a headset build; forces useVR on
    bool useVR = false;
    bool useController = false;
    bool useVRTouch = false;
    std::string xAxis;
    std::string yAxis;
    bool xAxisInv = false;
    bool yAxisInv = false;
    KeyCode btnFire1 = KeyCode::None;
    KeyCode btnFire2 = KeyCode::None;
    KeyCode btnUp = KeyCode::None;
    KeyCode btnDown = KeyCode::None;
    KeyCode btnLeft = KeyCode::None;
    KeyCode btnRight = KeyCode::None;
    bool loadNextStage = false;
    int difficulty = 2;  // 1 easy, 2 medium, 3 hard
    int graphics = 2;    // 1 low, 2 mid, 3 high
    int _SavegameSlot = 1;
    int _Ammunition = 0;

    // The surviving instance; empty until the first settings object wakes.
    static Settings* Instance() { return instance_.Get(); }

    void Awake() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;

    void LoadSettings();
    void SaveSettings();
    // Loads a VR device; one frame later switches the display and logs "Loaded NAME".
    Routine LoadDevice(std::string newDevice, bool enabled);

    // Sets up the save storage as the game uses it: binary, encrypted with the build's password.
    static void ConfigureStorage();

private:
    static inline Ref<Settings> instance_;
};

// The labels the settings panels show.
const char* DifficultyLabel(int difficulty);  // "easy", "medium", "hard"; "" outside 1..3
const char* GraphicsLabel(int graphics);      // "low", "mid", "high"; "" outside 1..3

// The settings panels' arrows: one step down (direction < 0) or up, never past 1..3.
// Nothing happens without settings.
void StepGraphics(Settings* settings, int direction);
void StepDifficulty(Settings* settings, int direction);

}  // namespace nw
