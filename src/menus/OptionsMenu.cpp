/*
 * Shows and changes the options by name, using three tables that tie a row's name to a member of
 * SaveTypeOptions. A change copies the current options, edits the copy through the member pointer,
 * passes it to Options::Set and rewrites the rows with Refresh. Binding a key takes two steps:
 * Rebind stores the row's name in waiting_, and Update gives that row the next suitable key. An
 * empty waiting_ means that no row is waiting.
 */
#include "menus/OptionsMenu.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/services/Application.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/UiText.h"
#include "settings/Options.h"

namespace nw {
namespace {

// One numeric option. The member pointer lets ValueText and Step serve all these rows with the
// same loop, so a new option needs a line in kNumbers and a row object of the same name in the
// panel.
struct NumberRow {
    const char* name;
    float SaveTypeOptions::*member;
    OptionRange range;
    bool percent;  // shown as 0..100 %; else as a factor or in degrees
};
constexpr NumberRow kNumbers[] = {
    {"LookSensitivity", &SaveTypeOptions::_LookSensitivity, kLookSensitivityRange, false},
    {"FieldOfView", &SaveTypeOptions::_FieldOfView, kFieldOfViewRange, false},
    {"Brightness", &SaveTypeOptions::_Brightness, kBrightnessRange, true},
    {"SubtitleSize", &SaveTypeOptions::_SubtitleSize, kSubtitleSizeRange, true},
    {"MasterVolume", &SaveTypeOptions::_MasterVolume, kVolumeRange, true},
    {"MusicVolume", &SaveTypeOptions::_MusicVolume, kVolumeRange, true},
    {"EffectsVolume", &SaveTypeOptions::_EffectsVolume, kVolumeRange, true},
};
struct FlagRow {
    const char* name;
    bool SaveTypeOptions::*member;
};
constexpr FlagRow kFlags[] = {{"InvertY", &SaveTypeOptions::_InvertY},
                              {"Subtitles", &SaveTypeOptions::_Subtitles},
                              {"SubtitlePlate", &SaveTypeOptions::_SubtitlePlate}};
struct KeyRow {
    const char* name;
    std::string SaveTypeOptions::*member;
};
// Keys are stored as text, in the form KeyCodeName returns, so a row can show the stored value
// unchanged.
constexpr KeyRow kKeys[] = {{"KeyForward", &SaveTypeOptions::_KeyForward},
                            {"KeyBack", &SaveTypeOptions::_KeyBack},
                            {"KeyLeft", &SaveTypeOptions::_KeyLeft},
                            {"KeyRight", &SaveTypeOptions::_KeyRight}};

// Keys that run the menus themselves, and pointer or pad buttons, cannot walk.
bool Bindable(KeyCode key) {
    if (key == KeyCode::None || key == KeyCode::Escape || key == KeyCode::Return || key == KeyCode::Backspace) return false;
    // Relies on the order of the enum: codes from Mouse0 upwards are refused, so a keyboard key
    // placed after it could not be bound.
    return static_cast<int>(key) < static_cast<int>(KeyCode::Mouse0);
}

bool IsPhone() { return Application::Platform() == RuntimePlatform::Android || Application::Platform() == RuntimePlatform::IPhone; }

}  // namespace

// A percent row holding 0.75 gives "75%", a factor of 1.5 gives "1.50", and a field of view of 70
// gives "70". Rounding instead of cutting off makes 0.6999 show as "70%".
std::string OptionsMenu::ValueText(const std::string& name) {
    const SaveTypeOptions& o = Options::Current();
    char buf[32];
    for (const NumberRow& r : kNumbers) {
        if (name != r.name) continue;
        const float v = o.*r.member;
        if (r.percent) std::snprintf(buf, sizeof buf, "%d%%", static_cast<int>(std::lround(v * 100)));
        else if (name == "FieldOfView") std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::lround(v)));
        else std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
        return buf;
    }
    for (const FlagRow& r : kFlags)
        if (name == r.name) return o.*r.member ? "on" : "off";
    for (const KeyRow& r : kKeys)
        if (name == r.name) return o.*r.member;
    return "";
}

void OptionsMenu::OnEnable() {
    // A row left waiting when the panel was last hidden would otherwise take the first key pressed
    // now.
    waiting_.clear();
    // The walk keys are a desktop matter.
    if (SceneObject* keys = Object()->Find("Rows/Keys")) keys->SetActive(!IsPhone());
    Refresh();
}

