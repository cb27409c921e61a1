/*
 * Implements three inspection commands over a store opened on the data folder's "saves" directory.
 * The entry point at the end matches the arguments exactly and hands the store to one handler,
 * whose return value becomes the command's result. The handlers decode records through Inspect,
 * which gives either a decoded record or a text saying why not. Showing and checking also compare
 * the decoded fields with the registered record type. Nothing is kept between calls.
 */
#include "platform/storage/SavesCommand.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <system_error>

#include "platform/storage/SaveStorage.h"

namespace nw {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: nightward saves list        list the stored records\n"
    "       nightward saves show ID     decode one record, e.g. Savegame_1/SaveGame\n"
    "       nightward saves check       verify every file; exit status 1 if one is damaged\n";

// Reads what the game writes: encrypted with the build's password.
SaveStore InspectorStore(const fs::path& dataDir) {
    SaveDefaults defaults;
    defaults.encrypt = true;
    defaults.password = SaveStorage::BuildPassword();
    return SaveStore(dataDir / "saves", defaults);
}

std::string ModifiedText(const fs::path& path) {
    // Failure gives "?" instead of an exception, so a file that vanishes during a listing costs
    // one column and not the whole command.
    std::error_code ec;
    const auto written = fs::last_write_time(path, ec);
    if (ec) return "?";
    // The file clock may count from another epoch than the system clock, and to_time_t takes only
    // system time, hence the conversion first.
    const auto system = std::chrono::file_clock::to_sys(written);
    const std::time_t t = std::chrono::system_clock::to_time_t(system);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &local);
    return buffer;
}

// A field whose stored type differs from the registered record's: Load would refuse it.
std::string TypeMismatch(const DecodedRecord& record) {
    const SaveRecordType* type = SaveRecordRegistry::Find(record.typeName);
    // An unregistered type leaves nothing to compare with, so the empty result means "no
    // complaint", not "verified".
    if (!type) return {};
    for (const DecodedField& field : record.fields) {
        // A stored field that the type lacks gives null here and is passed over; only a shared
        // name with a different tag is a mismatch, and the first one ends the search.
        const SaveFieldInfo* info = type->FindField(field.name);
        if (info && field.tag != static_cast<std::uint8_t>(info->type))
            return "field " + field.name + " is not a " + SaveFieldTypeName(info->type) + " as " + type->name +
                   " expects";
    }
    return {};
}

int List(const SaveStore& store, std::ostream& out) {
    const std::vector<std::string> ids = store.List();
    if (ids.empty()) {
        out << "no records in " << store.Root().string() << "\n";
        return 0;
    }
    // The longest identifier sets the column. With identifiers of 5 and 12 characters the width is
    // 12, so they get 9 and 2 spaces; the padding below can therefore never go negative.
    std::size_t width = 0;
    for (const std::string& id : ids) width = std::max(width, id.size());
    for (const std::string& id : ids) {
        std::string error;
        const std::optional<DecodedRecord> record = store.Inspect(id, error);
        // The error_code overload does not throw. On failure the size is a huge sentinel value, so
        // the line below prints 0 instead.
        std::error_code ec;
        const auto size = fs::file_size(store.PathOf(id), ec);
        out << id << std::string(width + 2 - id.size(), ' ');
        if (record)
            out << record->typeName << ", " << record->fields.size() << " fields";
        else
            out << "DAMAGED (" << error << ")";
        out << ", " << (ec ? 0 : size) << " bytes, " << ModifiedText(store.PathOf(id)) << "\n";
    }
    return 0;
}

