#pragma once
// The options panel (prefab "OptionsPanel"), for the main menu and the pause
// menu alike, and the viewer pause menu's board of 3D text: each row is an
// object named after its option with a "Value" text (UI or 3D); its buttons call Decrease/Increase/Toggle/Rebind with that name. Every
// change is applied and stored at once (settings/Options.h). Back runs onBack,
// which the menu holding the panel binds to its own way back.
#include <string>

#include "platform/core/CallList.h"
#include "platform/core/Component.h"

namespace nw {

class OptionsMenu : public Component {
public:
    CallList onBack;

    void OnEnable() override;
    void Update() override;

    // name: LookSensitivity, FieldOfView, Brightness, SubtitleSize, MasterVolume, MusicVolume, EffectsVolume.
    void Decrease(std::string name);
    void Increase(std::string name);
    // name: InvertY, Subtitles, SubtitlePlate.
    void Toggle(std::string name);
    // name: KeyForward, KeyBack, KeyLeft, KeyRight: the next key pressed is the new one.
    void Rebind(std::string name);
    void Back();
    void Refresh();

    // The text a row shows for the current options ("" for an unknown name).
    static std::string ValueText(const std::string& name);
    const std::string& WaitingForKey() const { return waiting_; }

private:
    void Step(const std::string& name, int direction);

    std::string waiting_;  // the key row waiting for a press, or ""
};

}  // namespace nw
