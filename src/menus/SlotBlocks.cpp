/*
 * Brings the save slots onto a menu panel: CheckSaveSlots finds the used ones, ShowSaveSlots
 * switches the blocks to match and fills in their texts. Deleting a slot does not touch the panel,
 * so the caller has to check and show the slots again afterwards.
 */
#include "menus/SlotBlocks.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/TextMesh.h"
#include "platform/storage/SaveStorage.h"
#include "platform/ui/UiText.h"
#include "settings/SaveRecords.h"
#include "settings/SaveSlots.h"

namespace nw {
namespace {

void WriteText(SceneObject* block, const char* child, const std::string& text) {
    SceneObject* o = block ? block->FindChild(child) : nullptr;
    if (!o) return;
    if (UiText* ui = o->GetComponent<UiText>()) ui->SetText(text);
    if (TextMesh* mesh = o->GetComponent<TextMesh>()) mesh->SetText(text);
}

}  // namespace

SlotUse CheckSaveSlots() {
    SlotUse used{};
    // Slots count from 1 and the array from 0; kSaveSlots must not exceed the size of SlotUse.
    for (int slot = 1; slot <= kSaveSlots; ++slot) used[static_cast<std::size_t>(slot - 1)] = SlotUsed(slot);
    return used;
}

void ShowSaveSlots(SceneObject* panel, const std::string& prefix, const SlotUse& used, const char* damagedText) {
    if (!panel) return;
    for (int slot = 1; slot <= kSaveSlots; ++slot) {
        const bool inUse = used[static_cast<std::size_t>(slot - 1)];
        // With the prefix "Buttons/", slot 2 gives "Buttons/GameBlock_2_New" and
        // "Buttons/GameBlock_2_Load".
        const std::string block = prefix + "GameBlock_" + std::to_string(slot);
        SceneObject* fresh = panel->Find(block + "_New");
        SceneObject* saved = panel->Find(block + "_Load");
        if (fresh) fresh->SetActive(!inUse);
        if (saved) saved->SetActive(inUse);
        if (!inUse || !saved) continue;
        // Being used does not mean being readable: a record that fails to load keeps its Load
        // block, with other texts.
        const auto game = SaveStorage::Load<SaveTypeGame>(SlotId(slot, "/SaveGame"));
        if (!game) Log("Save slot " + std::to_string(slot) + " is damaged: its game record cannot be read");
        WriteText(saved, "GameDateTxt", game ? game->_Date : damagedText);
        WriteText(saved, "GameTimeTxt", game ? game->_Time : "");
        // A damaged block must not promise to continue: choosing it starts over.
        if (!game) WriteText(saved, "SlotName", "Slot " + std::to_string(slot) + "  -  start over");
    }
}

void DeleteSaveSlot(const std::string& menu, int slot) {
    if (!IsSaveSlot(slot)) {
        Log(menu + ": there is no save slot " + std::to_string(slot) + " to delete");
        return;
    }
    DeleteSlot(slot);
}

}  // namespace nw
