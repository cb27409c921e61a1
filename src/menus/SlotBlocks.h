#pragma once
// The save-slot handling both main menus share: which slots hold a game, the
// New or Load block each slot shows with its date and time texts, and
// deleting a slot. The phone menu keeps its blocks below "Buttons", the
// headset menu directly below its slot panel; texts are screen-space or 3D.
#include <array>
#include <string>

namespace nw {

class SceneObject;

// Slot n (1..3) is used at index n - 1.
using SlotUse = std::array<bool, 3>;

// Which slots hold a game record now.
SlotUse CheckSaveSlots();
// Below `panel`, at `prefix` + "GameBlock_N_New" / "_Load", shows each slot's
// block and writes "GameDateTxt" and "GameTimeTxt" of the used ones (a record
// that cannot be read shows as `damagedText`, and can still be deleted).
void ShowSaveSlots(SceneObject* panel, const std::string& prefix, const SlotUse& used, const char* damagedText);
// Deletes a slot's records; a number outside 1..3 is logged and ignored.
void DeleteSaveSlot(const std::string& menu, int slot);

inline constexpr const char* kDamagedSlotText = "damaged";

}  // namespace nw
