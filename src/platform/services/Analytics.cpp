#include "platform/services/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/core/Log.h"
#include "platform/services/Application.h"

namespace nw {

namespace fs = std::filesystem;

namespace {

struct State {
    bool enabled = true;
    std::optional<fs::path> path;
    int fd = -1;
    fs::path openPath;  // what fd was opened on; a changed data folder opens the new file
    bool failed = false;  // this path could not be written: stop trying until it changes
    std::uintmax_t size = 0;  // the file's size as far as we know (other writers may add)
    std::uintmax_t cap = Analytics::kDefaultMaxBytes;
};

State& S() {
    static State state;
    return state;
}

// UTC with milliseconds, e.g. 2026-12-23T10:15:30.123Z.
std::string TimeText() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[40];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(buffer + n, sizeof buffer - n, ".%03dZ", static_cast<int>(millis));
    return buffer;
}

void Refuse(const fs::path& path, const std::string& why) {
    S().failed = true;
    Log("Analytics: cannot open " + path.string() + " (" + why + "); events are dropped");
}

// Opened as records are: never through a link (it could point outside the
// data folder), never blocking on a FIFO, only a regular file. Read access
// too, to see whether the last line was torn.
int OpenLog(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        Refuse(path, errno == ELOOP ? "a symbolic link; links are not followed" : std::strerror(errno));
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        Refuse(path, "not a regular file");
        return -1;
    }
    S().size = static_cast<std::uintmax_t>(info.st_size);
    // A line torn by a full disk or a kill is ended, so the next event starts a line of its own.
    if (info.st_size > 0) {
        char last = '\n';
        if (::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n' && ::write(fd, "\n", 1) == 1) ++S().size;
    }
    return fd;
}

bool Open() {
    State& s = S();
    const fs::path path = Analytics::LogPath();
    if (s.fd >= 0 && path == s.openPath) return true;
    if (s.fd >= 0) Analytics::Close();
    else if (s.failed && path == s.openPath) return false;
    s.failed = false;
    s.openPath = path;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    s.fd = OpenLog(path);
    return s.fd >= 0;
}

// A full log moves to "analytics.jsonl.1" (replacing the one before), so the
// data folder never holds more than two caps' worth.
void RotateIfFull() {
    State& s = S();
    if (s.size < s.cap) return;
    const fs::path path = s.openPath;
    Analytics::Close();
    fs::path old = path;
    old += ".1";
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::rename(path.c_str(), old.c_str());
    s.fd = OpenLog(path);
}

}  // namespace

void Analytics::CustomEvent(std::string_view eventName) noexcept {
    try {
        if (!S().enabled || !Open()) return;
        const nlohmann::json line = {{"time", TimeText()}, {"event", std::string(eventName)}};
        // Invalid UTF-8 in a name is replaced, not thrown.
        const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        RotateIfFull();
        if (S().fd < 0) return;
        // One write per line: with O_APPEND the line lands whole, even beside another writer.
        const ssize_t written = ::write(S().fd, text.data(), text.size());
        if (written > 0) S().size += static_cast<std::uintmax_t>(written);
        if (written != static_cast<ssize_t>(text.size())) {
            // A part line (a full disk) is taken back when nobody wrote after it.
            struct stat info {};
            if (written > 0 && ::fstat(S().fd, &info) == 0 && static_cast<std::uintmax_t>(info.st_size) == S().size)
                if (::ftruncate(S().fd, info.st_size - written) == 0) S().size -= static_cast<std::uintmax_t>(written);
            Log("Analytics: cannot write " + LogPath().string() + " (" +
                (written < 0 ? std::string(std::strerror(errno)) : "short write") + "); events are dropped");
            Close();
            S().failed = true;
        }
    } catch (...) {
        // Out of memory or the like: analytics never takes the game down.
    }
}

void Analytics::SetEnabled(bool enabled) {
    S().enabled = enabled;
    if (!enabled) Close();
}

bool Analytics::IsEnabled() { return S().enabled; }

void Analytics::SetLogPath(const fs::path& path) {
    Close();
    S().failed = false;  // a path set anew is tried anew
    if (path.empty())
        S().path.reset();
    else
        S().path = path;
}

fs::path Analytics::LogPath() {
    return S().path ? *S().path : Application::PersistentDataPath() / "analytics.jsonl";
}

void Analytics::SetMaxBytes(std::uintmax_t bytes) { S().cap = bytes; }

void Analytics::Close() {
    if (S().fd >= 0) ::close(S().fd);
    S().fd = -1;
}

}  // namespace nw
