#include "platform/storage/SaveStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <deque>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"

#ifndef NW_SAVE_PASSWORD
#error "NW_SAVE_PASSWORD must be defined by the build (see src/platform/storage/CMakeLists.txt)"
#endif

namespace nw {

namespace fs = std::filesystem;

namespace {

// Counts one part, not the whole identifier. The longest temporary file name is then 64 + 4
// (".nws") + 13 (".XXXXXXXX.tmp") = 81 characters.
constexpr std::size_t kMaxIdPart = 64;

// The ranges are spelled out so that the locale has no say. With the dot excluded, neither ".."
// nor an extension can be part of an identifier.
bool IsIdChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Refusing an empty part is what rejects "/Player" and "Savegame_2/".
bool IsValidIdPart(std::string_view part) {
    return !part.empty() && part.size() <= kMaxIdPart && std::all_of(part.begin(), part.end(), IsIdChar);
}

// The identifier as it may appear in a log line: printable ASCII only, bounded.
std::string Printable(std::string_view id) {
    std::string out;
    // Bytes from 0x80 up become '?' whether char is signed (negative, below 0x20) or not. A
    // newline is replaced too, so a bad identifier cannot split the log line.
    for (char c : id.substr(0, 80)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (id.size() > 80) out += "...";
    return out;
}

// The logging form of IsValidSaveId, for operations that answer only true or false. Inspect calls
// IsValidSaveId itself because it hands the reason back as text.
bool CheckId(std::string_view id) {
    if (IsValidSaveId(id)) return true;
    Log("save storage: refused identifier \"" + Printable(id) +
        "\" (letters, digits and underscores, at most one '/' level)");
    return false;
}

std::string ErrnoText(int error) { return std::strerror(error); }

// Writes everything or fails; a full disk shows up here as ENOSPC.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size, std::string& error) {
    // write may take fewer bytes than asked: of 100 bytes with 60 taken, the next round starts 60
    // further on with 40 left. A size of zero succeeds without a call.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A signal arrived before anything was written, so the same range is tried again.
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
    // O_DIRECTORY makes the open fail if the path is anything but a folder.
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

// "NAME.nws.tmp" (older builds) or "NAME.nws.XXXXXXXX.tmp" for the record file NAME.nws.
bool IsTempOf(const std::string& entry, const std::string& recordFile) {
    return entry.size() > recordFile.size() + 4 && entry.compare(0, recordFile.size() + 1, recordFile + ".") == 0 &&
           entry.compare(entry.size() - 4, 4, ".tmp") == 0;
}

// A name no other save (of this process or another) is using at the moment;
// it names the writing process, so a start-up can tell a dead writer's leftovers.
std::string UniqueTempName(const fs::path& target, const char* kind = "") {
    static std::atomic<unsigned> counter{0};
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%ld-%u%s.tmp", static_cast<long>(::getpid()), counter.fetch_add(1), kind);
    return target.string() + suffix;
}

// The writing process of a temporary name ("X.PID-N.tmp", "X.PID-N.old.tmp"); 0 for older builds' names.
long TempOwner(std::string name) {
    if (!name.ends_with(".tmp")) return 0;
    name.resize(name.size() - 4);
    if (name.ends_with(".old")) name.resize(name.size() - 4);
    const std::size_t dot = name.rfind('.');
    const std::size_t dash = name.rfind('-');
    if (dot == std::string::npos || dash == std::string::npos || dash < dot + 2) return 0;
    long pid = 0;
    for (std::size_t i = dot + 1; i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9' || pid > 100000000) return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

// A leftover is stale once its writer is gone (or it is this process's own name
// from before it started saving); older builds' names once they are a minute old.
bool TempIsStale(const fs::path& path) {
    const long pid = TempOwner(path.filename().string());
    if (pid > 0) return pid == static_cast<long>(::getpid()) || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && info.st_mtime + 60 < std::time(nullptr);
}

// Below the root, folders are never followed through a link: the data folder
// and the saves folder may be links (to move saves elsewhere), a slot folder may not.
std::string LinkedSlotFolder(const fs::path& root, const fs::path& dir) {
    // A top-level record lies directly in the root, which is allowed to be a link.
    if (dir == root) return "";
    // lstat looks at the link itself where stat would look at its destination. If it fails, for
    // instance because the slot folder does not exist yet, there is nothing to refuse and the
    // caller goes on.
    struct stat info {};
    if (::lstat(dir.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
        return "the folder " + dir.filename().string() + " is a symbolic link (links below the save folder are not followed)";
    return "";
}

// A record that is whole but that we cannot read goes aside, named in the log,
// rather than being replaced unseen.
void MoveAsideIfUnreadable(const fs::path& target) {
    // Opening is the test of readability. O_NONBLOCK keeps a FIFO from holding up the save, and a
    // link fails with ELOOP, which the errno check below leaves alone.
    const int fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    // Only a permission error means there is a record here that we cannot read. A missing file,
    // the usual case for a first save, ends here as well.
    if (errno != EACCES && errno != EPERM) return;
    // Kept now because the renames below overwrite errno.
    const int why = errno;
    for (int n = 1; n < 100; ++n) {
        // The names run "X.nws.unreadable", "X.nws.unreadable-2" and so on up to "-99". None of
        // them ends in ".nws", so List does not report them.
        const std::string aside = target.string() + ".unreadable" + (n == 1 ? "" : "-" + std::to_string(n));
        // RENAME_NOREPLACE fails with EEXIST when the name is taken, so a copy set aside earlier
        // is kept and the next number is tried.
        if (::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            Log("save storage: " + target.filename().string() + " could not be read (" + ErrnoText(why) +
                "); kept it as " + aside);
            return;
        }
        if (errno != EEXIST) break;
    }
}

// Temporary file, flush, rename over the old record, flush the folder: the old
// record stays whole until the rename, and the rename is all or nothing. The
// temporary file is always new (O_EXCL, never through a link) and uniquely
// named, so a planted link or a second process saving the same record cannot
// redirect or spoil the write.
bool WriteAtomically(const fs::path& root, const fs::path& target, const std::vector<std::uint8_t>& bytes,
                     SaveInterruption interruption, std::string& error) {
    const fs::path dir = target.parent_path();
    // Checked before the folder is created or any file opened, since both would go through a
    // linked slot folder.
    if (error = LinkedSlotFolder(root, dir); !error.empty()) return false;
    std::error_code ec;
    // True only when a folder was made by this call; one that already exists gives false without
    // an error.
    const bool created = fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot create folder " + dir.string() + ": " + ec.message();
        return false;
    }
    // The entry of a new folder is stored in its parent, so the parent is synced before anything
    // is written inside.
    if (created && !SyncDirectory(dir.parent_path(), error)) return false;

    std::string temp;
    int fd = -1;
    // Only a name already taken is worth another attempt; any other error would come back the same
    // way.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = UniqueTempName(target);
        // Mode 0600 lets only the owner read or write the record. The mode stays with the file
        // through the rename.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = "cannot create " + temp + ": " + ErrnoText(errno);
        return false;
    }
    // Leaves half the bytes (50 of 101) in the temporary file and does not remove it, as a crash
    // would. The old record has not been touched at this point.
    if (interruption == SaveInterruption::MidWrite) {
        std::string ignored;
        WriteAll(fd, bytes.data(), bytes.size() / 2, ignored);
        ::close(fd);
        error = "interrupted in the middle of writing (test)";
        return false;
    }
    bool ok = WriteAll(fd, bytes.data(), bytes.size(), error);
    // The data must reach the disk before the rename. Otherwise a power loss could leave the
    // record's name on a file whose contents never arrived.
    if (ok && ::fsync(fd) != 0) {
        error = "cannot flush " + temp + ": " + ErrnoText(errno);
        ok = false;
    }
    // close stands first so that it runs even after a failure, and ok stands second so that an
    // earlier error text is kept. Some file systems report a write error only on close.
    if (::close(fd) != 0 && ok) {
        error = "cannot close " + temp + ": " + ErrnoText(errno);
        ok = false;
    }
    // The temporary file is complete and synced here, and stays behind on purpose; the record
    // still has its old contents.
    if (ok && interruption == SaveInterruption::BeforeRename) {
        error = "interrupted before the rename (test)";
        return false;
    }
    // Done only once the new record is safely on disk, so a failed write never moves the old one.
    if (ok) MoveAsideIfUnreadable(target);
    // rename replaces a link planted on the record itself; it never writes through it.
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        error = "cannot replace " + target.string() + ": " + ErrnoText(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The new record already stands under its name here; false means only that the rename may not
    // outlast a power loss.
    return SyncDirectory(dir, error);
}

using SealedRecords = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;  // file name, bytes

bool WriteNewFile(const fs::path& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create " + path.string() + ": " + ErrnoText(errno);
        return false;
    }
    bool ok = WriteAll(fd, bytes.data(), bytes.size(), error);
    if (ok && ::fsync(fd) != 0) {
        error = "cannot flush " + path.string() + ": " + ErrnoText(errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = "cannot close " + path.string() + ": " + ErrnoText(errno);
        ok = false;
    }
    return ok;
}

// The group commit: the new folder is built beside the old one (the old one's
// other records hard-linked in), flushed, and swapped in with one rename, so
// a reader or a crash sees the old folder or the new one whole.
bool WriteGroupAtomically(const fs::path& root, const fs::path& folder, const SealedRecords& records,
                          SaveInterruption interruption, std::string& error) {
    if (error = LinkedSlotFolder(root, folder); !error.empty()) return false;
    const fs::path parent = folder.parent_path();
    std::error_code ec;
    if (fs::create_directories(parent, ec) && !SyncDirectory(parent.parent_path(), error)) return false;
    if (ec) {
        error = "cannot create folder " + parent.string() + ": " + ec.message();
        return false;
    }
    struct stat info {};
    const bool exists = ::lstat(folder.c_str(), &info) == 0;
    if (exists && !S_ISDIR(info.st_mode)) {
        error = folder.filename().string() + " is not a folder (a plain file or other is in its place)";
        return false;
    }
    std::string staging;
    bool made = false;
    for (int attempt = 0; attempt < 16 && !made; ++attempt) {
        staging = UniqueTempName(folder);
        made = ::mkdir(staging.c_str(), 0700) == 0;
        if (!made && errno != EEXIST) break;
    }
    if (!made) {
        error = "cannot create folder " + staging + ": " + ErrnoText(errno);
        return false;
    }
    auto fail = [&] {
        fs::remove_all(staging, ec);
        return false;
    };
    std::set<std::string> replaced;
    for (const auto& [name, bytes] : records) {
        replaced.insert(name);
        if (exists) MoveAsideIfUnreadable(folder / name);  // kept in the new folder, not dropped unseen
    }
    if (exists) {
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code typeError;
            if (replaced.count(name) || name.ends_with(".tmp") ||
                it->symlink_status(typeError).type() != fs::file_type::regular)
                continue;
            if (::link(it->path().c_str(), (fs::path(staging) / name).c_str()) != 0) {
                error = "cannot keep " + name + ": " + ErrnoText(errno);
                return fail();
            }
        }
        if (ec) {
            error = "cannot read folder " + folder.string() + ": " + ec.message();
            return fail();
        }
    }
    bool first = true;
    for (const auto& [name, bytes] : records) {
        if (!first && interruption == SaveInterruption::BetweenRecords) {
            error = "interrupted between two records (test)";
            return false;  // left as a crash leaves it
        }
        first = false;
        if (!WriteNewFile(fs::path(staging) / name, bytes, error)) return fail();
    }
    if (!SyncDirectory(staging, error)) return fail();
    // Swap: the old folder ends up under the staging name and goes after the commit.
    fs::path retired = staging;
    bool committed = false;
    if (exists) {
        committed = ::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) == 0;
        if (!committed && (errno == EINVAL || errno == ENOSYS)) {
            // No exchange on this file system: set the old folder aside first;
            // a crash in between is undone by RemoveStale.
            retired = UniqueTempName(folder, ".old");
            if (::rename(folder.c_str(), retired.c_str()) != 0) {
                error = "cannot set aside " + folder.string() + ": " + ErrnoText(errno);
                return fail();
            }
            committed = ::rename(staging.c_str(), folder.c_str()) == 0;
            if (!committed) ::rename(retired.c_str(), folder.c_str());
        }
    } else {
        committed = ::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, folder.c_str(), RENAME_NOREPLACE) == 0;
    }
    if (!committed) {
        error = "cannot replace " + folder.string() + ": " + ErrnoText(errno);
        return fail();
    }
    const bool durable = SyncDirectory(parent, error);
    fs::remove_all(retired, ec);
    return durable;
}

// Replaces the contents of bytes on success and leaves them alone on failure, when error holds the
// reason. The caller adds the identifier for the log.
bool ReadFile(const fs::path& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    // No link is followed, and a FIFO must not block the open before the regular-file check.
    const RegularFile file = ReadRegularFile(path, kMaxSaveFileBytes, FileLinks::Refuse);
    switch (file.failure) {
        case RegularFile::Failure::Open:
            error = file.openErrno == ENOENT ? "no such record"
                    : file.openErrno == ELOOP ? "a symbolic link (links below the save folder are not followed)"
                                              : "cannot open: " + ErrnoText(file.openErrno);
            return false;
        case RegularFile::Failure::NotRegular: error = "not a regular file"; return false;
        case RegularFile::Failure::TooLarge: error = "file too large (" + std::to_string(file.size) + " bytes)"; return false;
        case RegularFile::Failure::None: break;
    }
    bytes.assign(file.bytes.begin(), file.bytes.end());  // a file that shrank meanwhile reads as truncated
    return true;
}

// Seals and writes one record; a failure is one log line.
bool WriteRecordFile(const fs::path& root, const fs::path& target, std::string_view id,
                     const std::vector<std::uint8_t>& body, const SaveCipher& cipher, SaveInterruption interruption) {
    std::string error;
    const std::vector<std::uint8_t> bytes = SealSaveFile(body, cipher, error);
    // No bytes means sealing failed and error says why; stopping here keeps an empty file from
    // replacing a good record.
    if (bytes.empty() || !WriteAtomically(root, target, bytes, interruption, error)) {
        Log("save storage: cannot save " + std::string(id) + ": " + error);
        return false;
    }
    return true;
}

// Each body of a group in place of its sealed file; false (why in error) at the first that cannot be sealed.
bool SealGroup(SealedRecords& group, const SaveCipher& cipher, std::string& error) {
    for (auto& [name, bytes] : group) {
        bytes = SealSaveFile(bytes, cipher, error);
        if (bytes.empty()) {
            error = name + ": " + error;
            return false;
        }
    }
    return true;
}

// Only the last extension counts, so "A.nws.tmp" is not a record. Neither is a file named just
// ".nws", which has no extension by the rules of std::filesystem.
bool HasRecordExtension(const fs::path& path) { return path.extension() == kSaveFileExtension; }

// A variable that is unset, empty or relative is passed over, because a relative path would make
// the save folder depend on where the program was started.
fs::path DefaultRoot() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return fs::path(xdg) / "nightward" / "saves";
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return fs::path(home) / ".local" / "share" / "nightward" / "saves";
    return fs::path("nightward-data") / "saves";  // no home: beside the working folder
}

}  // namespace

// Splits at the first slash only. "A/B/C" becomes "A" and "B/C", and the second part fails because
// a slash is not an identifier character.
bool IsValidSaveId(std::string_view id) {
    const std::size_t slash = id.find('/');
    if (slash == std::string_view::npos) return IsValidIdPart(id);
    return IsValidIdPart(id.substr(0, slash)) && IsValidIdPart(id.substr(slash + 1));
}

// One worker thread per background store. Jobs are taken in order; a save of
// a record that is still waiting is replaced by the newer one (it was never
// reported durable), which bounds the queue by the number of records.
class SaveStore::Writer {
public:
    struct Job {
        fs::path root;
        fs::path target;
        std::string id;
        std::vector<std::uint8_t> body;
        SaveCipher cipher;
        SaveInterruption interruption = SaveInterruption::None;
        std::function<void(bool)> done;  // set: a marker, no record
        SealedRecords group;             // set: target is a folder saved as one commit
        bool groupUnsealed = false;      // group holds bodies, sealed here: the key's derivation is slow
    };

