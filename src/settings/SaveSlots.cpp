#include "settings/SaveSlots.h"

#include <cstdio>

#include "platform/storage/SaveStorage.h"

namespace nw {
namespace {
// What each identifier holds, so a record copied under another kind's name is refused.
[[maybe_unused]] const bool kKindsBound = SaveRecordRegistry::BindKind("Settings", "SaveTypeSettings") &&
                                          SaveRecordRegistry::BindKind("SaveGame", "SaveTypeGame") &&
                                          SaveRecordRegistry::BindKind("Player", "SaveTypePlayer");

std::function<std::tm()>& ClockOverride() {
    static std::function<std::tm()> now;
    return now;
}
}  // namespace

std::string SlotId(int slot, const std::string& sub) { return "Savegame_" + std::to_string(slot) + sub; }

// Anything at the game record's place counts: a refused one shows as damaged, not as free.
bool SlotUsed(int slot) { return SaveStorage::Present(SlotId(slot, "/SaveGame")); }

void DeleteSlot(int slot) {
    for (const char* sub : {"/Doors", "/Enables", "/Events", "/Movings", "/Enemies", "/Player", "/SaveGame"})
        if (SaveStorage::Present(SlotId(slot, sub))) SaveStorage::Delete(SlotId(slot, sub));
}

std::string FormatSaveDate(const std::tm& t) {
    char buf[32];
    // std::tm counts months from 0 and years from 1900: tm_mon 0 prints as 1 and tm_year 100 as
    // 2000.
    std::snprintf(buf, sizeof buf, "%d.%d.%d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
    return buf;
}

std::string FormatSaveTime(const std::tm& t) {
    // Hours 0 and 12 both give 12, and 13 prints as 01.
    const int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", hour12, t.tm_min);
    return buf;
}

std::tm SaveClock::Now() {
    if (ClockOverride()) return ClockOverride()();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

void SaveClock::Override(std::function<std::tm()> now) { ClockOverride() = std::move(now); }

}  // namespace nw
