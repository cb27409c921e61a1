// Files planted in the save folder by someone else: links, FIFOs, folders,
// records moved between slots and kinds, edited key-derivation headers. None
// may make a save write or a load read outside the folder, hang, or cost more
// than a normal load; `saves check` reports exactly what a load would refuse.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "StorageTestSupport.h"
#include "platform/core/Log.h"
#include "platform/storage/SavesCommand.h"

namespace nw::test {
namespace {

namespace fs = std::filesystem;

class SaveHostileFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(outside);
        WriteBytes(victim, {'k', 'e', 'e', 'p'});
        ASSERT_TRUE(store.Save("Settings", TestSettings{3, 1}));
        ASSERT_TRUE(store.Save("Savegame_1/SaveGame", TestGame{"1.1.2026", "10:00", "Level_1", 2}));
        ASSERT_TRUE(store.Save("Savegame_2/SaveGame", TestGame{"2.2.2026", "11:00", "Level_3", 7}));
    }

    std::string Check() {
        std::ostringstream out, err;
        RunSavesCommand({"check"}, folder.Path(), out, err);
        return out.str();
    }

    ScratchFolder folder;
    fs::path outside = folder.Path() / "outside";
    fs::path victim = outside / "victim.txt";
    SaveStore store{folder.Path() / "saves", TestDefaults(true, SaveStorage::BuildPassword())};
};

TEST_F(SaveHostileFilesTest, NoSaveWritesAndNoLoadReadsThroughALink) {
    const fs::path record = store.PathOf("Settings");
    // Links on the names a save might use for its temporary file.
    fs::create_symlink(victim, fs::path(record) += ".tmp");
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(store.Save("Settings", TestSettings{i, i}));
    EXPECT_EQ(ReadBytes(victim), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(store.Load<TestSettings>("Settings")->_Difficulty, 3);

    // A link planted on the record itself: not read, and a save replaces the link, not its target.
    fs::copy_file(record, outside / "Settings.nws");
    fs::remove(record);
    fs::create_symlink(outside / "Settings.nws", record);
    {
        LogCapture log;
        EXPECT_FALSE(store.Load<TestSettings>("Settings"));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("a symbolic link"), std::string::npos) << log.Lines()[0];
    }
    EXPECT_FALSE(store.Exists("Settings"));
    const std::vector<std::uint8_t> before = ReadBytes(outside / "Settings.nws");
    ASSERT_TRUE(store.Save("Settings", TestSettings{1, 1}));
    EXPECT_EQ(ReadBytes(outside / "Settings.nws"), before);
    EXPECT_EQ(fs::symlink_status(record).type(), fs::file_type::regular);
    EXPECT_EQ(store.Load<TestSettings>("Settings")->_Difficulty, 1);
}

TEST_F(SaveHostileFilesTest, ALinkedSlotFolderIsRefusedButALinkedSaveFolderIsFollowed) {
    // Savegame_3 -> a folder outside: neither read nor written.
    fs::create_directories(outside / "slot");
    SaveStore elsewhere{outside / "slotroot", store.Defaults()};
    ASSERT_TRUE(elsewhere.Save("Savegame_3/SaveGame", TestGame{"3.3.2026", "12:00", "Level_2", 1}));
    fs::create_directory_symlink(outside / "slotroot" / "Savegame_3", store.Root() / "Savegame_3");
    {
        LogCapture log;
        EXPECT_FALSE(store.Load<TestGame>("Savegame_3/SaveGame"));
        EXPECT_FALSE(store.Save("Savegame_3/SaveGame", TestGame{}));
        ASSERT_EQ(log.Lines().size(), 2u);
        EXPECT_NE(log.Lines()[1].find("Savegame_3 is a symbolic link"), std::string::npos) << log.Lines()[1];
    }
    EXPECT_EQ(elsewhere.Load<TestGame>("Savegame_3/SaveGame")->_Stage, 1);

    // The whole saves folder moved elsewhere and linked back: a legitimate move.
    const fs::path moved = outside / "moved_saves";
    fs::rename(store.Root(), moved);
    fs::create_directory_symlink(moved, store.Root());
    EXPECT_EQ(store.Load<TestGame>("Savegame_2/SaveGame")->_Stage, 7);
    ASSERT_TRUE(store.Save("Savegame_2/SaveGame", TestGame{"", "", "Level_3", 8}));
    EXPECT_EQ(SaveStore(moved, store.Defaults()).Load<TestGame>("Savegame_2/SaveGame")->_Stage, 8);
}

TEST_F(SaveHostileFilesTest, AFifoOrFolderNamedLikeARecordNeitherHangsNorLoads) {
    ASSERT_EQ(::mkfifo(store.PathOf("Savegame_1/Player").c_str(), 0600), 0);
    fs::create_directories(store.PathOf("Savegame_2/Player"));
    for (const char* id : {"Savegame_1/Player", "Savegame_2/Player"}) {
        LogCapture log;
        EXPECT_FALSE(store.Load<TestPlayer>(id)) << id;  // returns at once: the test would hang otherwise
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("not a regular file"), std::string::npos) << log.Lines()[0];
    }
}

