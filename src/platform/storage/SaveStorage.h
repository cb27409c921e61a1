#pragma once
// Typed records under string identifiers ("Settings", "Savegame_2/SaveGame"),
// one file per record below a root folder, written atomically. Configure once:
//
//   SaveDefaults defaults = SaveStorage::Defaults();
//   defaults.format = SaveFormat::Binary;
//   defaults.encrypt = true;
//   defaults.password = SaveStorage::BuildPassword();
//   SaveStorage::SetDefaults(defaults);
//   SaveStorage::SetRoot(dataPath / "saves");
//
// then SaveStorage::Save("Settings", record), SaveStorage::Load<SaveTypeSettings>("Settings").
// Every failure is one log line and a safe result: false, or no record.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/SaveFile.h"
#include "platform/storage/SaveRecord.h"

namespace nw {

// The only formatter: the compact binary form of docs/save-format.md.
enum class SaveFormat { Binary };

struct SaveDefaults {
    SaveFormat format = SaveFormat::Binary;
    bool encrypt = false;
    std::string password;  // never logged
    SaveKdfStrength kdf = SaveKdfStrength::Interactive;
};

// Letters, digits and underscores, optionally one "/" and a second such part;
// at most 64 characters per part. Anything else (".." or an absolute path
// included) can never name a file outside the root.
bool IsValidSaveId(std::string_view id);

// Where a test wants a save to stop, as a crash or a full disk would.
// BetweenRecords: a record group stops after its first record, before its commit.
enum class SaveInterruption { None, MidWrite, BeforeRename, BetweenRecords };

// One record of a group saved together (SaveStore::SaveGroup).
struct SaveGroupRecord {
    std::string kind;  // the part after the folder: "Player" in "Savegame_1/Player"
    const SaveRecordType* type = nullptr;
    const void* record = nullptr;
};
template <class T>
SaveGroupRecord GroupRecord(std::string_view kind, const T& record) {
    return {std::string(kind), &SaveRecordTypeOf<T>(), &record};
}

// One folder of records. SaveStorage below is the application's instance;
// the `saves` inspector and tests make their own.
class SaveStore {
public:
    SaveStore(std::filesystem::path root, SaveDefaults defaults);
    ~SaveStore();  // waits for saves still being written
    SaveStore(SaveStore&&) noexcept;
    SaveStore& operator=(SaveStore&&) noexcept;

    // Background writing: Save encodes the record and returns at once; a worker
    // thread seals and writes it with the same all-or-nothing replacement.
    // Reads, lists and deletes first wait for queued saves, so they see them.
    void SetBackground(bool on);
    bool Background() const { return writer_ != nullptr; }
    // Runs done(ok) once every save queued before it is durable (ok) or has
    // failed (logged, ok false). On the worker thread when writing in the
    // background, at once otherwise; done must not use this store.
    void WhenWritten(std::function<void(bool ok)> done);
    // Waits until every queued save is written.
    void Flush() const;

    const std::filesystem::path& Root() const { return root_; }
    void SetRoot(std::filesystem::path root) { root_ = std::move(root); }
    const SaveDefaults& Defaults() const { return defaults_; }
    void SetDefaults(SaveDefaults defaults) { defaults_ = std::move(defaults); }

    // Whether a file exists for the identifier; its contents are not checked.
    bool Exists(std::string_view id) const;

    template <class T>
    bool Save(std::string_view id, const T& record) {
        return SaveRecord(id, SaveRecordTypeOf<T>(), &record);
    }
    // Saves records below one folder ("Savegame_1") as one commit: the folder is
    // built aside and swapped in with one rename, so after a crash it holds every
    // record of this save or every record of the one before, never a mix. Records
    // of the folder not in the group are kept.
    bool SaveGroup(std::string_view folder, const std::vector<SaveGroupRecord>& records);

    // Whether anything (a record, a FIFO, a folder, a link) is at the
    // identifier's place: a slot whose record is refused is damaged, not free.
    bool Present(std::string_view id) const;

    // Removes what interrupted saves left (temporary files, half-built record
    // folders) whose writing process is gone, and puts back a record folder a
    // crash left set aside. Call at start, before saving. Returns how many went.
    int RemoveStale();
    // A record that is missing, damaged, of another type or from another
    // password is absent; one log line says which.
    template <class T>
    std::optional<T> Load(std::string_view id) const {
        T record{};
        if (!LoadRecord(id, SaveRecordTypeOf<T>(), &record)) return std::nullopt;
        return record;
    }

    // Removes the record; a top-level identifier ("Savegame_2") also removes
    // every record below it ("Savegame_2/Player", ...). True when nothing of
    // it remains, false on a bad identifier or a file that could not go.
    bool Delete(std::string_view id);

    // Every stored identifier, sorted; files that are not records (and links) are skipped.
    std::vector<std::string> List() const;

    bool SaveRecord(std::string_view id, const SaveRecordType& type, const void* record);
    bool LoadRecord(std::string_view id, const SaveRecordType& type, void* record) const;
    // Decodes any record without knowing its type, for the inspector.
    std::optional<DecodedRecord> Inspect(std::string_view id, std::string& error) const;

    std::filesystem::path PathOf(std::string_view id) const;

    // Test hook: the next save stops at that point and reports failure.
    void InterruptNextSave(SaveInterruption at) { interruption_ = at; }

    // Why the game would refuse the file at an identifier's place without reading
    // it (a symbolic link, a FIFO, a folder, a linked slot folder); "" for a
    // regular file or no file.
    std::string RefusedUnread(std::string_view id) const;

private:
    class Writer;
    SaveCipher Cipher() const;

    std::filesystem::path root_;
    SaveDefaults defaults_;
    SaveInterruption interruption_ = SaveInterruption::None;
    bool syncFailed_ = false;  // a save failed since the last WhenWritten (not in the background)
    std::unique_ptr<Writer> writer_;
};

// The application's save storage, configured once at start-up.
class SaveStorage {
public:
    // The library's defaults before SetDefaults: binary, unencrypted.
    static SaveDefaults Defaults();
    static void SetDefaults(const SaveDefaults& defaults);
    // The build's save password (the NW_SAVE_PASSWORD CMake setting).
    static const std::string& BuildPassword();

    // Until set: $XDG_DATA_HOME/nightward/saves (or ~/.local/share/nightward/saves).
    static void SetRoot(const std::filesystem::path& root);
    static std::filesystem::path Root();

    static bool Exists(std::string_view id) { return Store().Exists(id); }
    template <class T>
    static bool Save(std::string_view id, const T& record) {
        return Store().Save(id, record);
    }
    template <class T>
    static std::optional<T> Load(std::string_view id) {
        return Store().Load<T>(id);
    }
    static bool Delete(std::string_view id) { return Store().Delete(id); }
    static bool SaveGroup(std::string_view folder, const std::vector<SaveGroupRecord>& records) {
        return Store().SaveGroup(folder, records);
    }
    static bool Present(std::string_view id) { return Store().Present(id); }
    // The application writes in the background (see SaveStore::SetBackground).
    static void SetBackground(bool on) { Store().SetBackground(on); }
    static void WhenWritten(std::function<void(bool ok)> done) { Store().WhenWritten(std::move(done)); }
    static void Flush() { Store().Flush(); }
    static std::vector<std::string> List() { return Store().List(); }

    static SaveStore& Store();
};

// The file extension of a record. The temporary file of a save in progress is
// "NAME.nws.PID-N.tmp" and a record folder being built "FOLDER.PID-N.tmp"
// (PID: the writing process): created new each time, never through a link.
inline constexpr std::string_view kSaveFileExtension = ".nws";

}  // namespace nw