    Writer() : thread_([this] { Run(); }) {}
    ~Writer() {
        {
            const std::lock_guard lock(mutex_);
            // Set under the mutex so that the worker cannot test its wait condition, miss the
            // change and then sleep through the wake-up.
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();  // after the last queued save: quitting never drops one
    }

    void Push(Job job) {
        {
            const std::lock_guard lock(mutex_);
            // The newer save takes the place of the waiting one, so with the queue "A, marker" a
            // second save of A still comes before the marker. A job already being written has left
            // the queue and is not matched; the newer save is then queued behind it. Markers are
            // neither replaced nor replace anything.
            auto waiting = std::find_if(jobs_.begin(), jobs_.end(),
                                        [&](const Job& j) { return !j.done && !job.done && j.target == job.target; });
            if (waiting != jobs_.end()) *waiting = std::move(job);
            else jobs_.push_back(std::move(job));
        }
        wake_.notify_all();
    }

    // An empty queue is not enough, as the last job may still be on its way to disk. Called from a
    // done callback this would wait forever, because the worker itself is the busy one.
    void Flush() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return jobs_.empty() && !busy_; });
    }

private:
    void Run() {
        bool failed = false;  // since the last marker
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            lock.unlock();
            if (job.done) {
                job.done(!failed);
                failed = false;
            } else if (!job.group.empty()) {
                std::string error;
                if (job.groupUnsealed && !SealGroup(job.group, job.cipher, error)) {
                    Log("save storage: cannot save " + job.id + ": " + error);
                    failed = true;
                } else if (!WriteGroupAtomically(job.root, job.target, job.group, job.interruption, error)) {
                    Log("save storage: cannot save " + job.id + ": " + error);
                    failed = true;
                }
            } else if (!WriteRecordFile(job.root, job.target, job.id, job.body, job.cipher, job.interruption)) {
                failed = true;
            }
            lock.lock();
            busy_ = false;
            if (jobs_.empty()) idle_.notify_all();
        }
    }

    // Guards jobs_, busy_ and stop_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;  // last: starts once the rest exists
};

