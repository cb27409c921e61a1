/*
 * Covers the process-wide services of the game: data folder, quit and focus callbacks, opening
 * links, quality level and frame rate. The state is static, so the fixture resets it before and
 * after each test, and where a setting comes from the environment the test sets the variable first
 * and calls Reset afterwards. Link tests either put in a launcher function of their own or place a
 * small xdg-open script first on PATH, so that no real browser starts. Quality changes are
 * observed through a listener that records what it is given.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/Application.h"

namespace nw {
namespace {

namespace fs = std::filesystem;

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { Application::Reset(); }
    void TearDown() override { Application::Reset(); }
};

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // A null value removes the variable for the scope. The old value is copied into a string
    // first, because the pointer from getenv may no longer be valid after setenv.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Puts back the former state, including "not set". Nested scopes unwind in reverse order, so
    // each one restores what it found.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    // Empty means the variable did not exist, which is different from existing with an empty
    // value.
    std::optional<std::string> old_;
};

TEST_F(ApplicationTest, DataPathFollowsXdgThenHomeThenTheFlag) {
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/tmp/xdg-data");
        // Makes the path be worked out again, now with the variable in place.
        Application::Reset();
        EXPECT_EQ(Application::PersistentDataPath(), fs::path("/tmp/xdg-data/nightward"));
    }
    {
        // A relative XDG value is invalid and ignored.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/dir");
        ScopedEnv home("HOME", "/home/player");
        Application::Reset();
        EXPECT_EQ(Application::PersistentDataPath(), fs::path("/home/player/.local/share/nightward"));
        // A path set by hand is taken as it is, with no "nightward" folder added as in the two
        // cases above.
        Application::SetPersistentDataPath("/srv/nightward-data");
        EXPECT_EQ(Application::PersistentDataPath(), fs::path("/srv/nightward-data"));
    }
}

TEST_F(ApplicationTest, QuitRunsEveryCallbackOnceInOrder) {
    std::vector<std::string> calls;
    Application::AddQuitCallback([&] { calls.push_back("settings"); });
    const auto removed = Application::AddQuitCallback([&] { calls.push_back("removed"); });
    // Quits again from inside a callback. Without a guard this would start the list over and call
    // this same function without end.
    Application::AddQuitCallback([&] {
        calls.push_back("last");
        Application::Quit();  // re-entry does nothing
    });
    // Removing the middle callback must leave the other two in the order they were added.
    Application::RemoveCallback(removed);
    EXPECT_FALSE(Application::IsQuitting());
    Application::Quit();
    Application::Quit();
    EXPECT_TRUE(Application::IsQuitting());
    EXPECT_EQ(calls, (std::vector<std::string>{"settings", "last"}));
}

// Of the four calls only two change anything: the first and third repeat the state already held,
// so the callback sees true once and then false once.
TEST_F(ApplicationTest, FocusLossPausesAndFocusReturnResumesOnlyOnChange) {
    std::vector<bool> paused;
    Application::AddPauseCallback([&](bool p) { paused.push_back(p); });
    Application::SetFocus(true);  // already focused: nothing
    Application::SetFocus(false);
    EXPECT_TRUE(Application::IsPaused());
    Application::SetFocus(false);
    Application::SetFocus(true);
    EXPECT_FALSE(Application::IsPaused());
    EXPECT_EQ(paused, (std::vector<bool>{true, false}));
}

TEST_F(ApplicationTest, DevelopmentRunComesFromTheEnvironmentOrTheSetter) {
    struct Case {
        const char* env;
        bool expected;
    };
    // Only the exact text "1" switches it on; "yes" does not. The null case runs with the variable
    // removed, so the result can't depend on the shell that started the test.
    for (const Case& c : {Case{nullptr, false}, Case{"0", false}, Case{"yes", false}, Case{"1", true}}) {
        ScopedEnv dev("NIGHTWARD_DEV", c.env);
        Application::Reset();
        EXPECT_EQ(Application::IsDevelopmentRun(), c.expected) << (c.env ? c.env : "unset");
    }
    Application::SetDevelopmentRun(true);
    EXPECT_TRUE(Application::IsDevelopmentRun());
}

TEST_F(ApplicationTest, OnlyHttpAndHttpsAddressesAreOpened) {
    std::vector<std::string> opened;
    // Stands in for the browser and records what gets past the check, so the list must match the
    // good addresses byte for byte.
    Application::SetUrlLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The scheme may be in capitals, and shell characters such as $(x) are allowed, since the
    // address is passed on unchanged.
    const std::vector<std::string> good = {"https://example.com/nightward/privacy", "http://example.com",
                                           "HTTPS://Example.com/a?b=c&d=$(x)"};
    // Refused here are other schemes, a missing host, spaces, line breaks, a leading dash that a
    // program could take for an option, bytes outside ASCII and an overlong address.
    const std::vector<std::string> bad = {"",
                                          "file:///etc/passwd",
                                          "javascript:alert(1)",
                                          "ftp://example.com",
                                          "https://",
                                          "https:///path",
                                          "https://exa mple.com",
                                          "https://example.com/\n--help",
                                          "-https://example.com",
                                          "mailto:someone@example.com",
                                          "https://caf\xc3\xa9.example",
                                          "https://example.com/" + std::string(3000, 'a')};
    for (const std::string& url : good) EXPECT_TRUE(Application::OpenURL(url)) << url;
    // Capturing starts after the good addresses, so the count below is one line for each refusal.
    LogCapture log;
    for (const std::string& url : bad) EXPECT_FALSE(Application::OpenURL(url)) << url;
    EXPECT_EQ(opened, good);
    EXPECT_EQ(log.Lines().size(), bad.size());
}

TEST_F(ApplicationTest, LauncherFailureIsLogged) {
    Application::SetUrlLauncher([](const std::string&) { return false; });
    LogCapture log;
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
    EXPECT_EQ(log.Lines().size(), 1u);
}

// The real launch: a stand-in xdg-open on PATH records its arguments. The
// address must arrive as one untouched argument, with no shell in between.
TEST_F(ApplicationTest, BrowserIsStartedWithoutAShell) {
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("nw_xdg_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path record = dir / "args.txt";
    const fs::path marker = dir / "injected";
    {
        // The inner scope closes the file, so the script is complete on disk before it is started.
        // It records the number of arguments and then the first one, each on its own line.
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record.string() << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    ScopedEnv path("PATH", (dir.string() + ":/usr/bin:/bin").c_str());

    // A shell would expand the $(...) and the backticks and end the command at the semicolon, so
    // the recorded argument would differ from the address.
    const std::string url = "https://example.com/?q=$(touch%20" + marker.string() + ")&a=`touch`;touch";
    ASSERT_TRUE(Application::OpenURL(url));
    // OpenURL returns without waiting for the script, so this polls for up to two seconds (200
    // times 10 ms).
    for (int i = 0; i < 200 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The redirection creates the file before printf fills it, so the file can exist while still
    // empty. The short pause lets the text arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(record);
    std::string count, argument;
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, url);
    EXPECT_FALSE(fs::exists(marker));
    fs::remove_all(dir);
}

// Test and headless runs start no program: the stand-in browser stays unrun and the log says what would open.
TEST_F(ApplicationTest, ARunWithoutABrowserOnlyLogsTheAddress) {
    const fs::path dir = fs::temp_directory_path() / ("nw_nobrowser_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path record = dir / "ran";
    {
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\ntouch '" << record.string() << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    ScopedEnv path("PATH", (dir.string() + ":/usr/bin:/bin").c_str());
    ScopedEnv off("NW_NO_BROWSER", "1");
    LogCapture log;
    // Counts as success for the caller although nothing is started.
    EXPECT_TRUE(Application::OpenURL("https://example.com/privacy"));
    // Gives a script started by mistake time to leave its file; without the wait the check could
    // pass too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(record));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "OpenURL: would open https://example.com/privacy (no browser in this run)");
    fs::remove_all(dir);
}

TEST_F(ApplicationTest, MissingBrowserIsLoggedNotFatal) {
    // No xdg-open can be found here, and the failed start must be known before OpenURL returns,
    // since it has to answer false.
    ScopedEnv path("PATH", "/nonexistent-nightward-dir");
    LogCapture log;
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("cannot start xdg-open"), std::string::npos) << log.Lines()[0];
}

// Copies the scale out of the profile at each call, so the record does not depend on the reference
// staying valid.
class RecordingQuality : public QualityListener {
public:
    struct Call {
        int level;
        float scale;
        bool expensive;
    };
    void ApplyQuality(int level, const QualityProfile& profile, bool expensive) override {
        calls.push_back({level, profile.resolutionScale, expensive});
    }
    std::vector<Call> calls;
};

TEST_F(ApplicationTest, QualityLevelsReachTheRendererClamped) {
    RecordingQuality renderer;
    Application::SetQualityLevel(1, false);
    Application::SetQualityListener(&renderer);  // gets the current level at once
    LogCapture log;
    Application::SetQualityLevel(0, true);
    Application::SetQualityLevel(7, true);
    Application::SetQualityLevel(-1, false);
    // Takes the listener off before the local renderer goes out of scope. The level set next must
    // not reach it, which keeps the count at four.
    Application::SetQualityListener(nullptr);
    Application::SetQualityLevel(2, true);  // nobody listening: just stored
    EXPECT_EQ(Application::QualityLevel(), 2);
    ASSERT_EQ(renderer.calls.size(), 4u);
    // The 1 comes from registering, 0 is passed on as it is, 7 is cut to the highest level 2, and
    // -1 is raised to 0. The first call reports expensive as true although level 1 was set with
    // false.
    const int levels[] = {1, 0, 2, 0};
    const bool expensive[] = {true, true, true, false};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(renderer.calls[i].level, levels[i]) << i;
        EXPECT_EQ(renderer.calls[i].expensive, expensive[i]) << i;
        EXPECT_EQ(renderer.calls[i].scale, Application::QualityProfileOf(levels[i]).resolutionScale);
    }
    EXPECT_EQ(log.Lines().size(), 2u);  // the two out-of-range levels
    EXPECT_LT(Application::QualityProfileOf(0).resolutionScale, Application::QualityProfileOf(2).resolutionScale);
}

TEST_F(ApplicationTest, TargetFrameRate) {
    EXPECT_EQ(Application::TargetFrameRate(), -1);
    Application::SetTargetFrameRate(72);
    EXPECT_EQ(Application::TargetFrameRate(), 72);
    // Zero is not kept as a rate: it reads back as -1, the same as before any rate was set.
    Application::SetTargetFrameRate(0);
    EXPECT_EQ(Application::TargetFrameRate(), -1);
}

TEST_F(ApplicationTest, PlatformAndAddressesAreSettings) {
    EXPECT_EQ(Application::Platform(), RuntimePlatform::Linux);
    Application::SetPlatform(RuntimePlatform::Android);
    EXPECT_STREQ(RuntimePlatformName(Application::Platform()), "Android");
    const WebAddresses& addresses = Application::Addresses();
    // Asks only whether each address would be accepted, so nothing is launched.
    for (const std::string* url : {&addresses.makerWebSite, &addresses.makerAndroidStore, &addresses.makerIPhoneStore,
                                   &addresses.makerTwitter, &addresses.makerFacebook, &addresses.privacyPolicy})
        EXPECT_TRUE(Application::IsOpenableUrl(*url)) << *url;
}

}  // namespace
}  // namespace nw
