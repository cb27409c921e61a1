#pragma once
// The three save slots: identifiers, the date and time texts, deletion.
#include <ctime>
#include <functional>
#include <string>

namespace nw {

inline constexpr int kSaveSlots = 3;

// Slots are numbered 1 to kSaveSlots.
constexpr bool IsSaveSlot(int slot) { return slot >= 1 && slot <= kSaveSlots; }

// "Savegame_" + slot + sub, e.g. SlotId(2, "/Player") == "Savegame_2/Player".
std::string SlotId(int slot, const std::string& sub);
// A slot counts as used when anything is at its "/SaveGame" place (a damaged record too).
bool SlotUsed(int slot);
// Deletes "/Doors", "/Enables", "/Events", "/Movings", "/Enemies", "/Player", "/SaveGame" in that order.
void DeleteSlot(int slot);

// "d.M.yyyy": no leading zeros for day and month.
std::string FormatSaveDate(const std::tm& local);
// "hh:mm" on the 12-hour clock, 01 to 12, no AM/PM marker.
std::string FormatSaveTime(const std::tm& local);

// The wall clock saves read; tests replace it.
struct SaveClock {
    static std::tm Now();
    static void Override(std::function<std::tm()> now);  // empty restores the real clock
};

}  // namespace nw