// Touches no disk; the root folder is created by the first save.
SaveStore::SaveStore(fs::path root, SaveDefaults defaults) : root_(std::move(root)), defaults_(std::move(defaults)) {}
// Defined here because unique_ptr needs the complete Writer to destroy it. Destroying writer_
// joins the worker.
SaveStore::~SaveStore() = default;
SaveStore::SaveStore(SaveStore&&) noexcept = default;
// The writer this store had before is destroyed by the assignment, which waits until its queued
// saves are written to their own paths.
SaveStore& SaveStore::operator=(SaveStore&&) noexcept = default;

void SaveStore::SetBackground(bool on) {
#ifdef __EMSCRIPTEN__
    on = false;  // a page has no threads without cross-origin isolation: records are written as they are saved
#endif
    if (on && !writer_) writer_ = std::make_unique<Writer>();
    if (!on) writer_.reset();  // waits for what is queued
}

void SaveStore::WhenWritten(std::function<void(bool ok)> done) {
    // An empty function must not be queued: the worker tells a marker from a record by done being
    // set.
    if (!done) return;
    if (!writer_) {
        // Without a worker, earlier saves have already finished, so the answer is known. The flag
        // is read and cleared before done runs.
        done(!std::exchange(syncFailed_, false));
        return;
    }
    Writer::Job marker;
    marker.done = std::move(done);
    writer_->Push(std::move(marker));
}

