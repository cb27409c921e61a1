// The two halves of tools/save-crash-test.sh, run only when asked for by name
// (--gtest_also_run_disabled_tests): a writer that saves until it is killed,
// and a checker that every record is whole and either the last confirmed
// value or the one being written when the kill came.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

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

// NW_CRASH_DIR: the save folder; NW_CRASH_LOG: lines "ID COUNTER" appended after each save returns.
TEST(SaveCrashHelper, DISABLED_WriteUntilKilled) {
    ASSERT_FALSE(Env("NW_CRASH_DIR").empty());
    SaveStore store = CrashStore();
    const int log = ::open(Env("NW_CRASH_LOG").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ASSERT_GE(log, 0);
    std::map<std::string, int> counters;
    for (const char* id : kIds) {
        auto record = store.Load<CrashRecord>(id);
        ASSERT_TRUE(!store.Exists(id) || record) << id << " unreadable at start";
        counters[id] = record ? record->_Counter : 0;
    }
    for (int round = 0; round < 100000; ++round) {
        for (const char* id : kIds) {
            const int next = counters[id] + 1;
            ASSERT_TRUE(store.Save(id, Expected(next)));
            counters[id] = next;
            const std::string line = std::string(id) + " " + std::to_string(next) + "\n";
            ASSERT_EQ(::write(log, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        }
    }
    ::close(log);
}

TEST(SaveCrashHelper, DISABLED_CheckAfterKill) {
    ASSERT_FALSE(Env("NW_CRASH_DIR").empty());
    std::map<std::string, int> confirmed;
    std::ifstream log(Env("NW_CRASH_LOG"));
    std::string id;
    int counter = 0;
    while (log >> id >> counter) confirmed[id] = counter;
    SaveStore store = CrashStore();
    for (const char* recordId : kIds) {
        if (!confirmed.count(recordId)) {
            // Never confirmed: either absent or the very first save completed.
            if (!store.Exists(recordId)) continue;
            confirmed[recordId] = 0;
        }
        auto record = store.Load<CrashRecord>(recordId);
        ASSERT_TRUE(record) << recordId << " is not loadable";
        EXPECT_TRUE(Whole(*record)) << recordId << " mixes two saves";
        const int last = confirmed[recordId];
        EXPECT_TRUE(record->_Counter == last || record->_Counter == last + 1)
            << recordId << " holds " << record->_Counter << ", last confirmed " << last;
    }
}

}  // namespace
}  // namespace nw::test
