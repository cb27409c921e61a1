#pragma once
// The application as the game sees it: where its data lives, quitting, pause
// on focus loss, the platform it runs on, the development-run flag, opening web
// addresses, quality levels and the target frame rate. One per process; the
// frame loop and the window layer drive it, game code reads it.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace nw {

enum class RuntimePlatform { Linux, Windows, MacOS, Android, IPhone };
const char* RuntimePlatformName(RuntimePlatform platform);

// What one quality level asks of the renderer.
struct QualityProfile {
    float resolutionScale = 1.0f;  // fraction of the window's pixels drawn, 0.5 to 1
    int fogDetail = 2;             // 0 plain distance fog, 1 height fog, 2 height fog with noise
    int shadowDetail = 2;          // 0 none, 1 flashlight only, 2 flashlight and lamps
    int antiAliasing = 4;          // samples; 0 off
};

// Implemented by the renderer. "Expensive" changes are the ones that rebuild
// render targets or reload shaders; without them only cheap settings follow.
class QualityListener {
public:
    virtual ~QualityListener() = default;
    virtual void ApplyQuality(int level, const QualityProfile& profile, bool applyExpensiveChanges) = 0;
};

// The web pages the menus and the consent dialogue open. Placeholders until
// the real pages exist.
struct WebAddresses {
    std::string makerWebSite = "https://example.com/nightward/";
    std::string makerAndroidStore = "https://example.com/nightward/store/android";
    std::string makerIPhoneStore = "https://example.com/nightward/store/iphone";
    std::string makerTwitter = "https://example.com/nightward/social/twitter";
    std::string makerFacebook = "https://example.com/nightward/social/facebook";
    std::string privacyPolicy = "https://example.com/nightward/privacy";
};

class Application {
public:
    using CallbackId = int;

    static constexpr int kQualityLevels = 3;  // 0 low, 1 mid, 2 high

    // $XDG_DATA_HOME/nightward, else ~/.local/share/nightward; --data-dir sets it.
    // Not created here: whoever writes into it creates it.
    static std::filesystem::path PersistentDataPath();
    static void SetPersistentDataPath(const std::filesystem::path& path);
    // The content folder (scenes, recipes); the build's content/ folder until set.
    static std::filesystem::path ContentPath();
    static void SetContentPath(const std::filesystem::path& path);

    // Runs every quit callback once, in the order added, then marks the
    // application as quitting; the frame loop stops at the end of the frame.
    static void Quit();
    static bool IsQuitting();
    static CallbackId AddQuitCallback(std::function<void()> callback);
    // Called with true when the application goes to the background (focus lost,
    // minimised) and false when it comes back; only on a change.
    static CallbackId AddPauseCallback(std::function<void(bool paused)> callback);
    static void RemoveCallback(CallbackId id);

    // The window layer reports focus here.
    static void SetFocus(bool focused);
    static bool IsPaused();

    static RuntimePlatform Platform();
    // Tests and a simulated phone build pretend to be another platform.
    static void SetPlatform(RuntimePlatform platform);

    // The development run plays the part of running inside the editor: quitting
    // skips saving the settings and adverts stay off. On when the environment
    // has NIGHTWARD_DEV=1 at start, or through SetDevelopmentRun (command line).
    static bool IsDevelopmentRun();
    static void SetDevelopmentRun(bool on);

    // Opens an http or https address in the system browser (xdg-open, started
    // without a shell). Anything else is refused; every failure is logged.
    // Headless runs, and any run with NW_NO_BROWSER=1 (the tests), only log
    // what would have opened.
    static bool OpenURL(std::string_view url);
    // Replaces the browser launch, for tests and headless runs; empty restores xdg-open.
    static void SetUrlLauncher(std::function<bool(const std::string& url)> launcher);
    static bool IsOpenableUrl(std::string_view url);

    static const WebAddresses& Addresses();
    static void SetAddresses(const WebAddresses& addresses);

    // Levels 0 to 2; others are clamped with a log line.
    static int QualityLevel();
    static void SetQualityLevel(int level, bool applyExpensiveChanges);
    static const QualityProfile& QualityProfileOf(int level);
    // The listener gets the current level at once (expensive changes applied), then every change.
    static void SetQualityListener(QualityListener* listener);

    // Frames per second the frame loop aims for; -1 leaves it to the display.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // Back to the state at start-up (tests).
    static void Reset();
};

}  // namespace nw
