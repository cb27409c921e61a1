#pragma once
// The player's options beyond the settings record: look, view, brightness,
// subtitles, volumes and the developer walk keys. They live in a record of
// their own ("Options"), are applied the moment they change and at every scene
// start, and read back when the game starts. The defaults are the game as it
// plays without any options.
#include <string>

#include "platform/core/KeyCode.h"
#include "platform/storage/SaveRecord.h"

namespace nw {

class World;

// Under "Options". Keys are stored by name ("W", "UpArrow").
struct SaveTypeOptions {
    float _LookSensitivity = 1.0f;  // factor on every view turn
    bool _InvertY = false;
    float _FieldOfView = 60.0f;     // vertical degrees of the player's camera
    float _Brightness = 1.0f;       // factor on the scene's exposure
    bool _Subtitles = true;
    float _SubtitleSize = 1.0f;     // factor on the subtitle text size
    bool _SubtitlePlate = true;     // the dark plate behind the subtitle, where the scene has one
    float _MasterVolume = 1.0f;
    float _MusicVolume = 1.0f;
    float _EffectsVolume = 1.0f;
    std::string _KeyForward = "W";
    std::string _KeyBack = "S";
    std::string _KeyLeft = "A";
    std::string _KeyRight = "D";
    // Headset comfort: snap turn degrees (30, 45 or 90), a vignette that narrows
    // the view while walking and turning, the pause menu when the headset loses focus.
    int _SnapAngle = 45;
    bool _ComfortVignette = false;
    bool _PauseOnFocusLoss = false;
};
NW_SAVE_RECORD(SaveTypeOptions, _LookSensitivity, _InvertY, _FieldOfView, _Brightness, _Subtitles, _SubtitleSize,
               _SubtitlePlate, _MasterVolume, _MusicVolume, _EffectsVolume, _KeyForward, _KeyBack, _KeyLeft, _KeyRight, _SnapAngle, _ComfortVignette,
               _PauseOnFocusLoss)

inline constexpr const char* kOptionsRecord = "Options";

// The ranges the options are kept in (out-of-range values are clamped).
struct OptionRange {
    float min, max, step;
};
inline constexpr OptionRange kLookSensitivityRange{0.25f, 3.0f, 0.25f};
inline constexpr OptionRange kFieldOfViewRange{50.0f, 90.0f, 5.0f};
inline constexpr OptionRange kBrightnessRange{0.5f, 1.6f, 0.1f};
inline constexpr OptionRange kSubtitleSizeRange{0.75f, 1.5f, 0.25f};
inline constexpr OptionRange kVolumeRange{0.0f, 1.0f, 0.1f};
inline constexpr int kSnapAngles[] = {30, 45, 90};  // the snap turns offered; any other stored value reads as 45

class Options {
public:
    static const SaveTypeOptions& Current();
    // Clamps, stores the record and applies it to the running world.
    static void Set(const SaveTypeOptions& options);
    // Reads the record back (a missing or damaged one gives the defaults, with one log line) and applies it.
    static void Load();
    // Applies the current options to a world (its input, audio, camera and brightness).
    static void ApplyTo(World& world);
    // Values within their ranges; an unknown key name falls back to its default key.
    static SaveTypeOptions Clamped(SaveTypeOptions options);
    static KeyCode Key(const std::string& name, KeyCode fallback);
};

}  // namespace nw