int Show(const SaveStore& store, const std::string& id, std::ostream& out, std::ostream& err) {
    // Rejected before the store is asked, so text that is no identifier is never looked up. This
    // counts as a usage error (2), unlike a valid identifier that cannot be decoded (1).
    if (!IsValidSaveId(id)) {
        err << "saves show: \"" << id << "\" is not a record identifier (letters, digits, underscores, one '/')\n";
        return 2;
    }
    std::string error;
    const std::optional<DecodedRecord> record = store.Inspect(id, error);
    if (!record) {
        err << "saves show: " << id << ": " << error << "\n";
        return 1;
    }
    // Null for a type this build does not register. The fields still print, because the decoded
    // record carries its own names and tags.
    const SaveRecordType* type = SaveRecordRegistry::Find(record->typeName);
    out << id << ": " << record->typeName << (record->encrypted ? ", encrypted" : ", not encrypted")
        << (type ? "" : ", a record type this build does not know") << "\n";
    for (const DecodedField& field : record->fields) {
        out << field.name << " = ";
        // A field without a value has a tag that could not be interpreted. The tag is widened to
        // int because an 8-bit value would be streamed as a character.
        if (field.value)
            out << SaveValueText(*field.value);
        else
            out << "<value of unknown type " << int{field.tag} << ">";
        if (type && !type->FindField(field.name)) out << "  (not in this build's " << type->name << ")";
        out << "\n";
    }
    if (type) {
        // The loop above finds stored fields the type lacks; this one goes the other way and finds
        // declared fields the record lacks.
        for (const SaveFieldInfo& info : type->fields) {
            const bool stored = std::any_of(record->fields.begin(), record->fields.end(),
                                            [&](const DecodedField& f) { return f.name == info.name; });
            if (!stored) out << info.name << " missing: loads as its default\n";
        }
        if (std::string mismatch = TypeMismatch(*record); !mismatch.empty()) out << "DAMAGED: " << mismatch << "\n";
    }
    return 0;
}

