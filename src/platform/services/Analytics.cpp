#include "platform/services/Analytics.h"

#include <fcntl.h>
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
    s.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (s.fd < 0) {
        s.failed = true;
        Log("Analytics: cannot open " + path.string() + " (" + std::strerror(errno) + "); events are dropped");
        return false;
    }
    return true;
}

}  // namespace

void Analytics::CustomEvent(std::string_view eventName) noexcept {
    try {
        if (!S().enabled || !Open()) return;
        const nlohmann::json line = {{"time", TimeText()}, {"event", std::string(eventName)}};
        // Invalid UTF-8 in a name is replaced, not thrown.
        const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        // One write per line: with O_APPEND the line lands whole, even beside another writer.
        const ssize_t written = ::write(S().fd, text.data(), text.size());
        if (written != static_cast<ssize_t>(text.size())) {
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
    if (path.empty())
        S().path.reset();
    else
        S().path = path;
}

fs::path Analytics::LogPath() {
    return S().path ? *S().path : Application::PersistentDataPath() / "analytics.jsonl";
}

void Analytics::Close() {
    if (S().fd >= 0) ::close(S().fd);
    S().fd = -1;
}

}  // namespace nw
