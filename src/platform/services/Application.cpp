/*
 * Keeps the process-wide settings and events of the application in one shared state object that
 * the static methods read and write. Paths and the development flag are worked out on first read
 * unless a setter came earlier. Quit and focus changes run registered callbacks on the caller's
 * thread, and quality changes go straight to one listener. Opening an address checks it, then
 * hands it to a replacement launcher, a log line or a spawned xdg-open. Nothing here locks, so
 * callers must not use it from several threads at once.
 */
#include "platform/services/Application.h"

#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/core/Log.h"

extern char** environ;

namespace nw {

namespace fs = std::filesystem;

namespace {

// Either quit or pause is set and the other stays empty; both kinds share one list and one id
// sequence, so the loops test for an empty function before calling.
struct Callback {
    Application::CallbackId id;
    std::function<void()> quit;
    std::function<void(bool)> pause;
};

// An empty optional means not decided yet, which differs from a stored value such as false or an
// empty path.
struct State {
    std::optional<fs::path> dataPath;
    std::optional<fs::path> contentPath;
    std::vector<Callback> callbacks;
    Application::CallbackId nextId = 1;
    bool quitting = false;
    bool focused = true;
    RuntimePlatform platform = RuntimePlatform::Linux;
    std::optional<bool> developmentRun;
    std::function<bool(const std::string&)> urlLauncher;
    WebAddresses addresses;
    int qualityLevel = 2;
    // Not owned: it must outlive its registration, or be cleared with SetQualityListener(nullptr)
    // before it is destroyed.
    QualityListener* qualityListener = nullptr;
    int targetFrameRate = -1;
    std::vector<std::pair<pid_t, std::string>> browsers;  // started, not yet reaped
};

// Built on the first call, so code that runs before main() can use it whatever the order of static
// initialisation.
State& S() {
    static State state;
    return state;
}

// Indexed by quality level, with the values in the field order of QualityProfile; a new level
// needs both a row here and a higher kQualityLevels.
const std::array<QualityProfile, Application::kQualityLevels> kProfiles = {{
    {0.75f, 0, 0, 0},  // low
    {0.9f, 1, 1, 2},   // mid
    {1.0f, 2, 2, 4},   // high
}};

fs::path DefaultDataPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return fs::path(xdg) / "nightward";  // relative values are invalid by the XDG rules
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return fs::path(home) / ".local" / "share" / "nightward";
    // No HOME: the account's home folder, then the working folder, then the temporary folder.
    if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_dir && account->pw_dir[0] == '/')
        return fs::path(account->pw_dir) / ".local" / "share" / "nightward";
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    if (!ec) return here / "nightward-data";
    const fs::path temp = fs::temp_directory_path(ec);
    // The user id in the name keeps accounts that share one temporary folder apart.
    const fs::path fallback = (ec ? fs::path("/tmp") : temp) / ("nightward-data-" + std::to_string(::getuid()));
    Log("Application: no HOME and no working folder; keeping data in " + fallback.string());
    return fallback;
}

// Collects browsers that have finished, so none stays a zombie process.
void ReapBrowsers() {
    auto& browsers = S().browsers;
    // WNOHANG keeps this from blocking: 0 means the browser still runs, so its entry stays. Any
    // other result, an error included, drops the entry, as there is nothing more to wait for.
    for (auto it = browsers.begin(); it != browsers.end();) {
        // Starting at 0 matters when waitpid fails for an entry whose pid is itself -1: the test
        // below then reads a clean exit and logs nothing.
        int status = 0;
        const pid_t done = ::waitpid(it->first, &status, WNOHANG);
        if (done == 0) {
            ++it;
            continue;
        }
        if (done == it->first && WIFEXITED(status) && WEXITSTATUS(status) != 0)
            Log("OpenURL: xdg-open failed (exit status " + std::to_string(WEXITSTATUS(status)) + ") for " + it->second);
        it = browsers.erase(it);
    }
}