// Walks every file below the folder, not only the valid record names, so that
// a stray or misnamed file is reported too.
int Check(const SaveStore& store, std::ostream& out) {
    std::error_code ec;
    const fs::file_status rootStatus = fs::status(store.Root(), ec);
    // A missing folder is not damage: nothing has been saved there yet, so the result is 0.
    if (!fs::exists(rootStatus)) {
        out << "no save folder at " << store.Root().string() << ": nothing to check\n";
        return 0;
    }
    if (!fs::is_directory(rootStatus)) {
        out << "DAMAGED  " << store.Root().string() << ": not a folder; the game can neither read nor save a record\n";
        out << "0 records, 1 damaged\n";
        return 1;
    }
    // Links are not followed: whatever is named like a record but is not a
    // regular file is reported below. Records are at most one folder deep; a
    // folder that cannot be read is named and the walk goes on.
    std::vector<fs::path> files;
    // Whole report lines, gathered during the walks and printed ahead of the per-file results;
    // their number also starts the damage count.
    std::vector<std::string> problems;
    // Lists a single directory without descending. The flag tells the root, where folders are
    // collected, from a folder of records.
    auto walk = [&](const fs::path& dir, bool top) {
        std::error_code walkError;
        // increment reports failure through walkError, where ++ would throw. Entries seen before
        // the failure stay in the list and are still checked.
        for (auto it = fs::directory_iterator(dir, walkError); !walkError && it != fs::directory_iterator();
             it.increment(walkError)) {
            std::error_code typeError;
            const fs::file_type type = it->symlink_status(typeError).type();
            // A folder carrying the record extension is kept among the files, so it gets reported
            // instead of being walked.
            const bool recordNamed = it->path().extension() == kSaveFileExtension;
            const std::string name = it->path().filename().string();
            if (type == fs::file_type::directory && !recordNamed) {
                if (top) files.push_back(it->path());  // walked below
            } else if (top && type == fs::file_type::regular && it->path().extension().empty() &&
                       IsValidSaveId(name)) {
                // For example, a plain file named Savegame_1 takes the name of the folder that
                // Savegame_1/SaveGame needs.
                problems.push_back("DAMAGED  " + name + ": a plain file where a folder of records belongs; "
                                   "the game can neither read nor save its records");
            } else {
                files.push_back(it->path());
            }
        }
        if (walkError) {
            const std::string shown = top ? store.Root().string() : dir.filename().string() + "/";
            problems.push_back("DAMAGED  " + shown + ": cannot be read (" + walkError.message() + ")");
        }
    };
    walk(store.Root(), true);
    std::vector<fs::path> folders;
    // Folders are moved out of the list before any is walked, because walking appends to the same
    // vector and would invalidate iterators into it.
    std::erase_if(files, [&](const fs::path& path) {
        std::error_code typeError;
        const bool folder = fs::symlink_status(path, typeError).type() == fs::file_type::directory &&
                            path.extension() != kSaveFileExtension;
        if (folder) folders.push_back(path);
        return folder;
    });
    for (const fs::path& folder : folders) walk(folder, false);
    int damaged = static_cast<int>(problems.size());
    for (const std::string& line : problems) out << line << "\n";
    // Directory iteration has no specified order; sorting keeps the report the same from run to
    // run.
    std::sort(files.begin(), files.end());
    int records = 0;
    for (const fs::path& file : files) {
        const std::string relative = file.lexically_relative(store.Root()).generic_string();  // links unresolved
        if (file.extension() == ".tmp" && file.filename().string().find(".nws.") != std::string::npos) {
            out << "note     " << relative << ": left over from an interrupted save; the record itself is untouched\n";
            continue;
        }
        std::error_code typeError;
        // Must come before the extension test, which would otherwise dismiss a linked folder as a
        // mere note and leave the exit status at 0.
        if (fs::symlink_status(file, typeError).type() == fs::file_type::symlink &&
            fs::is_directory(file, typeError) && IsValidSaveId(relative)) {
            ++damaged;
            out << "DAMAGED  " << relative << "/: the folder is a symbolic link; the game reads no record through it\n";
            continue;
        }
        if (file.extension() != kSaveFileExtension) {
            out << "note     " << relative << ": not a save file, ignored\n";
            continue;
        }
        // The extension was matched just above, so the subtraction cannot wrap. What remains is
        // the identifier in the form that show accepts.
        std::string id = relative.substr(0, relative.size() - kSaveFileExtension.size());
        if (!IsValidSaveId(id)) {
            out << "note     " << relative << ": not a valid record name, the game never reads it\n";
            continue;
        }
        // Only validly named records count here, while folder problems add to the damage alone:
        // one sound record beside an unreadable folder ends as "1 record, 1 damaged".
        ++records;
        std::string error;
        // Exactly what Load would say: the same refusals, the same checks.
        const std::optional<DecodedRecord> record = store.Inspect(id, error);
        // After a successful decode the text is replaced by the mismatch, if there is one, so a
        // single variable carries either reason into the report.
        if (record) error = TypeMismatch(*record);
        if (!record || !error.empty()) {
            ++damaged;
            out << "DAMAGED  " << id << ": " << error << "\n";
            continue;
        }
        out << "ok       " << id << " (" << record->typeName
            << (SaveRecordRegistry::Find(record->typeName) ? "" : ", type unknown to this build") << ")\n";
    }
    out << records << (records == 1 ? " record, " : " records, ") << damaged << " damaged\n";
    return damaged > 0 ? 1 : 0;
}

}  // namespace

int RunSavesCommand(const std::vector<std::string>& args, const fs::path& dataDir, std::ostream& out,
                    std::ostream& err) {
    const SaveStore store = InspectorStore(dataDir);
    // The argument count must match too: "list" with an extra word falls through to the usage text
    // and 2.
    if (args.size() == 1 && args[0] == "list") return List(store, out);
    if (args.size() == 2 && args[0] == "show") return Show(store, args[1], out, err);
    if (args.size() == 1 && args[0] == "check") return Check(store, out);
    err << kUsage;
    return 2;
}

}  // namespace nw
