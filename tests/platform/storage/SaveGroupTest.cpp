// A slot's records saved as one commit, and what interrupted saves leave behind.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <future>

#include "StorageTestSupport.h"
#include "platform/core/Log.h"

namespace nw::test {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so every case starts with an empty scratch folder
// and its own store. SaveSlot and SavedHp work as a pair: one number marks both records of a save,
// and reading it back from both shows which save the slot holds and whether it holds only that
// one.
class SaveGroupTest : public ::testing::Test {
protected:
    // The same hp goes into the player's HP and the game's _Stage. SaveSlot(2, ...) writes 2 to
    // both, so a slot left with one old and one new record reads as two different numbers.
    bool SaveSlot(int hp, const std::string& scene) {
        const TestPlayer player{{}, {}, {}, hp, hp * 10};
        const TestGame game{"1.1.2027", "10:00", scene, hp};
        return store.SaveGroup("Savegame_1", {GroupRecord("Player", player), GroupRecord("SaveGame", game)});
    }
    // Both records from one save, and which one.
    int SavedHp() {
        // Returns -1 when either record fails to load. The tests save only positive numbers, so
        // half a slot can't pass for a save.
        auto player = store.Load<TestPlayer>("Savegame_1/Player");
        auto game = store.Load<TestGame>("Savegame_1/SaveGame");
        if (!player || !game) return -1;
        // An ASSERT can't be used here: it returns void and this method returns int.
        EXPECT_EQ(player->HP, game->_Stage) << "the slot mixes two saves";
        return player->HP;
    }
    // Gives bare names without their folder, for files and folders alike. Directory order is
    // unspecified, so callers check for none, a count or a single name.
    std::vector<std::string> Leftovers() {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(store.Root()))
            if (entry.path().filename().string().ends_with(".tmp")) names.push_back(entry.path().filename().string());
        return names;
    }
    // Must stay above the store, whose initializer calls folder.Path(); members are built in
    // declaration order and destroyed in reverse.
    ScratchFolder folder;
    SaveStore store{folder.Path() / "saves", TestDefaults()};
};

TEST_F(SaveGroupTest, BothRecordsArriveTogetherAndOtherRecordsOfTheFolderStay) {
    // Doors is saved on its own and is not part of the group. A commit that swapped in a folder
    // with just the two group records would lose it.
    ASSERT_TRUE(store.Save("Savegame_1/Doors", TestSettings{7, 7}));
    ASSERT_TRUE(SaveSlot(1, "Level_1"));
    EXPECT_EQ(SavedHp(), 1);
    ASSERT_TRUE(SaveSlot(2, "Level_2"));
    EXPECT_EQ(SavedHp(), 2);
    EXPECT_EQ(store.Load<TestSettings>("Savegame_1/Doors")->_Graphics, 7);
    EXPECT_EQ(store.List(), (std::vector<std::string>{"Savegame_1/Doors", "Savegame_1/Player", "Savegame_1/SaveGame"}));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(SaveGroupTest, AStopBetweenTheRecordsLeavesTheOldSaveWholeAndTheNextStartClearsIt) {
    ASSERT_TRUE(SaveSlot(1, "Level_1"));
    // Affects one save only: the SaveSlot(3, ...) at the end goes through without resetting
    // anything.
    store.InterruptNextSave(SaveInterruption::BetweenRecords);
    {
        LogCapture log;
        EXPECT_FALSE(SaveSlot(2, "Level_2"));
    }
    EXPECT_EQ(SavedHp(), 1);
    EXPECT_EQ(Leftovers().size(), 1u);  // the half-built folder, as a kill leaves it
    {
        LogCapture log;
        EXPECT_EQ(store.RemoveStale(), 1);
    }
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_EQ(SavedHp(), 1);
    ASSERT_TRUE(SaveSlot(3, "Level_3"));
    EXPECT_EQ(SavedHp(), 3);
}

TEST_F(SaveGroupTest, TheFirstSaveOfASlotIsAllOrNothing) {
    // There is no earlier save to fall back on here, so the right outcome is neither record, not a
    // lone Player.
    store.InterruptNextSave(SaveInterruption::BetweenRecords);
    {
        LogCapture log;
        EXPECT_FALSE(SaveSlot(1, "Level_1"));
    }
    EXPECT_FALSE(store.Present("Savegame_1/SaveGame"));
    EXPECT_FALSE(store.Present("Savegame_1/Player"));
}

// Leftovers by who left them: a live writer's stay, a dead one's go, and a slot
// folder that a crash set aside (no exchange on that file system) comes back.
TEST_F(SaveGroupTest, StaleLeftoversGoAndLiveOnesStay) {
    ASSERT_TRUE(store.Save("Settings", TestSettings{}));
    ASSERT_TRUE(SaveSlot(4, "Level_4"));
    const fs::path root = store.Root();
    const fs::path slot = root / "Savegame_1";
    // A pid that cannot be running: above the kernel's limit.
    const std::string dead = "999999999";
    // The parent is a running process other than this one, so its leftover must be kept.
    const std::string live = std::to_string(::getppid());
    WriteBytes(root / ("Settings.nws." + dead + "-1.tmp"), {1});
    WriteBytes(slot / ("Player.nws." + dead + "-2.tmp"), {1});
    WriteBytes(slot / ("Player.nws." + live + "-3.tmp"), {1});
    fs::create_directory(root / ("Savegame_2." + dead + "-4.tmp"));
    WriteBytes(root / ("Savegame_2." + dead + "-4.tmp") / "Player.nws", {1});
    // Has to follow the writes above, which go through the slot's path. The two Player leftovers
    // move along with the folder, so cleaning them up also depends on the slot being brought back.
    fs::rename(slot, root / ("Savegame_1." + dead + "-5.old.tmp"));
    {
        LogCapture log;
        // Four planted names carry the dead pid, but the count is three: the Settings file, the
        // Player file and the Savegame_2 folder. The slot that was set aside returns instead.
        EXPECT_EQ(store.RemoveStale(), 3);
    }
    EXPECT_EQ(Leftovers(), std::vector<std::string>{"Player.nws." + live + "-3.tmp"});
    EXPECT_EQ(SavedHp(), 4);
    EXPECT_TRUE(store.Load<TestSettings>("Settings"));
}

// Whatever is at the game record's place, the slot is not free: menus show it damaged.
TEST_F(SaveGroupTest, ARefusedGameRecordIsPresentButNotLoadable) {
    ASSERT_TRUE(SaveSlot(1, "Level_1"));
    const fs::path game = store.PathOf("Savegame_1/SaveGame");
    // The lambdas run later, inside the loop, once the place is free. An ASSERT in one leaves only
    // that lambda, not the test.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"fifo", [&] { ASSERT_EQ(::mkfifo(game.c_str(), 0600), 0); }},
        {"folder", [&] { fs::create_directory(game); }},
        {"link", [&] { fs::create_symlink(store.PathOf("Savegame_1/Player"), game); }},
        {"dangling link", [&] { fs::create_symlink("/nonexistent/x", game); }},
    };
    for (const auto& [name, plant] : cases) {
        // Clears the real record on the first pass and the previous plant after that; mkfifo and
        // create_symlink fail on a name already taken. For a link this removes the link itself, so
        // the Player record stays.
        fs::remove(game);
        plant();
        LogCapture log;
        // Present asks whether the name is taken, even by a link to nowhere. Exists is stricter:
        // it is false for the link to Player although the target is a regular file.
        EXPECT_TRUE(store.Present("Savegame_1/SaveGame")) << name;
        EXPECT_FALSE(store.Exists("Savegame_1/SaveGame")) << name;
        EXPECT_FALSE(store.Load<TestGame>("Savegame_1/SaveGame")) << name;
    }
    fs::remove(game);
    EXPECT_FALSE(store.Present("Savegame_1/SaveGame"));
}