// True means only that the process started. If xdg-open fails later, the next ReapBrowsers call
// that finds it finished logs that.
bool LaunchBrowser(const std::string& url) {
    ReapBrowsers();
    // argv, not a command line: the address reaches xdg-open as one argument, whatever it holds.
    std::string program = "xdg-open";
    // argv needs writable characters, hence local copies; they have to live until the spawn call
    // returns.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The spawn call returns its error number instead of setting errno, so strerror takes that
    // result.
    const int error = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        Log("OpenURL: cannot start xdg-open: " + std::string(std::strerror(error)));
        return false;
    }
    S().browsers.emplace_back(pid, url);
    return true;
}

}  // namespace

const char* RuntimePlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::Linux: return "Linux";
        case RuntimePlatform::Windows: return "Windows";
        case RuntimePlatform::MacOS: return "MacOS";
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::IPhone: return "IPhone";
    }
    // Reached only by a value outside the enumeration. With no default case, a compiler can warn
    // when a new platform lacks a name.
    return "Unknown";
}

fs::path Application::PersistentDataPath() {
    if (!S().dataPath) S().dataPath = DefaultDataPath();
    return *S().dataPath;
}

void Application::SetPersistentDataPath(const fs::path& path) {
    std::error_code ec;
    // An empty path goes back to the default, worked out afresh from the environment. If no
    // absolute form can be made, the path is kept as given.
    S().dataPath = path.empty() ? DefaultDataPath() : fs::absolute(path, ec);
    if (ec) S().dataPath = path;
}

fs::path Application::ContentPath() {
    if (!S().contentPath) S().contentPath = fs::path(NW_CONTENT_DIR);
    return *S().contentPath;
}

// Unlike the data path, an empty path is stored as it is and does not bring back the default.
void Application::SetContentPath(const fs::path& path) { S().contentPath = path; }

void Application::Quit() {
    if (S().quitting) return;
    // Set before the callbacks run, so one that calls Quit again returns at once instead of
    // recursing, and IsQuitting is already true inside them.
    S().quitting = true;
    // A copy: a callback may add or remove callbacks.
    const std::vector<Callback> callbacks = S().callbacks;
    for (const Callback& callback : callbacks)
        if (callback.quit) callback.quit();
    ReapBrowsers();
}

bool Application::IsQuitting() { return S().quitting; }

Application::CallbackId Application::AddQuitCallback(std::function<void()> callback) {
    const CallbackId id = S().nextId++;
    S().callbacks.push_back({id, std::move(callback), {}});
    return id;
}

Application::CallbackId Application::AddPauseCallback(std::function<void(bool)> callback) {
    const CallbackId id = S().nextId++;
    S().callbacks.push_back({id, {}, std::move(callback)});
    return id;
}

// An unknown id does nothing. Removing a callback during a Quit or SetFocus pass does not stop it
// running in that pass, which works on a copy.
void Application::RemoveCallback(CallbackId id) {
    auto& callbacks = S().callbacks;
    callbacks.erase(std::remove_if(callbacks.begin(), callbacks.end(), [id](const Callback& c) { return c.id == id; }),
                    callbacks.end());
}

void Application::SetFocus(bool focused) {
    if (S().focused == focused) return;
    S().focused = focused;
    // A copy for the same reason as in Quit: changing the list while looping over it would
    // invalidate the iterators.
    const std::vector<Callback> callbacks = S().callbacks;
    for (const Callback& callback : callbacks)
        if (callback.pause) callback.pause(!focused);
}

bool Application::IsPaused() { return !S().focused; }

RuntimePlatform Application::Platform() { return S().platform; }

void Application::SetPlatform(RuntimePlatform platform) { S().platform = platform; }

// The environment is read once and the answer kept, so later changes to the variable have no
// effect. An earlier SetDevelopmentRun wins, and only the exact value "1" turns it on.
bool Application::IsDevelopmentRun() {
    if (!S().developmentRun) {
        const char* value = std::getenv("NIGHTWARD_DEV");
        S().developmentRun = value && std::string_view(value) == "1";
    }
    return *S().developmentRun;
}

void Application::SetDevelopmentRun(bool on) { S().developmentRun = on; }

