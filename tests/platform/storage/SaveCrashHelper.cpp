// The two halves of tools/save-crash-test.sh, run only when asked for by name
// (--gtest_also_run_disabled_tests): a writer that saves until it is killed,
// and a checker that every record is whole and either the last confirmed
// value or the one being written when the kill came.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "StorageTestSupport.h"

namespace nw::test {
namespace {

// A big payload keeps each save long enough for a random kill to land inside it.
struct CrashRecord {
    int _Counter = 0;
    std::string _Label;
    std::vector<float> _Payload;
};
NW_SAVE_RECORD(CrashRecord, _Counter, _Label, _Payload)

constexpr const char* kIds[] = {"Crash/A", "Crash/B", "Crash_C"};
// A slot's two records saved as one commit, as the game saves Player and SaveGame:
// both must always hold the same counter.
constexpr const char* kGroup = "Slot_1";
constexpr const char* kGroupKinds[] = {"Player", "SaveGame"};

CrashRecord Expected(int counter) {
    CrashRecord record;
    record._Counter = counter;
    record._Label = "counter " + std::to_string(counter);
    record._Payload.assign(20000 + static_cast<std::size_t>(counter % 7) * 1000, static_cast<float>(counter));
    return record;
}

bool Whole(const CrashRecord& record) {
    const CrashRecord expected = Expected(record._Counter);
    return record._Label == expected._Label && record._Payload == expected._Payload;
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

SaveStore CrashStore() {
    SaveDefaults defaults;
    defaults.encrypt = true;
    defaults.password = SaveStorage::BuildPassword();
    defaults.kdf = SaveKdfStrength::Interactive;  // as the game does: one derivation per run
    return SaveStore(Env("NW_CRASH_DIR"), defaults);
}

// NW_CRASH_DIR: the save folder; NW_CRASH_LOG: lines "ID COUNTER" appended
// once a save is durable; NW_CRASH_QUEUED: lines "ID COUNTER" appended before
// each save is handed to the store. The store writes in the background, as the
// game's does, and every few rounds it is closed (waiting for its queue, as the
// game does when it quits) and opened again, so kills land inside the worker's
// writes and inside the wait at quitting.
TEST(SaveCrashHelper, DISABLED_WriteUntilKilled) {
    ASSERT_FALSE(Env("NW_CRASH_DIR").empty());
    auto openLog = [](const char* variable) {
        return ::open(Env(variable).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    };
    const int log = openLog("NW_CRASH_LOG");
    const int queued = openLog("NW_CRASH_QUEUED");
    ASSERT_GE(log, 0);
    ASSERT_GE(queued, 0);
    auto append = [](int fd, const std::string& line) {
        return ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    };
    std::map<std::string, int> counters;
    {
        SaveStore store = CrashStore();
        store.RemoveStale();  // as the game does at start
        for (const char* id : kIds) {
            auto record = store.Load<CrashRecord>(id);
            ASSERT_TRUE(!store.Exists(id) || record) << id << " unreadable at start";
            counters[id] = record ? record->_Counter : 0;
        }
        auto first = store.Load<CrashRecord>(std::string(kGroup) + "/" + kGroupKinds[0]);
        counters[kGroup] = first ? first->_Counter : 0;
    }
    for (int session = 0; session < 10000; ++session) {
        SaveStore store = CrashStore();
        store.SetBackground(true);
        for (int round = 0; round < 5; ++round) {
            std::string confirmed;
            for (const char* id : kIds) {
                const int next = counters[id] + 1;
                ASSERT_TRUE(append(queued, std::string(id) + " " + std::to_string(next) + "\n"));
                ASSERT_TRUE(store.Save(id, Expected(next)));
                counters[id] = next;
                confirmed += std::string(id) + " " + std::to_string(next) + "\n";
            }
            const int next = counters[kGroup] + 1;
            ASSERT_TRUE(append(queued, std::string(kGroup) + " " + std::to_string(next) + "\n"));
            const CrashRecord a = Expected(next);
            CrashRecord b = Expected(next);
            b._Payload.resize(b._Payload.size() / 2);  // the second record differs, as SaveGame does from Player
            ASSERT_TRUE(store.SaveGroup(kGroup, {GroupRecord(kGroupKinds[0], a), GroupRecord(kGroupKinds[1], b)}));
            counters[kGroup] = next;
            confirmed += std::string(kGroup) + " " + std::to_string(next) + "\n";
            store.WhenWritten([log, confirmed, append](bool ok) {
                if (ok) append(log, confirmed);
            });
        }
    }  // each store's end waits for its queue, as quitting does
    ::close(log);
    ::close(queued);
}

// Every record is whole, and holds a value from its last durable one up to
// the last one handed over: nothing reported durable was lost.
TEST(SaveCrashHelper, DISABLED_CheckAfterKill) {
    ASSERT_FALSE(Env("NW_CRASH_DIR").empty());
    auto lastOf = [](const std::string& path) {
        std::map<std::string, int> last;
        std::ifstream in(path);
        std::string id;
        int counter = 0;
        while (in >> id >> counter) last[id] = std::max(last[id], counter);
        return last;
    };
    std::map<std::string, int> confirmed = lastOf(Env("NW_CRASH_LOG"));
    const std::map<std::string, int> queued = lastOf(Env("NW_CRASH_QUEUED"));
    SaveStore store = CrashStore();
    {
        // The slot: both records or neither, from one save, not older than the last durable one.
        const std::string first = std::string(kGroup) + "/" + kGroupKinds[0];
        const std::string second = std::string(kGroup) + "/" + kGroupKinds[1];
        EXPECT_EQ(store.Exists(first), store.Exists(second)) << "the slot holds one record of two";
        if (!store.Exists(first)) {
            EXPECT_FALSE(confirmed.count(kGroup)) << kGroup << " was durable, now it is gone";
        } else {
            auto a = store.Load<CrashRecord>(first);
            auto b = store.Load<CrashRecord>(second);
            ASSERT_TRUE(a && b) << kGroup << " is not loadable";
            EXPECT_EQ(a->_Counter, b->_Counter) << kGroup << " mixes two saves";
            EXPECT_TRUE(Whole(*a));
            const int last = confirmed.count(kGroup) ? confirmed[kGroup] : 0;
            const int newest = queued.count(kGroup) ? queued.at(kGroup) : 0;
            EXPECT_TRUE(a->_Counter >= last && a->_Counter <= newest)
                << kGroup << " holds " << a->_Counter << ", durable " << last << ", newest handed over " << newest;
        }
        // Leftovers of the kill go at the next start.
        store.RemoveStale();
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(store.Root(), ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            EXPECT_FALSE(it->path().filename().string().ends_with(".tmp")) << it->path() << " left after a start";
    }
    for (const char* recordId : kIds) {
        if (!store.Exists(recordId)) {
            EXPECT_FALSE(confirmed.count(recordId)) << recordId << " was durable, now it is gone";
            continue;
        }
        auto record = store.Load<CrashRecord>(recordId);
        ASSERT_TRUE(record) << recordId << " is not loadable";
        EXPECT_TRUE(Whole(*record)) << recordId << " mixes two saves";
        const int last = confirmed.count(recordId) ? confirmed[recordId] : 0;
        const int newest = queued.count(recordId) ? queued.at(recordId) : 0;
        EXPECT_TRUE(record->_Counter >= last && record->_Counter <= newest)
            << recordId << " holds " << record->_Counter << ", durable " << last << ", newest handed over " << newest;
    }
}

}  // namespace
}  // namespace nw::test
