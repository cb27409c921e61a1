#include "platform/storage/SaveStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"

#ifndef NW_SAVE_PASSWORD
#error "NW_SAVE_PASSWORD must be defined by the build (see src/platform/storage/CMakeLists.txt)"
#endif

namespace nw {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxIdPart = 64;

bool IsIdChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsValidIdPart(std::string_view part) {
    return !part.empty() && part.size() <= kMaxIdPart && std::all_of(part.begin(), part.end(), IsIdChar);
}

// The identifier as it may appear in a log line: printable ASCII only, bounded.
std::string Printable(std::string_view id) {
    std::string out;
    for (char c : id.substr(0, 80)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (id.size() > 80) out += "...";
    return out;
}

bool CheckId(std::string_view id) {
    if (IsValidSaveId(id)) return true;
    Log("save storage: refused identifier \"" + Printable(id) +
        "\" (letters, digits and underscores, at most one '/' level)");
    return false;
}

std::string ErrnoText(int error) { return std::strerror(error); }

// Writes everything or fails; a full disk shows up here as ENOSPC.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size, std::string& error) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "write failed: " + ErrnoText(errno);
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A rename is durable only once the directory that holds the name is synced.
bool SyncDirectory(const fs::path& dir, std::string& error) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open folder " + dir.string() + ": " + ErrnoText(errno);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    if (!ok) error = "cannot sync folder " + dir.string() + ": " + ErrnoText(errno);
    ::close(fd);
    return ok;
}

// Temporary file, flush, rename over the old record, flush the folder: the old
// record stays whole until the rename, and the rename is all or nothing.
bool WriteAtomically(const fs::path& target, const std::vector<std::uint8_t>& bytes, SaveInterruption interruption,
                     std::string& error) {
    const fs::path dir = target.parent_path();
    std::error_code ec;
    const bool created = fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot create folder " + dir.string() + ": " + ec.message();
        return false;
    }
    if (created && !SyncDirectory(dir.parent_path(), error)) return false;

    fs::path temp = target;
    temp += ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create " + temp.string() + ": " + ErrnoText(errno);
        return false;
    }
    if (interruption == SaveInterruption::MidWrite) {
        std::string ignored;
        WriteAll(fd, bytes.data(), bytes.size() / 2, ignored);
        ::close(fd);
        error = "interrupted in the middle of writing (test)";
        return false;
    }
    bool ok = WriteAll(fd, bytes.data(), bytes.size(), error);
    if (ok && ::fsync(fd) != 0) {
        error = "cannot flush " + temp.string() + ": " + ErrnoText(errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = "cannot close " + temp.string() + ": " + ErrnoText(errno);
        ok = false;
    }
    if (ok && interruption == SaveInterruption::BeforeRename) {
        error = "interrupted before the rename (test)";
        return false;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        error = "cannot replace " + target.string() + ": " + ErrnoText(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    return SyncDirectory(dir, error);
}

bool ReadFile(const fs::path& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ENOENT ? "no such record" : "cannot open: " + ErrnoText(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return false;
    }
    if (static_cast<std::uint64_t>(info.st_size) > kMaxSaveFileBytes) {
        ::close(fd);
        error = "file too large (" + std::to_string(info.st_size) + " bytes)";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);  // a file that shrank meanwhile reads as truncated
    return true;
}

bool HasRecordExtension(const fs::path& path) { return path.extension() == kSaveFileExtension; }

fs::path DefaultRoot() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return fs::path(xdg) / "nightward" / "saves";
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return fs::path(home) / ".local" / "share" / "nightward" / "saves";
    return fs::path("nightward-data") / "saves";  // no home: beside the working folder
}

}  // namespace

bool IsValidSaveId(std::string_view id) {
    const std::size_t slash = id.find('/');
    if (slash == std::string_view::npos) return IsValidIdPart(id);
    return IsValidIdPart(id.substr(0, slash)) && IsValidIdPart(id.substr(slash + 1));
}

SaveStore::SaveStore(fs::path root, SaveDefaults defaults) : root_(std::move(root)), defaults_(std::move(defaults)) {}

SaveCipher SaveStore::Cipher() const { return {defaults_.encrypt, defaults_.password, defaults_.kdf}; }

fs::path SaveStore::PathOf(std::string_view id) const {
    fs::path path = root_ / fs::path(std::string(id));
    path += kSaveFileExtension;
    return path;
}

