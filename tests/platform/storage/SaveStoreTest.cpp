/*
 * Checks what SaveStore puts on disk and what it accepts back. Most tests save through a store in
 * a scratch folder, change or replace the file found through PathOf, and then load; a refusal
 * shows as an empty optional plus one line in a LogCapture. Parameterised suites run the same
 * bodies with encryption on and off, and with a save cut short at two points. The SaveStorage test
 * works on process-wide settings and has to put them back. The background tests at the end wait
 * for a marker, a flush or the store's destructor before they look at the disk through anything
 * but the store itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <limits>

#include "StorageTestSupport.h"
#include "platform/core/Log.h"

namespace nw::test {
namespace {

namespace fs = std::filesystem;

// The member order matters: the store's root is computed from folder.Path(), so the folder has to
// be constructed first. The "saves" folder does not exist until the first save creates it, which
// some tests rely on to put something else there.
class SaveStoreTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    SaveStore store{folder.Path() / "saves", TestDefaults()};
};

TEST(SaveRecordTest, RegistrationListsFieldsInDeclarationOrderWithTheirTypes) {
    const SaveRecordType& type = SaveRecordTypeOf<TestPlayer>();
    EXPECT_EQ(type.name, "TestPlayer");
    // Stops the test on a wrong count, since the loop below indexes by the expected list.
    ASSERT_EQ(type.fields.size(), 5u);
    const std::vector<std::pair<std::string, SaveFieldType>> expected = {
        {"_PlayerPosition", SaveFieldType::Vec3}, {"_BodyRotation", SaveFieldType::Vec3},
        {"_HeadRotation", SaveFieldType::Vec3},   {"HP", SaveFieldType::Int},
        {"Ammunition", SaveFieldType::Int}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(type.fields[i].name, expected[i].first);
        EXPECT_EQ(type.fields[i].type, expected[i].second);
    }
    // Compares addresses: the registry must hand out the same descriptor object as
    // SaveRecordTypeOf, not an equal copy. An unknown name gives null.
    EXPECT_EQ(SaveRecordRegistry::Find("TestPlayer"), &type);
    EXPECT_EQ(SaveRecordRegistry::Find("NoSuchRecord"), nullptr);
}

class SaveRoundTripTest : public SaveStoreTest, public ::testing::WithParamInterface<bool> {
protected:
    // The parameter is the encryption switch. It is set before the first save, so both writing and
    // reading in the test body use it.
    void SetUp() override { store.SetDefaults(TestDefaults(GetParam())); }
};

TEST_P(SaveRoundTripTest, EveryRecordTypeComesBackFieldForField) {
    TestSettings settings{3, 1};
    TestGame game{"7.3.2026", "09:05", "Level_3", 11};
    TestPlayer player{{1.5f, -2.25f, 1e6f}, {0, 359.5f, 0}, {12.5f, 0, 0}, 1, 37};
    ASSERT_TRUE(store.Save("Settings", settings));
    ASSERT_TRUE(store.Save("Savegame_3/SaveGame", game));
    ASSERT_TRUE(store.Save("Savegame_3/Player", player));

    auto settingsBack = store.Load<TestSettings>("Settings");
    ASSERT_TRUE(settingsBack);
    EXPECT_EQ(settingsBack->_Difficulty, 3);
    EXPECT_EQ(settingsBack->_Graphics, 1);

    auto gameBack = store.Load<TestGame>("Savegame_3/SaveGame");
    ASSERT_TRUE(gameBack);
    EXPECT_EQ(gameBack->_Date, "7.3.2026");
    EXPECT_EQ(gameBack->_Time, "09:05");
    EXPECT_EQ(gameBack->_Scene, "Level_3");
    EXPECT_EQ(gameBack->_Stage, 11);

    auto playerBack = store.Load<TestPlayer>("Savegame_3/Player");
    ASSERT_TRUE(playerBack);
    EXPECT_EQ(playerBack->_PlayerPosition, player._PlayerPosition);
    EXPECT_EQ(playerBack->_BodyRotation, player._BodyRotation);
    EXPECT_EQ(playerBack->_HeadRotation, player._HeadRotation);
    EXPECT_EQ(playerBack->HP, 1);
    EXPECT_EQ(playerBack->Ammunition, 37);
}

TEST_P(SaveRoundTripTest, ExtremeValuesSurviveBitForBit) {
    TestEveryType record;
    record.flag = true;
    record.count = std::numeric_limits<int>::min();
    // Negative zero compares equal to zero, so only the signbit check further down can tell
    // whether the sign survived.
    record.ratio = -0.0f;
    // One third has no exact binary form, so a detour through float or a short decimal text would
    // change it.
    record.precise = 1.0 / 3.0;
    // The explicit length carries the text past the inner NUL. The visible part is 22 bytes, and
    // 23 also takes in the literal's closing NUL, so the string contains a NUL in the middle and
    // one at the end.
    record.text = std::string("nul\0inside \xc3\xa9 \"quoted\"", 23);
    // Infinity and a subnormal number (1e-40 is below the smallest normal float) are the values
    // that text formatting or flushing to zero would lose.
    record.samples = {std::numeric_limits<float>::infinity(), 1e-40f, -1.0f};
    record.where = {std::numeric_limits<float>::max(), 0.1f, -7.0f};
    ASSERT_TRUE(store.Save("Everything", record));
    auto back = store.Load<TestEveryType>("Everything");
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->flag);
    EXPECT_EQ(back->count, record.count);
    EXPECT_TRUE(std::signbit(back->ratio));
    EXPECT_EQ(back->precise, record.precise);
    EXPECT_EQ(back->text, record.text);
    EXPECT_EQ(back->samples, record.samples);
    EXPECT_EQ(back->where, record.where);

    // Empty values are values too.
    ASSERT_TRUE(store.Save("Everything", TestEveryType{}));
    back = store.Load<TestEveryType>("Everything");
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->text.empty());
    EXPECT_TRUE(back->samples.empty());
}

TEST_P(SaveRoundTripTest, SavingAgainReplacesTheRecord) {
    ASSERT_TRUE(store.Save("Settings", TestSettings{1, 1}));
    ASSERT_TRUE(store.Save("Settings", TestSettings{3, 2}));
    EXPECT_EQ(store.Load<TestSettings>("Settings")->_Difficulty, 3);
    // A finished save must not leave its temporary file under this name.
    EXPECT_FALSE(fs::exists(store.PathOf("Settings").string() + ".tmp"));
}

// Bool() yields false and true, so each test of the suite runs twice. The lambda turns the value
// into a readable suffix for the test name.
INSTANTIATE_TEST_SUITE_P(EncryptedAndPlain, SaveRoundTripTest, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "Encrypted" : "Plain"; });

TEST_F(SaveStoreTest, EncryptedFileDoesNotShowItsContents) {
    ASSERT_TRUE(store.Save("Savegame_1/SaveGame", TestGame{"1.1.2026", "10:00", "Level_5", 18}));
    const std::vector<std::uint8_t> bytes = ReadBytes(store.PathOf("Savegame_1/SaveGame"));
    // Built from the iterators, not from a C string, so the search covers the whole file even when
    // it contains zero bytes.
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("Level_5"), std::string::npos);
    // The record's type name is part of the stored body, so it has to be hidden along with the
    // field values.
    EXPECT_EQ(text.find("TestGame"), std::string::npos);
    EXPECT_EQ(text.find(kTestPassword), std::string::npos);
}

TEST_F(SaveStoreTest, MissingRecordIsAbsent) {
    LogCapture log;
    EXPECT_FALSE(store.Exists("Settings"));
    EXPECT_FALSE(store.Load<TestSettings>("Settings"));
    // One line for both calls together: the Exists query on a missing record adds none of its own.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("no such record"), std::string::npos);
}

// Each damage must give "no record" and exactly one log line naming the record,
// and must not touch the records beside it.
class SaveDamageTest : public SaveStoreTest {
protected:
    // Writes two records into one slot. Player is the one that gets damaged, SaveGame is the
    // neighbour that must stay loadable, and the Player file's bytes are kept so that each damage
    // can start from an intact copy.
    void SetUp() override {
        ASSERT_TRUE(store.Save("Savegame_2/Player", TestPlayer{{1, 2, 3}, {}, {}, 3, 20}));
        ASSERT_TRUE(store.Save("Savegame_2/SaveGame", TestGame{"2.2.2026", "11:11", "Level_2", 5}));
        path = store.PathOf("Savegame_2/Player");
        original = ReadBytes(path);
    }

    // The capture is local, so the count covers just this load; the neighbour is loaded after the
    // count is checked. An empty reason skips the wording check. A failing ASSERT leaves only this
    // helper, not the calling test.
    void ExpectAbsentWithOneLine(const std::string& what, const std::string& reason = "") {
        LogCapture log;
        EXPECT_FALSE(store.Load<TestPlayer>("Savegame_2/Player")) << what;
        ASSERT_EQ(log.Lines().size(), 1u) << what;
        EXPECT_NE(log.Lines()[0].find("Savegame_2/Player"), std::string::npos) << log.Lines()[0];
        if (!reason.empty()) {
            EXPECT_NE(log.Lines()[0].find(reason), std::string::npos) << log.Lines()[0];
        }
        EXPECT_TRUE(store.Load<TestGame>("Savegame_2/SaveGame")) << what;
    }

    fs::path path;
    std::vector<std::uint8_t> original;
};

TEST_F(SaveDamageTest, EveryFlippedByteIsCaught) {
    for (std::size_t i = 0; i < original.size(); ++i) {
        std::vector<std::uint8_t> damaged = original;
        damaged[i] ^= 0x01;
        WriteBytes(path, damaged);
        ExpectAbsentWithOneLine("bit 0 of byte " + std::to_string(i));
        // Applied on top of the first flip, this restores bit 0 and inverts the other seven. For
        // example 0x40 became 0x41 above and now becomes 0xbe, which is 0x40 with bits 1 to 7
        // flipped.
        damaged[i] ^= 0xff;
        WriteBytes(path, damaged);
        ExpectAbsentWithOneLine("bits 1-7 of byte " + std::to_string(i));
    }
    // Loading the intact bytes again shows that the refusals came from the damage and not from
    // something the store remembered.
    WriteBytes(path, original);
    EXPECT_TRUE(store.Load<TestPlayer>("Savegame_2/Player"));
}

TEST_F(SaveDamageTest, TruncatedOrExtendedFileIsCaught) {
    // The cuts run from an empty file to one that lacks only its last byte. The original must have
    // at least 40 bytes, or the iterator arithmetic below would run past its end.
    for (std::size_t length : {std::size_t{0}, std::size_t{3}, std::size_t{8}, std::size_t{40}, original.size() / 2,
                               original.size() - 1}) {
        WriteBytes(path, std::vector<std::uint8_t>(original.begin(), original.begin() + static_cast<long>(length)));
        ExpectAbsentWithOneLine("cut to " + std::to_string(length) + " bytes");
    }
    std::vector<std::uint8_t> longer = original;
    // Extra data after a complete record is refused as well, so the length has to match exactly.
    longer.push_back(0);
    WriteBytes(path, longer);
    ExpectAbsentWithOneLine("one byte appended");
}

TEST_F(SaveDamageTest, PlainFileChecksumCatchesAFlippedByte) {
    store.SetDefaults(TestDefaults(false));
    // Saved again because the file from SetUp was written with the encrypted settings.
    ASSERT_TRUE(store.Save("Savegame_2/Player", TestPlayer{}));
    std::vector<std::uint8_t> bytes = ReadBytes(path);
    bytes.back() ^= 0x10;
    WriteBytes(path, bytes);
    ExpectAbsentWithOneLine("plain body flipped", "checksum");
}

TEST_F(SaveDamageTest, AnotherPasswordCannotRead) {
    // Same root, different password: both stores look at the same file, and the last check shows
    // that the refused read left it usable for its owner.
    SaveStore other(store.Root(), TestDefaults(true, "OtherPassword0123456789"));
    LogCapture log;
    EXPECT_FALSE(other.Load<TestPlayer>("Savegame_2/Player"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("another password"), std::string::npos) << log.Lines()[0];
    EXPECT_TRUE(store.Load<TestPlayer>("Savegame_2/Player"));
}

TEST_F(SaveDamageTest, PlainFileIsRefusedWhileEncryptionIsOn) {
    // A second store writes a valid plain file over the encrypted one. The file itself is
    // undamaged, so the refusal comes purely from the reading store's settings.
    SaveStore plain(store.Root(), TestDefaults(false));
    ASSERT_TRUE(plain.Save("Savegame_2/Player", TestPlayer{}));
    ExpectAbsentWithOneLine("plain file", "not encrypted");
}

TEST_F(SaveDamageTest, WrongRecordTypeIsRefused) {
    LogCapture log;
    // The file names the type it was saved as, and that name is compared with the requested one
    // before any TestGame is returned.
    EXPECT_FALSE(store.Load<TestGame>("Savegame_2/Player"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("holds a TestPlayer, not a TestGame"), std::string::npos) << log.Lines()[0];
}

// What a later or earlier build may have written.
struct TestGameV2 {
    std::string _Scene;
    float _PlayTime = 0;  // a field this build's TestGame does not have
};
struct TestGameRetyped {
    float _Stage = 0;  // TestGame's _Stage is an int
};

TEST_F(SaveStoreTest, UnknownFieldsAreSkippedAndMissingFieldsKeepDefaults) {
    // The descriptor is built by hand under the name "TestGame", so the file passes the type name
    // check and the load gets as far as comparing fields.
    const SaveRecordType v2{"TestGame",
                            {detail::MakeSaveField<&TestGameV2::_Scene>("_Scene"),
                             detail::MakeSaveField<&TestGameV2::_PlayTime>("_PlayTime")}};
    TestGameV2 newer{"Level_6", 1234.5f};
    // SaveRecord takes an untyped pointer, so the descriptor and the object must belong together;
    // here both describe TestGameV2.
    ASSERT_TRUE(store.SaveRecord("Savegame_1/SaveGame", v2, &newer));
    auto back = store.Load<TestGame>("Savegame_1/SaveGame");
    ASSERT_TRUE(back);
    // Fields are matched by name: _Scene is found, _PlayTime has no counterpart and is skipped,
    // and the fields the file lacks keep the values of a fresh TestGame.
    EXPECT_EQ(back->_Scene, "Level_6");
    EXPECT_EQ(back->_Stage, 0);
    EXPECT_TRUE(back->_Date.empty());
}

TEST_F(SaveStoreTest, FieldStoredWithAnotherTypeIsRefused) {
    const SaveRecordType retyped{"TestGame", {detail::MakeSaveField<&TestGameRetyped::_Stage>("_Stage")}};
    TestGameRetyped record{2.5f};
    ASSERT_TRUE(store.SaveRecord("Savegame_1/SaveGame", retyped, &record));
    LogCapture log;
    // A clash on a known field rejects the whole record; 2.5 is not converted to an int.
    EXPECT_FALSE(store.Load<TestGame>("Savegame_1/SaveGame"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("_Stage is stored as float, expected int"), std::string::npos) << log.Lines()[0];
}

TEST_F(SaveStoreTest, FieldOfAnUnknownTypeIsSkipped) {
    // A later build's new field type: its length lets this build step over it.
    store.SetDefaults(TestDefaults(false));
    TestSettings settings{3, 3};
    std::vector<std::uint8_t> body = EncodeRecordBody(SaveRecordTypeOf<TestSettings>(), &settings);
    // Body: version (2), name length (1) + "TestSettings", field count (2), then the
    // first field: name length (1) + "_Difficulty", tag.
    const std::size_t firstTag = 2 + 1 + 12 + 2 + 1 + 11;
    // Confirms the computed offset, 2 + 1 + 12 + 2 + 1 + 11 = 29, before bytes are overwritten. If
    // the body layout changes, the test stops here instead of editing the wrong place.
    ASSERT_EQ(body[firstTag], static_cast<std::uint8_t>(SaveFieldType::Int));
    // Offset 29 - 11 = 18 is the first letter of the name, so "_Difficulty" becomes "XDifficulty"
    // with its length unchanged.
    body[firstTag - 11] = 'X';  // renamed, so the unknown type is not a type clash
    body[firstTag] = 99;
    std::string error;
    // Sealing happens after the edit so that the checksum matches the altered body; changing a
    // finished file would fail as damage instead. An empty result means failure, with the cause in
    // error.
    const std::vector<std::uint8_t> file = SealSaveFile(body, SaveCipher{false, "", SaveKdfStrength::Minimum}, error);
    ASSERT_FALSE(file.empty()) << error;
    // No save has run in this test, so the root has to be made by hand before the file is written
    // into it.
    fs::create_directories(store.Root());
    WriteBytes(store.PathOf("Settings"), file);
    auto back = store.Load<TestSettings>("Settings");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->_Difficulty, 2);  // default: its field was the renamed one
    // This field lies behind the unknown one, so its value is right only if the reader stepped
    // over exactly the stored length.
    EXPECT_EQ(back->_Graphics, 3);
}

TEST_F(SaveStoreTest, IdentifiersThatCouldLeaveTheFolderAreRefused) {
    // Covers empty parts, dot names, absolute paths, a second slash, characters outside the
    // permitted set, a part of 65 characters and an embedded NUL, which needs the explicit length
    // of 5 to get into the string.
    const std::vector<std::string> bad = {"",        "..",          "../Settings", "/etc/passwd", "Savegame_1/../x",
                                          "a/b/c",   "Savegame_1/", "/Settings",   "a b",         "a\\b",
                                          "Save.nws", "caf\xc3\xa9", "a/..",       std::string(65, 'a'),
                                          std::string("nul\0x", 5)};
    ASSERT_TRUE(store.Save("Settings", TestSettings{}));  // creates the root
    for (const std::string& id : bad) {
        LogCapture log;
        EXPECT_FALSE(store.Save(id, TestSettings{})) << id;
        EXPECT_FALSE(store.Exists(id)) << id;
        EXPECT_FALSE(store.Load<TestSettings>(id)) << id;
        EXPECT_FALSE(store.Delete(id)) << id;
        // One line for each of the four operations, so Exists and Delete report a bad identifier
        // too, although they are quiet about a record that is merely missing.
        ASSERT_EQ(log.Lines().size(), 4u) << id;
        for (const std::string& line : log.Lines())
            EXPECT_NE(line.find("refused identifier"), std::string::npos) << line;
    }
    // Nothing appeared anywhere but the one valid record.
    std::vector<fs::path> everything;
    // Walks the scratch folder, one level above the store's root, so a file that escaped into the
    // parent would be counted too.
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) everything.push_back(entry.path());
    EXPECT_EQ(everything.size(), 2u);  // saves/ and saves/Settings.nws
    EXPECT_TRUE(store.Load<TestSettings>("Settings"));
}

TEST(SaveIdTest, ValidIdentifiers) {
    // The last entry marks the upper limit: 64 characters on each side of the slash are accepted,
    // and the refused list elsewhere has a part of 65.
    for (const std::string& id : std::vector<std::string>{"Settings", "Savegame_2/SaveGame", "Savegame_3/Player", "_", "A1/b_2",
                                 std::string(64, 'z') + "/" + std::string(64, 'y')})
        EXPECT_TRUE(IsValidSaveId(id)) << id;
}

class SaveInterruptionTest : public SaveStoreTest, public ::testing::WithParamInterface<SaveInterruption> {};

TEST_P(SaveInterruptionTest, InterruptedSaveLeavesTheOldRecordReadable) {
    ASSERT_TRUE(store.Save("Savegame_1/Player", TestPlayer{{}, {}, {}, 4, 10}));
    // The interruption is used up by the next save. The save at the end of the test succeeds
    // without anything being switched off.
    store.InterruptNextSave(GetParam());
    {
        LogCapture log;
        EXPECT_FALSE(store.Save("Savegame_1/Player", TestPlayer{{}, {}, {}, 2, 99}));
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    auto back = store.Load<TestPlayer>("Savegame_1/Player");
    ASSERT_TRUE(back);
    // 10 is the old value and 99 the interrupted one, so this tells an untouched record from one
    // that was replaced or half replaced.
    EXPECT_EQ(back->Ammunition, 10);
    // Whatever the interrupted save left in the slot folder must not be listed as a record.
    EXPECT_EQ(store.List(), std::vector<std::string>{"Savegame_1/Player"});

    // The leftover temporary file does not stop the next save.
    ASSERT_TRUE(store.Save("Savegame_1/Player", TestPlayer{{}, {}, {}, 2, 99}));
    EXPECT_EQ(store.Load<TestPlayer>("Savegame_1/Player")->Ammunition, 99);
}

INSTANTIATE_TEST_SUITE_P(Points, SaveInterruptionTest,
                         ::testing::Values(SaveInterruption::MidWrite, SaveInterruption::BeforeRename),
                         [](const auto& param) {
                             return param.param == SaveInterruption::MidWrite ? "MidWrite" : "BeforeRename";
                         });

TEST_F(SaveStoreTest, InterruptedFirstSaveLeavesNoRecord) {
    store.InterruptNextSave(SaveInterruption::BeforeRename);
    EXPECT_FALSE(store.Save("Settings", TestSettings{}));
    // With no earlier record to fall back on, the result must be absence, even though the new data
    // was already written when the save stopped before the rename.
    EXPECT_FALSE(store.Exists("Settings"));
    EXPECT_TRUE(store.List().empty());
}

TEST_F(SaveStoreTest, UnwritableFolderFailsWithOneLine) {
    fs::create_directories(folder.Path());
    // A plain file in the place of the root makes creating the folder fail for any user, whereas
    // missing permissions would not stop root.
    WriteBytes(folder.Path() / "saves", {1, 2, 3});  // a file where the folder should be
    LogCapture log;
    EXPECT_FALSE(store.Save("Settings", TestSettings{}));
    EXPECT_EQ(log.Lines().size(), 1u);
}

class SaveDeleteTest : public SaveStoreTest {
protected:
    void SetUp() override {
        // Every identifier gets a TestSettings, whatever its name suggests. Deleting and listing
        // go by file name, so the content does not matter here.
        for (const char* id : {"Settings", "Savegame_1/Player", "Savegame_1/SaveGame", "Savegame_2/Player",
                               "Savegame_2/SaveGame"})
            ASSERT_TRUE(store.Save(id, TestSettings{}));
    }
};

TEST_F(SaveDeleteTest, DeletingARecordRemovesExactlyThatRecord) {
    EXPECT_TRUE(store.Delete("Savegame_1/Player"));
    EXPECT_FALSE(store.Exists("Savegame_1/Player"));
    // The expected lists are in sorted order, and "Savegame_..." sorts before "Settings" because
    // 'a' comes before 'e'.
    EXPECT_EQ(store.List(), (std::vector<std::string>{"Savegame_1/SaveGame", "Savegame_2/Player",
                                                      "Savegame_2/SaveGame", "Settings"}));
}

TEST_F(SaveDeleteTest, DeletingASlotPrefixRemovesItsRecordsOnly) {
    // An identifier without a slash may name a slot folder as well as a record. Here it takes both
    // records and the folder itself, and leaves the other slot alone.
    EXPECT_TRUE(store.Delete("Savegame_2"));
    EXPECT_FALSE(fs::exists(store.Root() / "Savegame_2"));
    EXPECT_EQ(store.List(), (std::vector<std::string>{"Savegame_1/Player", "Savegame_1/SaveGame", "Settings"}));
}

TEST_F(SaveDeleteTest, DeletingWhatIsNotThereSucceedsQuietly) {
    LogCapture log;
    // The cases differ: missing records in an existing slot, a slot that does not exist, and a
    // missing top-level name. Callers can therefore delete without asking Exists first.
    for (const char* id : {"Savegame_1/Doors", "Savegame_1/Enables", "Savegame_3", "Nothing"})
        EXPECT_TRUE(store.Delete(id)) << id;
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(store.List().size(), 5u);
}

TEST_F(SaveDeleteTest, ListSkipsFilesThatAreNotRecords) {
    // Four reasons to be skipped follow: another extension, a temporary file, a name that is not a
    // valid identifier because of its space, and a record file one folder too deep.
    WriteBytes(store.Root() / "notes.txt", {1});
    WriteBytes(store.Root() / "Savegame_1" / "Player.nws.tmp", {1});
    WriteBytes(store.Root() / "bad name.nws", {1});
    fs::create_directories(store.Root() / "Savegame_1" / "Deeper");
    WriteBytes(store.Root() / "Savegame_1" / "Deeper" / "X.nws", {1});
    EXPECT_EQ(store.List(), (std::vector<std::string>{"Savegame_1/Player", "Savegame_1/SaveGame", "Savegame_2/Player",
                                                      "Savegame_2/SaveGame", "Settings"}));
}

TEST(SaveStorageTest, ApplicationStorageUsesItsConfiguredDefaults) {
    ScratchFolder folder;
    // SaveStorage holds one set of defaults and one root for the whole process, so both are
    // remembered here and put back at the end for the tests that follow.
    const SaveDefaults before = SaveStorage::Defaults();
    const fs::path rootBefore = SaveStorage::Root();
    EXPECT_FALSE(before.encrypt);  // the library's own default
    EXPECT_EQ(SaveStorage::BuildPassword().size(), 23u);

    SaveDefaults defaults = SaveStorage::Defaults();
    defaults.format = SaveFormat::Binary;
    defaults.encrypt = true;
    defaults.password = SaveStorage::BuildPassword();
    defaults.kdf = SaveKdfStrength::Minimum;
    SaveStorage::SetDefaults(defaults);
    // Must come before the first save, or the record would go to the process's regular save
    // folder.
    SaveStorage::SetRoot(folder.Path());
    ASSERT_TRUE(SaveStorage::Save("Settings", TestSettings{1, 3}));
    EXPECT_TRUE(SaveStorage::Exists("Settings"));
    EXPECT_EQ(SaveStorage::Load<TestSettings>("Settings")->_Graphics, 3);
    // Another store with the same password reads it: the defaults were applied.
    EXPECT_TRUE(SaveStore(folder.Path(), TestDefaults(true, SaveStorage::BuildPassword())).Load<TestSettings>("Settings"));
    EXPECT_EQ(SaveStorage::List(), std::vector<std::string>{"Settings"});
    EXPECT_TRUE(SaveStorage::Delete("Settings"));
    EXPECT_FALSE(SaveStorage::Exists("Settings"));

    SaveStorage::SetDefaults(before);
    SaveStorage::SetRoot(rootBefore);
}

}  // namespace
}  // namespace nw::test

namespace nw::test {
namespace {

// The game's store writes in the background: Save returns at once, and what
// the game then reads, lists or deletes already includes every queued save.
class SaveBackgroundTest : public ::testing::Test {
protected:
    // Background writing is switched on per store, so the reader stores that tests open beside
    // this one still work directly.
    void SetUp() override { store.SetBackground(true); }
    ScratchFolder folder;
    // Declared after the folder and therefore destroyed before it, so the wait for queued writes
    // ends while the folder object still exists.
    SaveStore store{folder.Path() / "saves", TestDefaults()};
};

TEST_F(SaveBackgroundTest, ReadsSeeQueuedSavesAndTheMarkerComesOnceTheyAreOnDisk) {
    // 51 saves of one record in a row. Only the last, with 50 in Ammunition, has to be visible
    // afterwards.
    for (int i = 0; i <= 50; ++i) ASSERT_TRUE(store.Save("Savegame_1/Player", TestPlayer{{}, {}, {}, 4, i}));
    ASSERT_TRUE(store.Save("Savegame_1/SaveGame", TestGame{"", "", "Level_2", 3}));
    // The callback runs on the store's worker, so the result travels through a promise. Blocking
    // on the future also keeps the locals captured by reference alive until the callback has used
    // them.
    std::promise<std::pair<bool, int>> seen;
    store.WhenWritten([&](bool ok) {
        // Read by a second store: this one's worker is busy running us.
        SaveStore reader{store.Root(), store.Defaults()};
        auto player = reader.Load<TestPlayer>("Savegame_1/Player");
        // -1 stands for a player that could not be loaded, a value none of the saves above
        // contains.
        seen.set_value({ok && reader.Load<TestGame>("Savegame_1/SaveGame").has_value(), player ? player->Ammunition : -1});
    });
    EXPECT_EQ(seen.get_future().get(), std::make_pair(true, 50));
    EXPECT_EQ(store.Load<TestPlayer>("Savegame_1/Player")->Ammunition, 50);

    ASSERT_TRUE(store.Save("Settings", TestSettings{1, 1}));
    EXPECT_EQ(store.List(), (std::vector<std::string>{"Savegame_1/Player", "Savegame_1/SaveGame", "Settings"}));
    // A save that may still be queued is followed at once by a delete. If the delete did not take
    // the queue into account, the worker could write the file again afterwards.
    ASSERT_TRUE(store.Save("Settings", TestSettings{2, 2}));
    EXPECT_TRUE(store.Delete("Settings"));
    EXPECT_FALSE(store.Exists("Settings"));  // the queued save did not come back after the delete
}

TEST_F(SaveBackgroundTest, AFailedSaveIsLoggedAndItsMarkerSaysSo) {
    fs::create_directories(folder.Path());
    WriteBytes(folder.Path() / "saves", {1});  // a file where the folder should be
    LogCapture log;
    // In background mode true means the save was accepted into the queue, so the marker's argument
    // is where the failure becomes known.
    ASSERT_TRUE(store.Save("Settings", TestSettings{}));  // queued: the failure comes later
    std::promise<bool> result;
    store.WhenWritten([&](bool ok) { result.set_value(ok); });
    EXPECT_FALSE(result.get_future().get());
    // The future is ready while the marker callback may still be running; Flush waits for the
    // worker to finish before the log is examined.
    store.Flush();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("cannot save Settings"), std::string::npos) << log.Lines()[0];
    // Later saves are judged on their own.
    fs::remove(folder.Path() / "saves");
    ASSERT_TRUE(store.Save("Settings", TestSettings{}));
    std::promise<bool> again;
    store.WhenWritten([&](bool ok) { again.set_value(ok); });
    EXPECT_TRUE(again.get_future().get());
}

TEST_F(SaveBackgroundTest, ClosingTheStoreWritesEverythingStillQueued) {
    {
        // A store of its own in an inner scope, so that its destructor runs at the closing brace,
        // before the reader is opened. No Flush is called, which leaves the waiting to the
        // destructor.
        SaveStore closing{store.Root(), store.Defaults()};
        closing.SetBackground(true);
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(closing.Save("Crash_" + std::to_string(i), TestSettings{i, i}));
    }
    SaveStore reader{store.Root(), store.Defaults()};
    // Each save has its own identifier, from Crash_0 to Crash_19, so a later one cannot cover for
    // one that was dropped: all 20 must be on disk with their own value.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(reader.Load<TestSettings>("Crash_" + std::to_string(i))->_Graphics, i);
}

}  // namespace
}  // namespace nw::test