void SaveStore::Flush() const {
    // Without a worker each save has ended before SaveRecord returns, so there is nothing to wait
    // for.
    if (writer_) writer_->Flush();
}

// Returns a copy, so a queued save keeps the password that was in force when it was made.
SaveCipher SaveStore::Cipher() const { return {defaults_.encrypt, defaults_.password, defaults_.kdf}; }

// The identifier must have been validated: joining an absolute path would discard the root
// altogether.
fs::path SaveStore::PathOf(std::string_view id) const {
    fs::path path = root_ / fs::path(std::string(id));
    // Appends to the last name without a separator, so "Savegame_2/SaveGame" ends in
    // "Savegame_2/SaveGame.nws".
    path += kSaveFileExtension;
    return path;
}

std::string SaveStore::RefusedUnread(std::string_view id) const {
    if (!IsValidSaveId(id)) return "invalid identifier";
    const fs::path path = PathOf(id);
    // The folder comes first because lstat on the record refuses to follow only the last name in
    // the path; a linked folder before it would be followed unnoticed.
    if (std::string linked = LinkedSlotFolder(root_, path.parent_path()); !linked.empty()) return linked;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return "";
    if (S_ISLNK(info.st_mode)) return "a symbolic link (links below the save folder are not followed)";
    if (S_ISFIFO(info.st_mode)) return "a FIFO, not a regular file";
    if (S_ISDIR(info.st_mode)) return "a folder, not a regular file";
    return "not a regular file";
}