bool SaveStore::Exists(std::string_view id) const {
    if (!CheckId(id)) return false;
    std::error_code ec;
    return fs::is_regular_file(PathOf(id), ec);
}

bool SaveStore::SaveRecord(std::string_view id, const SaveRecordType& type, const void* record) {
    const SaveInterruption interruption = std::exchange(interruption_, SaveInterruption::None);
    if (!CheckId(id)) return false;
    std::string error;
    const std::vector<std::uint8_t> body = EncodeRecordBody(type, record);
    const std::vector<std::uint8_t> bytes = SealSaveFile(body, Cipher(), error);
    if (bytes.empty() || !WriteAtomically(PathOf(id), bytes, interruption, error)) {
        Log("save storage: cannot save " + std::string(id) + ": " + error);
        return false;
    }
    return true;
}

std::optional<DecodedRecord> SaveStore::Inspect(std::string_view id, std::string& error) const {
    if (!IsValidSaveId(id)) {
        error = "invalid identifier";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(PathOf(id), bytes, error)) return std::nullopt;
    return OpenSaveFile(bytes, Cipher(), error);
}

bool SaveStore::LoadRecord(std::string_view id, const SaveRecordType& type, void* record) const {
    if (!CheckId(id)) return false;
    std::string error;
    std::optional<DecodedRecord> decoded = Inspect(id, error);
    if (!decoded || !ApplyDecodedRecord(*decoded, type, record, error)) {
        Log("save storage: cannot load " + std::string(id) + ": " + error);
        return false;
    }
    return true;
}

bool SaveStore::Delete(std::string_view id) {
    if (!CheckId(id)) return false;
    bool ok = true;
    bool removedAny = false;
    std::error_code ec;
    auto removeFile = [&](const fs::path& path) {
        removedAny |= fs::remove(path, ec);
        if (ec) {
            Log("save storage: cannot delete " + path.string() + ": " + ec.message());
            ok = false;
        }
    };
    const fs::path path = PathOf(id);
    removeFile(path);
    removeFile(fs::path(path) += ".tmp");
    if (id.find('/') == std::string_view::npos) {
        const fs::path dir = root_ / fs::path(std::string(id));
        if (fs::is_directory(dir, ec)) {
            std::vector<fs::path> records;
            for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
                const fs::path& entry = it->path();
                const bool temp = entry.extension() == ".tmp" && HasRecordExtension(entry.stem());
                if (HasRecordExtension(entry) || temp) records.push_back(entry);
            }
            for (const fs::path& record : records) removeFile(record);
            // Only an emptied folder goes: anything else in it is not ours.
            if (fs::is_empty(dir, ec)) fs::remove(dir, ec);
        }
    }
    std::string error;
    if (removedAny && !SyncDirectory(fs::exists(path.parent_path(), ec) ? path.parent_path() : root_, error))
        Log("save storage: " + error);
    return ok;
}

std::vector<std::string> SaveStore::List() const {
    std::vector<std::string> ids;
    std::error_code ec;
    for (auto it = fs::directory_iterator(root_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& entry = it->path();
        const std::string name = entry.filename().string();
        std::error_code typeError;
        if (it->is_regular_file(typeError) && HasRecordExtension(entry)) {
            const std::string stem = entry.stem().string();
            if (IsValidIdPart(stem)) ids.push_back(stem);
        } else if (it->is_directory(typeError) && IsValidIdPart(name)) {
            std::error_code inner;
            for (auto sub = fs::directory_iterator(entry, inner); !inner && sub != fs::directory_iterator();
                 sub.increment(inner)) {
                const std::string stem = sub->path().stem().string();
                std::error_code subType;
                if (sub->is_regular_file(subType) && HasRecordExtension(sub->path()) && IsValidIdPart(stem))
                    ids.push_back(name + "/" + stem);
            }
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

SaveDefaults SaveStorage::Defaults() { return Store().Defaults(); }

void SaveStorage::SetDefaults(const SaveDefaults& defaults) {
    if (defaults.encrypt && defaults.password.empty())
        Log("save storage: encryption is on with an empty password");
    Store().SetDefaults(defaults);
}

const std::string& SaveStorage::BuildPassword() {
    static const std::string password = NW_SAVE_PASSWORD;
    return password;
}

void SaveStorage::SetRoot(const fs::path& root) { Store().SetRoot(root); }

fs::path SaveStorage::Root() { return Store().Root(); }

SaveStore& SaveStorage::Store() {
    static SaveStore store(DefaultRoot(), SaveDefaults{});
    return store;
}

}  // namespace nw
