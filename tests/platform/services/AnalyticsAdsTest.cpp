/*
 * Exercises the event log and the simulated adverts, both reached through static functions whose
 * state outlives a single test. The fixtures therefore reset that state around each test and point
 * the files into a scratch folder of their own. The analytics tests write events and read the
 * resulting file back line by line, while the advert tests move time by hand through Update, so no
 * real waiting is involved. LogCapture is used to count warnings, since a lasting failure should
 * be reported once and not per event.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <functional>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"

namespace nw {
namespace {

namespace fs = std::filesystem;

// Owns a fresh temporary folder and deletes it with its contents at the end of its life. It can't
// be copied, because the first copy to go would delete the folder under the other.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "nw_services_XXXXXX").string();
        // mkdtemp writes the unique name over the six X's in place, so it needs the string's own
        // writable buffer.
        path_ = mkdtemp(pattern.data());
    }
    ~ScratchDir() {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

std::vector<std::string> Lines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The "data" folder is only named in SetUp, not created, so the first event has to create it.
// TearDown runs before the members are destroyed, so the log is closed before dir deletes the
// folder that holds it.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::Reset();
        Application::SetPersistentDataPath(dir.Path() / "data");
        Analytics::SetLogPath({});
        Analytics::Close();
        Analytics::SetEnabled(true);
    }
    void TearDown() override {
        Analytics::Close();
        Application::Reset();
    }
    ScratchDir dir;
};

TEST_F(AnalyticsTest, EventsAppendOneJsonLineEachInTheDataFolder) {
    Analytics::SetLogPath(Application::PersistentDataPath() / "analytics.jsonl");
    for (const char* name : {"Level_1", "Level_2", "Level_FullGameEnd"}) Analytics::CustomEvent(name);
    // The newline must be escaped inside the JSON string. Written raw, it would split this event
    // in two and give five lines instead of four.
    Analytics::CustomEvent("quote\" and \\ and \n");
    const std::vector<std::string> lines = Lines(dir.Path() / "data" / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    const std::vector<std::string> names = {"Level_1", "Level_2", "Level_FullGameEnd", "quote\" and \\ and \n"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto event = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(event.at("event"), names[i]);
        EXPECT_TRUE(std::regex_match(event.at("time").get<std::string>(), iso)) << lines[i];
    }
}

TEST_F(AnalyticsTest, DefaultsToTheApplicationDataFolderAndFollowsItsChange) {
    Analytics::CustomEvent("Level_1");
    // The new folder must count from the next event on, even though a log is already in use in the
    // old one. One line in each file shows that neither event went to the wrong place.
    Application::SetPersistentDataPath(dir.Path() / "other");
    Analytics::CustomEvent("Level_2");
    EXPECT_EQ(Lines(dir.Path() / "data" / "analytics.jsonl").size(), 1u);
    EXPECT_EQ(Lines(dir.Path() / "other" / "analytics.jsonl").size(), 1u);
}

TEST_F(AnalyticsTest, SwitchedOffWritesNothing) {
    Analytics::SetEnabled(false);
    Analytics::CustomEvent("Level_1");
    // Not even an empty file may appear while the log is off.
    EXPECT_FALSE(fs::exists(dir.Path() / "data" / "analytics.jsonl"));
    Analytics::SetEnabled(true);
    Analytics::CustomEvent("Level_2");
    EXPECT_EQ(Lines(dir.Path() / "data" / "analytics.jsonl").size(), 1u);
}

TEST_F(AnalyticsTest, UnwritableLogFailsQuietlyWithOneLine) {
    fs::create_directories(dir.Path() / "blocked");
    Analytics::SetLogPath(dir.Path() / "blocked");  // a folder: cannot be opened for writing
    LogCapture log;
    for (int i = 0; i < 5; ++i) Analytics::CustomEvent("Level_1");
    EXPECT_EQ(log.Lines().size(), 1u);
}

// What outside hands may put where the log goes: refused unread, one line, the game goes on.
TEST_F(AnalyticsTest, ALogThatIsNotARegularFileIsRefusedWithoutBlockingOrFollowing) {
    const fs::path data = dir.Path() / "data";
    const fs::path log = data / "analytics.jsonl";
    const fs::path outside = dir.Path() / "outside.txt";
    struct Case {
        const char* name;
        std::function<void()> plant;
    };
    // Opening a dangling link for writing would normally create its target, so that case is caught
    // by "nowhere" coming into being.
    const std::vector<Case> cases = {
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0); }},
        {"link to a file outside", [&] { std::ofstream(outside) << ""; fs::create_symlink(outside, log); }},
        {"dangling link", [&] { fs::create_symlink(dir.Path() / "nowhere", log); }},
    };
    for (const Case& c : cases) {
        // Deletes what the last case planted. A link is removed itself and not followed, so the
        // outside file needs its own removal.
        fs::remove_all(data);
        fs::remove(outside);
        fs::create_directories(data);
        c.plant();
        Analytics::SetLogPath({});  // tried anew
        LogCapture capture;
        Analytics::CustomEvent("Level_1");  // a FIFO would block here if opened for writing
        Analytics::CustomEvent("Level_2");
        EXPECT_EQ(capture.Lines().size(), 1u) << c.name;
        EXPECT_FALSE(fs::exists(dir.Path() / "nowhere")) << c.name;
        // Only the link case creates this file. It starts empty, so a size of 0 shows that nothing
        // was written through the link.
        if (fs::exists(outside)) {
            EXPECT_EQ(fs::file_size(outside), 0u) << c.name;
        }
    }
}

TEST_F(AnalyticsTest, ATornLastLineIsEndedAndAFullLogMovesAside) {
    const fs::path log = dir.Path() / "data" / "analytics.jsonl";
    fs::create_directories(log.parent_path());
    // The text stops inside a string and has no newline. The next event must first end this line,
    // or it would be glued to the broken one and be lost with it.
    std::ofstream(log) << R"({"time":"2027-01-01T00:00:00.000Z","event":"Lev)";  // torn by a full disk
    Analytics::CustomEvent("Level_2");
    std::vector<std::string> lines = Lines(log);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[1]).at("event"), "Level_2");

    Analytics::SetMaxBytes(400);
    // An event takes about 55 bytes, so forty make some 2200 and pass the limit of 400 several
    // times. That matters for the parse loop below: the torn line would fail it, so it must have
    // been pushed out of both files by then.
    for (int i = 0; i < 40; ++i) Analytics::CustomEvent("Level_" + std::to_string(i));
    // The limit is static and neither SetUp nor TearDown sets it, so it is put back here for the
    // tests that follow.
    Analytics::SetMaxBytes(Analytics::kDefaultMaxBytes);
    fs::path old = log;
    old += ".1";
    // The 64 bytes of slack leave room for one more line beyond the limit.
    EXPECT_LE(fs::file_size(log), 400u + 64u);
    EXPECT_LE(fs::file_size(old), 400u + 64u);
    for (const fs::path& file : {log, old})
        for (const std::string& line : Lines(file)) {
            EXPECT_NO_THROW(nlohmann::json::parse(line)) << line;
        }
    EXPECT_EQ(nlohmann::json::parse(Lines(log).back()).at("event"), "Level_39");
}

TEST_F(AnalyticsTest, InvalidUtf8NameDoesNotThrow) {
    // The bytes 0xff and 0xfe never occur in valid UTF-8, and the JSON library's dump throws on
    // such input unless told to replace or ignore it.
    Analytics::CustomEvent("bad \xff\xfe name");
    const std::vector<std::string> lines = Lines(dir.Path() / "data" / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NO_THROW(nlohmann::json::parse(lines[0]));
}

class AdMediationTest : public ::testing::Test {
protected:
    void SetUp() override {
        AdMediation::Reset();
        AdMediation::SetConsentFile(dir.Path() / "ad-consent");
        // A fixed seed makes random draws repeat from run to run.
        Random::Seed(7);
    }
    void TearDown() override { AdMediation::Reset(); }

    // Steps real time in 0.1 s frames.
    static void Advance(float seconds) {
        // The small tolerance keeps rounding in the summed t from adding a frame: Advance(0.3f)
        // makes exactly three steps. A duration between frames is rounded up, so 0.25 also takes
        // three.
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f) AdMediation::Update(0.1f);
    }

    ScratchDir dir;
};

TEST_F(AdMediationTest, InterstitialBecomesAvailableOnlyAfterInitialiseAndItsLatency) {
    // Equal bounds leave nothing to chance, so the wait is exactly one second.
    AdMediation::Configure({.availabilityLatencyMin = 1.0f, .availabilityLatencyMax = 1.0f});
    Advance(5);
    EXPECT_FALSE(AdMediation::IsInterstitialAvailable());  // not initialised
    AdMediation::Initialize();
    // The checks sit at 0.9 and 1.1 seconds, clear of the limit itself, where summed floats could
    // fall on either side. The five seconds before Initialize must not count.
    Advance(0.9f);
    EXPECT_FALSE(AdMediation::IsInterstitialAvailable());
    Advance(0.2f);
    EXPECT_TRUE(AdMediation::IsInterstitialAvailable());
}

TEST_F(AdMediationTest, NeverAvailableStaysUnavailable) {
    AdMediation::Configure({.neverAvailable = true});
    AdMediation::Initialize();
    Advance(60);
    EXPECT_FALSE(AdMediation::IsInterstitialAvailable());
    // A refused advert must not call back either, or the caller would take it for one that was
    // shown and closed.
    EXPECT_FALSE(AdMediation::ShowInterstitial([](const std::string&) { FAIL(); }));
    EXPECT_FALSE(AdMediation::IsShowing());
}

TEST_F(AdMediationTest, AdvertClosesAfterItsDurationWithTheAdvertiser) {
    AdMediation::Configure({.availabilityLatencyMin = 0.2f,
                            .availabilityLatencyMax = 0.2f,
                            .advertSeconds = 3.0f,
                            .advertisers = {"Lantern Co."}});
    AdMediation::Initialize();
    Advance(0.3f);
    std::vector<std::string> closed;
    ASSERT_TRUE(AdMediation::ShowInterstitial([&](const std::string& who) { closed.push_back(who); }));
    EXPECT_TRUE(AdMediation::IsShowing());
    EXPECT_FALSE(AdMediation::IsInterstitialAvailable());
    EXPECT_EQ(AdMediation::ShowingAdvertiser(), "Lantern Co.");
    // Stops at 2.9 of the 3 seconds, and the next step goes to 3.1, so the callback has to come
    // between the two.
    Advance(2.9f);
    EXPECT_TRUE(closed.empty());
    Advance(0.2f);
    EXPECT_EQ(closed, std::vector<std::string>{"Lantern Co."});
    EXPECT_FALSE(AdMediation::IsShowing());
    // The next one loads again.
    Advance(0.3f);
    EXPECT_TRUE(AdMediation::IsInterstitialAvailable());
}

TEST_F(AdMediationTest, CloseButtonEndsTheAdvertEarlyAndOnce) {
    AdMediation::Configure({.availabilityLatencyMin = 0, .availabilityLatencyMax = 0});
    AdMediation::Initialize();
    AdMediation::Update(0.01f);
    int calls = 0;
    ASSERT_TRUE(AdMediation::ShowInterstitial([&](const std::string&) { ++calls; }));
    // The second Close finds no advert, and the ten seconds after it would expose a timer still
    // running towards a second callback.
    AdMediation::Close();
    AdMediation::Close();
    Advance(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(AdMediationTest, BadFrameTimesDoNotAdvance) {
    AdMediation::Configure({.availabilityLatencyMin = 1, .availabilityLatencyMax = 1});
    AdMediation::Initialize();
    // Infinity would end any wait at once, and a NaN added to a timer would stay there and make
    // later comparisons false.
    for (float dt : {-5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        AdMediation::Update(dt);
    EXPECT_FALSE(AdMediation::IsInterstitialAvailable());
}

TEST_F(AdMediationTest, ConsentDecisionSurvivesARestart) {
    EXPECT_FALSE(AdMediation::HasConsentDecision());
    AdMediation::SetConsent(false);
    // Reset drops what is held in memory, so the answer below can only come from the file. A
    // refusal is a decision too and must not read as "not asked yet".
    AdMediation::Reset();  // a new run
    AdMediation::SetConsentFile(dir.Path() / "ad-consent");
    ASSERT_TRUE(AdMediation::HasConsentDecision());
    EXPECT_EQ(AdMediation::ConsentDecision(), false);
    AdMediation::SetConsent(true);
    AdMediation::Reset();
    AdMediation::SetConsentFile(dir.Path() / "ad-consent");
    EXPECT_EQ(AdMediation::ConsentDecision(), true);
}

TEST_F(AdMediationTest, DamagedConsentFileMeansAskAgain) {
    // SetUp has already named this file, so its contents must be read when the decision is asked
    // for.
    std::ofstream(dir.Path() / "ad-consent") << "maybe";
    LogCapture log;
    EXPECT_FALSE(AdMediation::HasConsentDecision());
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(AdMediationTest, DebugWriterGetsTheLinesAndDebugModeLogsSteps) {
    AdMediation::DebugText("kept");
    EXPECT_EQ(AdMediation::DebugLines(), std::vector<std::string>{"kept"});
    std::vector<std::string> onScreen;
    AdMediation::SetDebugWriter([&](std::string_view line) { onScreen.emplace_back(line); });
    AdMediation::DebugText("Interstitial closed from: X -> Resume Game ");
    // The new writer gets only lines sent after it was set; "kept" is not replayed.
    EXPECT_EQ(onScreen, std::vector<std::string>{"Interstitial closed from: X -> Resume Game "});

    LogCapture log;
    AdMediation::Initialize();
    EXPECT_TRUE(log.Lines().empty());  // quiet unless debugging
    AdMediation::Reset();
    AdMediation::SetDebug(true);
    AdMediation::Initialize();
    EXPECT_FALSE(log.Lines().empty());
}

}  // namespace
}  // namespace nw