bool SaveStore::Exists(std::string_view id) const {
    if (!CheckId(id)) return false;
    Flush();
    std::error_code ec;
    // symlink_status does not follow a link on the record itself, but it does pass through a
    // linked slot folder, which RefusedUnread catches.
    return fs::symlink_status(PathOf(id), ec).type() == fs::file_type::regular && RefusedUnread(id).empty();
}

bool SaveStore::SaveRecord(std::string_view id, const SaveRecordType& type, const void* record) {
    const SaveInterruption interruption = std::exchange(interruption_, SaveInterruption::None);
    if (!CheckId(id)) return false;
    std::vector<std::uint8_t> body = EncodeRecordBody(type, record, id);
    if (writer_) {
        writer_->Push({root_, PathOf(id), std::string(id), std::move(body), Cipher(), interruption, {}, {}});
        return true;
    }
    const bool ok = WriteRecordFile(root_, PathOf(id), id, body, Cipher(), interruption);
    if (!ok) syncFailed_ = true;
    return ok;
}

bool SaveStore::SaveGroup(std::string_view folder, const std::vector<SaveGroupRecord>& records) {
    const SaveInterruption interruption = std::exchange(interruption_, SaveInterruption::None);
    if (!CheckId(folder)) return false;
    if (folder.find('/') != std::string_view::npos || records.empty()) {
        Log("save storage: a record group is one top-level folder with at least one record");
        return false;
    }
    SealedRecords sealed;  // bodies first
    for (const SaveGroupRecord& r : records) {
        const std::string id = std::string(folder) + "/" + r.kind;
        if (!CheckId(id) || !r.type || !r.record) return false;
        sealed.emplace_back(r.kind + std::string(kSaveFileExtension), EncodeRecordBody(*r.type, r.record, id));
    }
    const fs::path target = root_ / fs::path(std::string(folder));
    if (writer_) {
        // Sealed on the writer, as a single record is: a run's first key
        // derivation would otherwise cost the game thread a frame's time and more.
        Writer::Job job;
        job.root = root_;
        job.target = target;
        job.id = std::string(folder);
        job.cipher = Cipher();
        job.interruption = interruption;
        job.group = std::move(sealed);
        job.groupUnsealed = true;
        writer_->Push(std::move(job));
        return true;
    }
    std::string error;
    if (!SealGroup(sealed, Cipher(), error)) {
        Log("save storage: cannot save " + std::string(folder) + ": " + error);
        syncFailed_ = true;
        return false;
    }
    if (!WriteGroupAtomically(root_, target, sealed, interruption, error)) {
        Log("save storage: cannot save " + std::string(folder) + ": " + error);
        syncFailed_ = true;
        return false;
    }
    return true;
}