// Every planted file is named by `saves check` with the reason a load gives.
TEST_F(SaveHostileFilesTest, SavesCheckNamesEveryFileTheGameWouldRefuse) {
    const fs::path root = store.Root();
    // Swapped between slots, and copied under another kind's name.
    fs::rename(root / "Savegame_1" / "SaveGame.nws", root / "swap.tmpfile");
    fs::rename(root / "Savegame_2" / "SaveGame.nws", root / "Savegame_1" / "SaveGame.nws");
    fs::rename(root / "swap.tmpfile", root / "Savegame_2" / "SaveGame.nws");
    fs::copy_file(store.PathOf("Settings"), store.PathOf("Savegame_1/Player"));
    fs::create_symlink(victim, store.PathOf("Savegame_2/Player"));
    ASSERT_EQ(::mkfifo(store.PathOf("Savegame_3/SaveGame").c_str(), 0600), -1);  // no folder yet
    fs::create_directories(root / "Savegame_3");
    ASSERT_EQ(::mkfifo(store.PathOf("Savegame_3/SaveGame").c_str(), 0600), 0);
    fs::create_directories(store.PathOf("Savegame_3/Player"));
    fs::create_directory_symlink(outside, root / "Savegame_4");

    const std::string report = Check();
    const char* expected[] = {
        "DAMAGED  Savegame_1/SaveGame: holds the record saved as \"Savegame_2/SaveGame\" (moved or swapped)",
        "DAMAGED  Savegame_2/SaveGame: holds the record saved as \"Savegame_1/SaveGame\" (moved or swapped)",
        "DAMAGED  Savegame_1/Player: holds the record saved as \"Settings\" (moved or swapped)",
        "DAMAGED  Savegame_2/Player: a symbolic link (links below the save folder are not followed)",
        "DAMAGED  Savegame_3/SaveGame: a FIFO, not a regular file",
        "DAMAGED  Savegame_3/Player: a folder, not a regular file",
        "DAMAGED  Savegame_4/: the folder is a symbolic link",
        "ok       Settings (TestSettings)",
    };
    for (const char* line : expected) EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    EXPECT_NE(report.find("7 damaged"), std::string::npos) << report;
    // And the game's loads agree with each DAMAGED line.
    EXPECT_FALSE(store.Load<TestGame>("Savegame_1/SaveGame"));
    EXPECT_FALSE(store.Load<TestGame>("Savegame_2/SaveGame"));
    EXPECT_FALSE(store.Load<TestPlayer>("Savegame_1/Player"));
}

TEST_F(SaveHostileFilesTest, AnEditedKeyDerivationHeaderIsDamagedWithoutDeriving) {
    // ops at byte 8, memory at byte 16 of an encrypted file (docs/save-format.md).
    const fs::path path = store.PathOf("Savegame_1/SaveGame");
    const std::vector<std::uint8_t> original = ReadBytes(path);
    struct Edit {
        std::size_t offset;
        std::uint8_t value;
    };
    const Edit edits[] = {{8, 0x10}, {12, 0x01}, {16 + 3, 0x40}, {16 + 4, 0x01}, {9, 0x01}};
    const auto start = std::chrono::steady_clock::now();
    for (const Edit& e : edits) {
        std::vector<std::uint8_t> bytes = original;
        bytes[e.offset] = e.value;
        WriteBytes(path, bytes);
        std::string error;
        EXPECT_FALSE(store.Inspect("Savegame_1/SaveGame", error));
        EXPECT_EQ(error, "file is damaged (implausible key-derivation limits)") << e.offset;
    }
    // Ten interactive derivations would take a second or more; refusing takes nothing.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST_F(SaveHostileFilesTest, TwoStoresSavingTheSameRecordNeverClash) {
    SaveStore other{store.Root(), store.Defaults()};
    std::atomic<int> failures{0};
    auto saveMany = [&](SaveStore& s, int base) {
        for (int i = 0; i < 150; ++i)
            if (!s.Save("Savegame_1/SaveGame", TestGame{"", "", "Level_1", base + i})) ++failures;
    };
    std::thread a(saveMany, std::ref(store), 0);
    std::thread b(saveMany, std::ref(other), 1000);
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
    ASSERT_TRUE(store.Load<TestGame>("Savegame_1/SaveGame"));
    for (const auto& entry : fs::directory_iterator(store.Root() / "Savegame_1"))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST_F(SaveHostileFilesTest, AnUnreadableRecordIsMovedAsideNotOverwritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
    const fs::path path = store.PathOf("Savegame_1/SaveGame");
    const std::vector<std::uint8_t> original = ReadBytes(path);
    fs::permissions(path, fs::perms::none);
    LogCapture log;
    ASSERT_TRUE(store.Save("Savegame_1/SaveGame", TestGame{"", "", "Level_1", 0}));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("kept it as " + path.string() + ".unreadable"), std::string::npos) << log.Lines()[0];
    fs::permissions(fs::path(path) += ".unreadable", fs::perms::owner_read);
    EXPECT_EQ(ReadBytes(fs::path(path) += ".unreadable"), original);
}

}  // namespace
}  // namespace nw::test