bool Application::IsOpenableUrl(std::string_view url) {
    constexpr std::size_t kMaxUrl = 2048;
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    std::size_t hostStart = 0;
    if (startsWith("https://"))
        hostStart = 8;
    else if (startsWith("http://"))
        hostStart = 7;
    else
        return false;
    if (url.size() <= hostStart || url.size() > kMaxUrl) return false;
    const char first = url[hostStart];
    if (first == '/' || first == '?' || first == '#') return false;  // no host
    // Visible ASCII only: spaces, controls and raw non-ASCII have no business in a setting's address.
    return std::all_of(url.begin(), url.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

bool Application::OpenURL(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        std::string shown;
        // Refused text can hold anything, so control and non-ASCII bytes become '?' and the length
        // is cut; a line break in it cannot split the log line.
        for (char c : url.substr(0, 120)) shown += (c > 0x1f && c < 0x7f) ? c : '?';
        Log("OpenURL: refused \"" + shown + "\": only http and https addresses open");
        return false;
    }
    const std::string address(url);
    // Comes before the environment check, so an installed launcher is called even when
    // NW_NO_BROWSER is set.
    if (S().urlLauncher) {
        const bool ok = S().urlLauncher(address);
        if (!ok) Log("OpenURL: could not open " + address);
        return ok;
    }
    // Runs that no one watches start no program: they say what would have opened.
    if (const char* off = std::getenv("NW_NO_BROWSER"); off && *off && std::string_view(off) != "0") {
        // Counts as success for the caller. An unset or empty variable, or "0", leaves the browser
        // on.
        Log("OpenURL: would open " + address + " (no browser in this run)");
        return true;
    }
    return LaunchBrowser(address);
}

void Application::SetUrlLauncher(std::function<bool(const std::string&)> launcher) {
    S().urlLauncher = std::move(launcher);
}

// The reference points into the shared state, so a later SetAddresses or Reset changes what its
// holder sees.
const WebAddresses& Application::Addresses() { return S().addresses; }

void Application::SetAddresses(const WebAddresses& addresses) { S().addresses = addresses; }

int Application::QualityLevel() { return S().qualityLevel; }

void Application::SetQualityLevel(int level, bool applyExpensiveChanges) {
    // With three levels, 7 becomes 2 and -1 becomes 0; the clamped value is also what makes the
    // table index below valid.
    const int clamped = std::clamp(level, 0, kQualityLevels - 1);
    if (clamped != level)
        Log("Quality level " + std::to_string(level) + " is outside 0 to " + std::to_string(kQualityLevels - 1) +
            "; using " + std::to_string(clamped));
    S().qualityLevel = clamped;
    // The listener is called even when the level is unchanged, so a caller can repeat a level to
    // have the expensive changes applied.
    if (S().qualityListener) S().qualityListener->ApplyQuality(clamped, kProfiles[static_cast<std::size_t>(clamped)], applyExpensiveChanges);
}

const QualityProfile& Application::QualityProfileOf(int level) {
    return kProfiles[static_cast<std::size_t>(std::clamp(level, 0, kQualityLevels - 1))];
}

void Application::SetQualityListener(QualityListener* listener) {
    S().qualityListener = listener;
    if (listener) listener->ApplyQuality(S().qualityLevel, QualityProfileOf(S().qualityLevel), true);
}

int Application::TargetFrameRate() { return S().targetFrameRate; }

void Application::SetTargetFrameRate(int framesPerSecond) {
    // Zero and negative rates all become -1, and higher ones stop at 1000: 60 stays 60, 5000
    // becomes 1000.
    S().targetFrameRate = framesPerSecond > 0 ? std::min(framesPerSecond, 1000) : -1;
}

// Drops callbacks and the listener without calling them. Ids start at 1 again, so an id kept from
// before may match a newer callback.
void Application::Reset() {
    ReapBrowsers();
    // Browsers still running are carried over; losing their pids would leave them unreaped once
    // they finish.
    auto browsers = std::move(S().browsers);
    S() = State{};
    S().browsers = std::move(browsers);
}

}  // namespace nw