bool SaveStore::Present(std::string_view id) const {
    if (!IsValidSaveId(id)) return false;
    Flush();
    struct stat info {};
    return ::lstat(PathOf(id).c_str(), &info) == 0 || !RefusedUnread(id).empty();
}

int SaveStore::RemoveStale() {
    Flush();
    int removed = 0;
    std::error_code ec;
    auto remove = [&](const fs::path& path) {
        std::error_code rc;
        if (fs::remove_all(path, rc) > 0 && !rc) ++removed;
        if (rc) Log("save storage: cannot remove " + path.string() + ": " + rc.message());
    };
    std::vector<fs::path> folders{root_};
    std::vector<fs::path> stale;
    std::vector<std::pair<fs::path, fs::path>> restore;  // set aside by a crash -> its folder
    for (auto it = fs::directory_iterator(root_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& entry = it->path();
        const std::string name = entry.filename().string();
        std::error_code typeError;
        const fs::file_type type = it->symlink_status(typeError).type();
        if (name.ends_with(".tmp")) {
            if (!TempIsStale(entry)) continue;
            const fs::path base = root_ / name.substr(0, name.find('.'));
            struct stat info {};
            if (type == fs::file_type::directory && name.ends_with(".old.tmp") && ::lstat(base.c_str(), &info) != 0)
                restore.emplace_back(entry, base);
            else
                stale.push_back(entry);
        } else if (type == fs::file_type::directory && IsValidIdPart(name)) {
            folders.push_back(entry);
        }
    }
    for (const auto& [aside, base] : restore) {
        if (::rename(aside.c_str(), base.c_str()) == 0) {
            Log("save storage: put back " + base.filename().string() + ", set aside by an interrupted save");
            folders.push_back(base);
        } else {
            stale.push_back(aside);
        }
    }
    for (std::size_t i = 1; i < folders.size(); ++i)
        for (auto it = fs::directory_iterator(folders[i], ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            if (it->path().filename().string().ends_with(".tmp") && TempIsStale(it->path())) stale.push_back(it->path());
    for (const fs::path& path : stale) remove(path);
    if (removed > 0) {
        Log("save storage: removed " + std::to_string(removed) + " left over from interrupted saves");
        std::string error;
        if (!SyncDirectory(root_, error)) Log("save storage: " + error);
    }
    return removed;
}

std::optional<DecodedRecord> SaveStore::Inspect(std::string_view id, std::string& error) const {
    if (!IsValidSaveId(id)) {
        error = "invalid identifier";
        return std::nullopt;
    }
    Flush();
    if (error = RefusedUnread(id); !error.empty()) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(PathOf(id), bytes, error)) return std::nullopt;
    std::optional<DecodedRecord> record = OpenSaveFile(bytes, Cipher(), error);
    if (!record) return record;
    // A record names where it was saved; one found elsewhere was moved or swapped.
    auto& fields = record->fields;
    auto stamp = std::find_if(fields.begin(), fields.end(), [](const DecodedField& f) { return f.name == kRecordIdField; });
    if (stamp != fields.end()) {
        // A stamp whose value is missing or is not a string leaves saved null, which counts as a
        // mismatch and shows as "?" in the message.
        const auto* saved = stamp->value ? std::get_if<std::string>(&*stamp->value) : nullptr;
        if (!saved || *saved != id) {
            error = "holds the record saved as " + (saved ? "\"" + Printable(*saved) + "\"" : std::string("?")) +
                    " (moved or swapped)";
            return std::nullopt;
        }
        // The stamp belongs to the storage, so callers get only the record's own fields. saved
        // points into it and must not be used after this.
        fields.erase(stamp);
    }
    // The part after the slash, or the whole identifier without one: "Savegame_2/SaveGame" gives
    // "SaveGame" and "Settings" stays "Settings".
    const std::string_view kind = id.substr(id.find('/') == std::string_view::npos ? 0 : id.find('/') + 1);
    if (const std::string* expected = SaveRecordRegistry::KindType(kind); expected && *expected != record->typeName) {
        error = "holds a " + record->typeName + " where a " + *expected + " belongs";
        return std::nullopt;
    }
    return record;
}

bool SaveStore::LoadRecord(std::string_view id, const SaveRecordType& type, void* record) const {
    // Checked here although Inspect checks again: past this point the identifier can go into the
    // log line as it is.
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
    // A save still in the queue would otherwise bring the record back after it was deleted.
    Flush();
    bool ok = true;
    bool removedAny = false;
    std::error_code ec;
    auto removeFile = [&](const fs::path& path) {
        // Removing a file that is not there returns false without an error, so deleting an absent
        // record succeeds.
        removedAny |= fs::remove(path, ec);
        if (ec) {
            Log("save storage: cannot delete " + path.string() + ": " + ec.message());
            ok = false;
        }
    };
    auto removeTemps = [&](const fs::path& record) {
        const std::string file = record.filename().string();
        // Names are gathered first and removed afterwards, because changing a folder while
        // iterating over it leaves open which entries are still seen.
        std::vector<fs::path> temps;
        for (auto it = fs::directory_iterator(record.parent_path(), ec); !ec && it != fs::directory_iterator();
             it.increment(ec))
            if (IsTempOf(it->path().filename().string(), file)) temps.push_back(it->path());
        // The slot folder may never have existed; that error does not count as a failed delete.
        ec.clear();
        for (const fs::path& temp : temps) removeFile(temp);
    };
    const fs::path path = PathOf(id);
    removeFile(path);
    removeTemps(path);
    if (id.find('/') == std::string_view::npos) {
        const fs::path dir = root_ / fs::path(std::string(id));
        // The link is not followed, so a linked folder is not entered and its contents stay.
        if (fs::symlink_status(dir, ec).type() == fs::file_type::directory) {
            std::vector<fs::path> records;
            for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
                const fs::path& entry = it->path();
                const std::string name = entry.filename().string();
                // Here the temporary files of every record go, for example
                // "Player.nws.1a2b0003.tmp", not just those of one record as in removeTemps.
                const bool temp = name.size() > 4 && name.ends_with(".tmp") && name.find(".nws.") != std::string::npos;
                if (HasRecordExtension(entry) || temp) records.push_back(entry);
            }
            for (const fs::path& record : records) removeFile(record);
            // Only an emptied folder goes: anything else in it is not ours.
            if (fs::is_empty(dir, ec)) fs::remove(dir, ec);
        }
    }
    std::string error;
    // The removal is made durable in the folder that held the file, or in the root if that folder
    // is gone.
    if (removedAny && !SyncDirectory(fs::exists(path.parent_path(), ec) ? path.parent_path() : root_, error))
        Log("save storage: " + error);
    return ok;
}

std::vector<std::string> SaveStore::List() const {
    Flush();
    std::vector<std::string> ids;
    std::error_code ec;
    for (auto it = fs::directory_iterator(root_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& entry = it->path();
        const std::string name = entry.filename().string();
        // Kept apart from ec, which controls the loop: one entry that cannot be examined is
        // skipped and does not end the listing.
        std::error_code typeError;
        const fs::file_type type = it->symlink_status(typeError).type();
        if (type == fs::file_type::regular && HasRecordExtension(entry)) {
            const std::string stem = entry.stem().string();
            // Only names that pass the identifier check are listed, so each result can be handed
            // back to Load or Delete.
            if (IsValidIdPart(stem)) ids.push_back(stem);
        } else if (type == fs::file_type::directory && IsValidIdPart(name)) {
            std::error_code inner;
            for (auto sub = fs::directory_iterator(entry, inner); !inner && sub != fs::directory_iterator();
                 sub.increment(inner)) {
                const std::string stem = sub->path().stem().string();
                std::error_code subType;
                if (sub->symlink_status(subType).type() == fs::file_type::regular && HasRecordExtension(sub->path()) &&
                    IsValidIdPart(stem))
                    ids.push_back(name + "/" + stem);
            }
        }
    }
    // Folder order is unspecified. '/' sorts before digits, so "Save_1/Player" comes before
    // "Save_10".
    std::sort(ids.begin(), ids.end());
    return ids;
}

SaveDefaults SaveStorage::Defaults() { return Store().Defaults(); }

void SaveStorage::SetDefaults(const SaveDefaults& defaults) {
    // Only a warning; the settings are stored all the same.
    if (defaults.encrypt && defaults.password.empty())
        Log("save storage: encryption is on with an empty password");
    Store().SetDefaults(defaults);
}

const std::string& SaveStorage::BuildPassword() {
    static const std::string password = NW_SAVE_PASSWORD;
    return password;
}

// Saves already queued still go to the old root, since each job holds its full path.
void SaveStorage::SetRoot(const fs::path& root) { Store().SetRoot(root); }

fs::path SaveStorage::Root() { return Store().Root(); }

SaveStore& SaveStorage::Store() {
    // Built on first use, which C++ makes safe across threads. Its destruction at normal program
    // exit waits for saves still queued.
    static SaveStore store(DefaultRoot(), SaveDefaults{});
    return store;
}

}  // namespace nw
