/*
 * Runs the saves command in-process against a scratch data folder and checks its exit code and
 * printed text. SetUp stores three encrypted records; a test then alters the folder through a
 * store or directly on disk and calls Run, which hands the command the folder's path rather than
 * the fixture's store. The codes expected are 0 for success, 1 for damage or an absent record, and
 * 2 for a malformed call. Run empties both streams first, so output has to be examined before the
 * next call.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <sstream>

#include "StorageTestSupport.h"
#include "platform/storage/SavesCommand.h"

namespace nw::test {
namespace {

namespace fs = std::filesystem;

// A data folder as the game leaves it: encrypted with the build's password.
class SavesCommandTest : public ::testing::Test {
protected:
    // Also called by hand from a loop below, so it has to work both over existing records and
    // after the saves folder was deleted.
    void SetUp() override {
        ASSERT_TRUE(store.Save("Settings", TestSettings{3, 1}));
        ASSERT_TRUE(store.Save("Savegame_1/SaveGame", TestGame{"24.12.2026", "08:30", "Level_4", 13}));
        ASSERT_TRUE(store.Save("Savegame_1/Player", TestPlayer{{1, 0.5f, -2}, {}, {}, 3, 12}));
    }

    int Run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        // The command gets the data folder, one level above the store's root, and finds "saves" in
        // it.
        return RunSavesCommand(args, folder.Path(), out, err);
    }

    ScratchFolder folder;
    SaveStore store{folder.Path() / "saves", TestDefaults(true, SaveStorage::BuildPassword())};
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(SavesCommandTest, ListNamesEveryRecordWithItsType) {
    EXPECT_EQ(Run({"list"}), 0);
    const std::string text = out.str();
    // Sorted, one line each, the types in one column.
    EXPECT_NE(text.find("Savegame_1/Player    TestPlayer, 5 fields, "), std::string::npos) << text;
    // The longest identifier sets the column: 19 characters plus two spaces puts the type at 21.
    // Settings, with 8 characters, is therefore followed by 13 spaces.
    EXPECT_NE(text.find("Savegame_1/SaveGame  TestGame, 4 fields, "), std::string::npos) << text;
    EXPECT_NE(text.find("Settings             TestSettings, 2 fields, "), std::string::npos) << text;
    EXPECT_LT(text.find("Savegame_1/Player"), text.find("Settings"));
}

TEST_F(SavesCommandTest, ShowDecodesOneRecordAsNameValueLines) {
    EXPECT_EQ(Run({"show", "Savegame_1/SaveGame"}), 0) << err.str();
    // Compared whole, so an extra line or a changed field order fails too.
    EXPECT_EQ(out.str(),
              "Savegame_1/SaveGame: TestGame, encrypted\n"
              "_Date = \"24.12.2026\"\n"
              "_Time = \"08:30\"\n"
              "_Scene = \"Level_4\"\n"
              "_Stage = 13\n");
    EXPECT_EQ(Run({"show", "Savegame_1/Player"}), 0);
    EXPECT_NE(out.str().find("_PlayerPosition = (1, 0.5, -2)\n"), std::string::npos) << out.str();
}

TEST_F(SavesCommandTest, ShowRefusesBadOrMissingIdentifiers) {
    // A malformed identifier is a usage error, 2; a well-formed one with no record behind it gives
    // 1.
    EXPECT_EQ(Run({"show", "../Settings"}), 2);
    EXPECT_NE(err.str().find("not a record identifier"), std::string::npos);
    EXPECT_EQ(Run({"show", "Savegame_3/SaveGame"}), 1);
    EXPECT_NE(err.str().find("no such record"), std::string::npos);
}

TEST_F(SavesCommandTest, CheckPassesACleanFolder) {
    // The leftover is reported but counts neither as a record nor as damage, so the total stays at
    // three and the exit code at 0.
    WriteBytes(store.PathOf("Savegame_1/Player").string() + ".tmp", {1, 2});  // an interrupted save: harmless
    EXPECT_EQ(Run({"check"}), 0) << out.str();
    EXPECT_NE(out.str().find("3 records, 0 damaged"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("left over from an interrupted save"), std::string::npos) << out.str();
}

TEST_F(SavesCommandTest, CheckNamesTheDamagedFileAndFails) {
    const fs::path path = store.PathOf("Savegame_1/Player");
    std::vector<std::uint8_t> bytes = ReadBytes(path);
    // Flipping one bit with XOR is sure to change the byte, whatever it held. The reason after the
    // colon is left unchecked below.
    bytes[bytes.size() / 2] ^= 0x40;
    WriteBytes(path, bytes);
    EXPECT_EQ(Run({"check"}), 1);
    const std::string text = out.str();
    EXPECT_NE(text.find("DAMAGED  Savegame_1/Player: "), std::string::npos) << text;
    EXPECT_NE(text.find("ok       Savegame_1/SaveGame"), std::string::npos) << text;
    // A damaged record still counts in the total: three records, one of them damaged.
    EXPECT_NE(text.find("3 records, 1 damaged"), std::string::npos) << text;

    // list marks the damage but still succeeds; only check turns it into a failing exit code.
    EXPECT_EQ(Run({"list"}), 0);
    EXPECT_NE(out.str().find("DAMAGED"), std::string::npos) << out.str();
}

TEST_F(SavesCommandTest, CheckFlagsARecordFromAnotherPassword) {
    // Shares the root but not the password. Its record is written whole, yet the command can't
    // open it and reports it as damaged.
    SaveStore other(store.Root(), TestDefaults(true, "SomeOtherBuildsPassword"));
    ASSERT_TRUE(other.Save("Savegame_2/SaveGame", TestGame{}));
    EXPECT_EQ(Run({"check"}), 1);
    EXPECT_NE(out.str().find("DAMAGED  Savegame_2/SaveGame: "), std::string::npos) << out.str();
}

TEST_F(SavesCommandTest, EmptyOrMissingFolderIsClean) {
    // A data folder without a saves folder is an ordinary state, not an error.
    fs::remove_all(store.Root());
    EXPECT_EQ(Run({"check"}), 0);
    EXPECT_EQ(Run({"list"}), 0);
    EXPECT_NE(out.str().find("no records"), std::string::npos);
}

// What stands where a folder belongs is named, and the walk goes on past it.
TEST_F(SavesCommandTest, CheckNamesWhatStandsWhereAFolderBelongs) {
    struct Case {
        const char* name;
        std::function<void()> plant;
        const char* expected;
    };
    const fs::path root = store.Root();
    // Each plant expects the three records from SetUp to be in place, since it removes or renames
    // some of them.
    const std::vector<Case> cases = {
        {"slot folder is a plain file",
         [&] { fs::remove_all(root / "Savegame_1"); WriteBytes(root / "Savegame_1", {1}); },
         "DAMAGED  Savegame_1: a plain file where a folder of records belongs"},
        {"game record is a FIFO", [&] { fs::remove(store.PathOf("Savegame_1/SaveGame")); ::mkfifo(store.PathOf("Savegame_1/SaveGame").c_str(), 0600); },
         "DAMAGED  Savegame_1/SaveGame: a FIFO"},
        {"slot folder is a link", [&] { fs::rename(root / "Savegame_1", root / "elsewhere"); fs::create_directory_symlink(root / "elsewhere", root / "Savegame_1"); },
         "DAMAGED  Savegame_1/: the folder is a symbolic link"},
        {"saves folder is a plain file", [&] { fs::remove_all(root); WriteBytes(root, {1}); }, ": not a folder"},
    };
    for (const Case& c : cases) {
        SetUp();
        c.plant();
        EXPECT_EQ(Run({"check"}), 1) << c.name;
        EXPECT_NE(out.str().find(c.expected), std::string::npos) << c.name << "\n" << out.str();
        // Tells the cases apart by the first letter of the expected text. When the saves folder
        // itself is a plain file, the text starts with a colon and no Settings record is left to
        // be listed as ok.
        if (c.expected[0] == 'D') {
            EXPECT_NE(out.str().find("ok       Settings"), std::string::npos) << c.name << out.str();
        }
        // Wipes the plant so that the next SetUp can rebuild; a plain file left at Savegame_1
        // would block the slot folder. remove_all also copes with the last case, where the root is
        // a file.
        fs::remove_all(root);
    }
}

TEST_F(SavesCommandTest, CheckNamesAnUnreadableSlotFolderAndGoesOn) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
    const fs::path slot = store.Root() / "Savegame_1";
    fs::permissions(slot, fs::perms::none);
    EXPECT_EQ(Run({"check"}), 1);
    // Restored as soon as the command is done, because a folder without permissions can't be
    // emptied when the scratch folder is cleaned up. The report is already held in out.
    fs::permissions(slot, fs::perms::owner_all);
    EXPECT_NE(out.str().find("DAMAGED  Savegame_1/: cannot be read"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("ok       Settings"), std::string::npos) << out.str();
}

TEST_F(SavesCommandTest, UsageErrors) {
    // In turn: no command, an unknown one, show without its identifier, and check with an argument
    // too many.
    for (const auto& args : std::vector<std::vector<std::string>>{{}, {"lst"}, {"show"}, {"check", "extra"}}) {
        EXPECT_EQ(Run(args), 2);
        EXPECT_NE(err.str().find("usage"), std::string::npos);
    }
}

}  // namespace
}  // namespace nw::test