TEST_F(SaveGroupTest, BackgroundGroupsAreWrittenInOrderAsOneCommitEach) {
    store.SetBackground(true);
    for (int hp = 1; hp <= 30; ++hp) ASSERT_TRUE(SaveSlot(hp, "Level_" + std::to_string(hp)));
    std::promise<bool> written;
    // The callback holds a reference to the promise, so the test must wait on the future before
    // leaving the scope. The wait also keeps SavedHp from reading before the queued saves are on
    // disk.
    store.WhenWritten([&](bool ok) { written.set_value(ok); });
    EXPECT_TRUE(written.get_future().get());
    // Thirty saves hit the same slot; any other number would mean that a later save was overtaken
    // or lost.
    EXPECT_EQ(SavedHp(), 30);
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(SaveGroupTest, ABackgroundGroupIsSealedOnTheWriterAndAFailureThereKeepsTheOldSave) {
    ASSERT_TRUE(SaveSlot(5, "Level_2"));
    store.SetBackground(true);
    LogCapture log;
    const TestPlayer player{{}, {}, {}, 6, 60};
    // The scene alone is 16 * 1,048,576 + 1 = 16,777,217 bytes. The player record beside it is
    // fine, so the failure comes from one member of the group and must still hold back the other.
    const TestGame game{"1.1.2027", "10:00", std::string((16u << 20) + 1, 'x'), 6};  // too large to seal
    // Queued at once: sealing (and the run's first key derivation) is the writer's.
    EXPECT_TRUE(store.SaveGroup("Savegame_1", {GroupRecord("Player", player), GroupRecord("SaveGame", game)}));
    std::promise<bool> written;
    store.WhenWritten([&](bool ok) { written.set_value(ok); });
    EXPECT_FALSE(written.get_future().get());
    store.Flush();
    ASSERT_EQ(log.Lines().size(), 1u);
    // The message names both the group and the file in it that failed.
    EXPECT_NE(log.Lines()[0].find("cannot save Savegame_1: SaveGame.nws: record too large"), std::string::npos)
        << log.Lines()[0];
    EXPECT_EQ(SavedHp(), 5) << "the slot keeps its last whole save";
    EXPECT_TRUE(Leftovers().empty());
}

}  // namespace
}  // namespace nw::test
