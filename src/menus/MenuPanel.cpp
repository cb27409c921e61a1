/*
 * Gives the menus their shared behaviour in two layers: SettingsPanel switches panels, steps the
 * settings and plays the click, and SlotsPanel adds the start panel and the save slots. Steps
 * change the shared Settings object, and StoreSettings saves it later. Slot state goes from
 * storage into three flags through SaveGameCheck and from the flags to the screen through
 * UpdateSaveSlots, so after a change both must run in that order. The menu built on top decides
 * through two virtual methods what choosing a slot does and how the delete question looks.
 */
#include "menus/MenuPanel.h"

#include "menus/OptionsMenu.h"
#include "menus/SlotBlocks.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"
#include "platform/core/World.h"
#include "platform/render/TextMesh.h"
#include "platform/services/Application.h"
#include "platform/ui/UiText.h"
#include "platform/vr/VRRuntime.h"
#include "settings/SaveSlots.h"
#include "settings/Settings.h"

namespace nw {

// Settings ---------------------------------------------------------------------

template <class Text>
void SettingsPanel<Text>::Show(const Ref<SceneObject>& panel, bool shown) {
    if (SceneObject* p = panel.Get()) p->SetActive(shown);
}

// Gives null when the root, the path or the text component is missing, and the label updates then
// skip that text.
template <class Text>
Text* SettingsPanel<Text>::TextAt(SceneObject* root, std::string_view path) {
    SceneObject* o = root ? root->Find(path) : nullptr;
    return o ? o->GetComponent<Text>() : nullptr;
}

template <class Text>
void SettingsPanel<Text>::Click() {
    AudioSource* source = _SfxSource.Get();
    if (source && !_ClickSound.Empty()) source->PlayOneShot(_ClickSound.name);
}

template <class Text>
void SettingsPanel<Text>::SwitchPanel(const Ref<SceneObject>& from, const Ref<SceneObject>& to) {
    Show(from, false);
    Show(to, true);
    Click();
}

template <class Text>
void SettingsPanel<Text>::UpdateGraphicsText() {
    if (Text* text = _GraphicsText.Get(); text && _Settings) text->SetText(GraphicsLabel(_Settings->graphics));
}

template <class Text>
void SettingsPanel<Text>::UpdateDifficultyText() {
    if (Text* text = _DifficultyText.Get(); text && _Settings) text->SetText(DifficultyLabel(_Settings->difficulty));
}

template <class Text>
void SettingsPanel<Text>::RefreshLabels() {
    UpdateGraphicsText();
    UpdateDifficultyText();
}

template <class Text>
void SettingsPanel<Text>::StepGraphicsBy(int direction) {
    StepGraphics(_Settings.Get(), direction);
    RefreshLabels();
    Click();
}

template <class Text>
void SettingsPanel<Text>::StepDifficultyBy(int direction) {
    StepDifficulty(_Settings.Get(), direction);
    RefreshLabels();
    Click();
}

template <class Text>
void SettingsPanel<Text>::StoreSettings() {
    if (Settings* s = _Settings.Get()) {
        s->SaveSettings();
        // The setting counts one higher than the quality level, so a setting of 1 applies level 0.
        Application::SetQualityLevel(s->graphics - 1, true);
    }
}

// Adds the handler only while onBack is empty, so wiring made in the scene is kept and a second
// call does not make Back fire twice.
template <class Text>
void SettingsPanel<Text>::WireOptionsBack(const char* menuType) {
    if (OptionsMenu* options = _OptionsMenu ? _OptionsMenu->GetComponent<OptionsMenu>() : nullptr;
        options && options->onBack.Empty())
        options->onBack.Add(Object(), menuType, "OptionsMenu_Back");
}

template <class Text>
void SettingsPanel<Text>::OpenOptions(const Ref<SceneObject>& from) {
    // Tested before the switch, which would otherwise hide `from` with nothing to show in its
    // place.
    if (!_OptionsMenu) return;
    SwitchPanel(from, _OptionsMenu);
}

template <class Text>
void SettingsPanel<Text>::CloseOptions(const Ref<SceneObject>& to) { SwitchPanel(_OptionsMenu, to); }

// Not a coroutine itself, so the start volume is read at the moment of the call. A fade can
// therefore take over from whatever level is set: from 0.4 up to 1, halfway gives 0.7.
template <class Text>
Routine SettingsPanel<Text>::FadeAudioListener(bool enable, float myTime) {
    const float start = AudioListener::MasterVolume();
    const float target = enable ? 1.0f : 0.0f;
    return tween::Stepped(myTime, [start, target](float t) {
        AudioListener::SetMasterVolume(start + (target - start) * t);
        return true;
    });
}

// Slots ------------------------------------------------------------------------

template <class Text>
SceneObject* SlotsPanel<Text>::PanelBelow(SceneObject* parent, const char* parentName, const char* name) const {
    SceneObject* p = parent ? parent->FindChild(name) : nullptr;
    // A null parent counts as a missing panel too and is logged the same way.
    if (!p) Log(std::string(menuName_) + ": " + parentName + " has no panel \"" + name + "\"");
    return p;
}

template <class Text>
void SlotsPanel<Text>::MainMenu_StartGame() {
    Base::Show(_MainMenu, false);
    // Redraws the blocks from the flags before the panel appears; storage is not read again here.
    UpdateSaveSlots();
    Base::Show(_SavegameMenu, true);
    this->Click();
}

template <class Text>
void SlotsPanel<Text>::MainMenu_Settings() {
    Base::Show(_MainMenu, false);
    Base::Show(this->_SettingsMenu, true);
    this->RefreshLabels();
    this->Click();
}

template <class Text>
void SlotsPanel<Text>::SettingsMenu_Back() {
    this->StoreSettings();
    this->SwitchPanel(this->_SettingsMenu, _MainMenu);
}

template <class Text>
void SlotsPanel<Text>::SavegameMenu_Back() { this->SwitchPanel(_SavegameMenu, _MainMenu); }

template <class Text>
void SlotsPanel<Text>::AskDelete(int slot) {
    // Carries the slot number over to SavegameMenu_DeleteYes, which runs only after the player has
    // answered.
    DeleteBlock = slot;
    ShowDeleteQuestion(true);
    this->Click();
}

// The order matters: the flags are read again after the deletion, and the blocks are drawn from
// the new flags.
template <class Text>
void SlotsPanel<Text>::SavegameMenu_DeleteYes() {
    DeleteSaveGame(DeleteBlock);
    SaveGameCheck();
    UpdateSaveSlots();
    ShowDeleteQuestion(false);
}

template <class Text>
bool SlotsPanel<Text>::SlotUsedNow(int slot) const {
    switch (slot) {
        case 1: return SaveGame1;
        case 2: return SaveGame2;
        case 3: return SaveGame3;
        // A number outside 1 to 3 counts as an unused slot.
        default: return false;
    }
}

template <class Text>
void SlotsPanel<Text>::SaveGameCheck() {
    const SlotUse used = CheckSaveSlots();
    // Slots count from 1, the array from 0.
    SaveGame1 = used[0];
    SaveGame2 = used[1];
    SaveGame3 = used[2];
}

template <class Text>
void SlotsPanel<Text>::UpdateSaveSlots() {
    ShowSaveSlots(_SavegameMenu.Get(), slotPrefix_, {SaveGame1, SaveGame2, SaveGame3}, kDamagedSlotText);
}

template <class Text>
void SlotsPanel<Text>::DeleteSaveGame(int _Slot) {
    DeleteSaveSlot(menuName_, _Slot);
}

// The display is switched one frame after the device is asked for. Without a runtime the routine
// only logs and waits its two frames.
template <class Text>
Routine SlotsPanel<Text>::LoadDevice(std::string newDevice, bool vr) {
    VRRuntime* runtime = VRRuntime::Of(this->GetWorld());
    if (runtime) runtime->LoadDeviceByName(newDevice);
    co_await NextFrame();
    if (runtime) runtime->SetDisplayEnabled(vr);
    Log("Loaded " + newDevice);
    co_await NextFrame();
}

// The template bodies stand in this file and the header declares these versions extern, so a menu
// with another text type needs its own lines here or it will not link.
template class SettingsPanel<UiText>;
template class SettingsPanel<TextMesh>;
template class SlotsPanel<UiText>;
template class SlotsPanel<TextMesh>;

}  // namespace nw