// Rewrites all rows, not just the changed one, so a prompt also disappears from a row that no
// longer waits. Rows are looked up below "Rows" and then below "Rows/Keys"; a panel without some
// of them is fine, as missing objects are skipped.
void OptionsMenu::Refresh() {
    const auto show = [this](const char* name) {
        SceneObject* row = Object()->Find(std::string("Rows/") + name);
        if (!row) row = Object()->Find(std::string("Rows/Keys/") + name);
        SceneObject* value = row ? row->FindChild("Value") : nullptr;
        const std::string shown = waiting_ == name ? "press a key" : ValueText(name);
        if (UiText* text = value ? value->GetComponent<UiText>() : nullptr) text->SetText(shown);
        // The viewer's board writes its values in 3D text.
        if (TextMesh* text = value ? value->GetComponent<TextMesh>() : nullptr) text->SetText(shown);
    };
    for (const NumberRow& r : kNumbers) show(r.name);
    for (const FlagRow& r : kFlags) show(r.name);
    for (const KeyRow& r : kKeys) show(r.name);
}

void OptionsMenu::Step(const std::string& name, int direction) {
    // A copy: the options in force stay as they are until Options::Set receives the whole record.
    SaveTypeOptions o = Options::Current();
    for (const NumberRow& r : kNumbers) {
        if (name != r.name) continue;
        // Whole steps from the bottom of the range, so rounding never drifts.
        const float steps = std::round((o.*r.member - r.range.min) / r.range.step) + static_cast<float>(direction);
        // With a minimum of 0.5 and a step of 0.1, a value of 0.8 is 3 steps up; increasing gives
        // 0.5 + 4 * 0.1 = 0.9. A value off the grid, such as 0.83, is first rounded to 3 steps and
        // so also goes to 0.9.
        o.*r.member = r.range.min + steps * r.range.step;
        Options::Set(o);
        Refresh();
        return;
    }
    Log("OptionsMenu: no number option \"" + name + "\"");
}

void OptionsMenu::Decrease(std::string name) { Step(name, -1); }
void OptionsMenu::Increase(std::string name) { Step(name, +1); }

void OptionsMenu::Toggle(std::string name) {
    SaveTypeOptions o = Options::Current();
    for (const FlagRow& r : kFlags) {
        if (name != r.name) continue;
        o.*r.member = !(o.*r.member);
        Options::Set(o);
        Refresh();
        return;
    }
    Log("OptionsMenu: no on/off option \"" + name + "\"");
}

// Changes no option yet, it only marks the row. Calling it for another row moves the prompt there,
// and an unknown name leaves a waiting row waiting.
void OptionsMenu::Rebind(std::string name) {
    for (const KeyRow& r : kKeys)
        if (name == r.name) {
            waiting_ = name;
            Refresh();
            return;
        }
    Log("OptionsMenu: no key option \"" + name + "\"");
}

void OptionsMenu::Update() {
    if (waiting_.empty()) return;
    const Input& input = GetWorld().GetInput();
    // Cancelling keeps the old key. Neither of these two keys is bindable, so they cannot be meant
    // as the new one.
    if (input.GetKeyDown(KeyCode::Escape) || input.GetKeyDown(KeyCode::Backspace)) {
        waiting_.clear();
        Refresh();
        return;
    }
    // If several keys go down in the same frame, the one with the lowest code wins. A key that is
    // not bindable is passed over and the row goes on waiting.
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
        const KeyCode key = static_cast<KeyCode>(k);
        if (!Bindable(key) || !input.GetKeyDown(key)) continue;
        SaveTypeOptions o = Options::Current();
        for (const KeyRow& r : kKeys)
            if (waiting_ == r.name) o.*r.member = std::string(KeyCodeName(key));
        // Cleared after the loop above, which still needs the name, and before Refresh, which
        // would otherwise show the prompt again.
        waiting_.clear();
        Options::Set(o);
        Refresh();
        return;
    }
}

void OptionsMenu::Back() {
    // Ends the waiting before the holder's calls run, so they find no row waiting for a key.
    waiting_.clear();
    onBack.Invoke();
}

NW_COMPONENT(OptionsMenu) {
    NW_FIELDS(type, onBack);
    NW_OPS(type, Decrease, Increase, Toggle, Rebind, Back, Refresh);
}

}  // namespace nw
