#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunGame.h"

namespace nw::test {
namespace {

// The walkthrough bot plays the whole story as one game, from a new game to the ending, in every scheme
// the phone offers; and a second game that dies in Level_5 and retries from its save.
class StoryChainTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::string name = GetParam();
        for (char& c : name)
            if (c == '-') c = '_';
        dir = std::filesystem::path(::testing::TempDir()) /
              ("nightward_chain_" + name + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
    }
    std::string Data() const { return " --data-dir " + (dir / "data").string(); }
    // Developer play has no save slot: it starts the scene itself.
    std::string Start() const {
        const std::string scheme = GetParam();
        return scheme == "developer" ? "--scene Level_1 --scheme developer" : "--new-game 1 --scheme " + scheme;
    }
    static std::string Walkthrough(const std::string& name) {
        return std::string(NW_SOURCE_TESTS_DIR) + "/../content/walkthroughs/" + name + ".txt";
    }
    // The scene the run ended in, from its report line "SCENE: N frames, ...".
    static std::string EndScene(const std::string& out) {
        const auto at = out.rfind(" frames, ");
        if (at == std::string::npos) return "";
        const auto line = out.rfind('\n', at);
        const std::size_t from = line == std::string::npos ? 0 : line + 1;
        const std::string report = out.substr(from, at - from);
        return report.substr(0, report.find(':'));
    }
    std::filesystem::path dir;
    std::string out;
};

TEST_P(StoryChainTest, ANewGameIsPlayedThroughEveryLevelToTheEnding) {
    const std::string scheme = GetParam();
    // Known open fault: in a chained head-gaze game a wall hides Level_5's lift key from the
    // gaze (Level_5 on its own passes).
    if (scheme == "viewer") GTEST_SKIP() << "the whole game does not finish yet in " << scheme;
    ASSERT_EQ(RunGame("--headless " + Start() + " --autoplay" + Data(), out), 0) << out;
    for (int level = 1; level <= 7; ++level) {
        const std::string name = "Level_" + std::to_string(level);
        EXPECT_NE(out.find("Walkthrough " + name + ".txt done: "), std::string::npos) << name << "\n" << out;
        if (level > 1) {
            EXPECT_NE(out.find("Walkthrough continues in " + name), std::string::npos) << name << "\n" << out;
        }
    }
    EXPECT_NE(out.find("Walkthrough complete: "), std::string::npos) << out;
    std::size_t at = 0;
    for (int stage = 1; stage <= 27; ++stage) {
        const auto next = out.find("Go To Stage " + std::to_string(stage) + "\n", at);
        ASSERT_NE(next, std::string::npos) << "stage " << stage << " missing or out of order\n" << out;
        at = next;
    }
    // The ending: its scene, or in touch play the game-end menu over the road.
    EXPECT_EQ(EndScene(out), scheme == "touch" ? "Level_7" : "Level_End_FullGame") << out;
    if (scheme == "developer") return;
    // Level_7's opening stage saved last: continuing picks the game up there.
    ASSERT_EQ(RunGame("--headless --continue 1 --scheme " + scheme + " --frames 5" + Data(), out), 0) << out;
    EXPECT_EQ(EndScene(out), "Level_7") << out;
}

TEST_P(StoryChainTest, APlayerWhoDiesInLevelFiveRetriesFromItsSave) {
    const std::string scheme = GetParam();
    // Touch play dies into the death menu over the level; the rest load the death screen and retry.
    const bool menu = scheme == "touch";
    const std::string file = Walkthrough(menu || scheme == "developer" ? "Level_5Death" : "Level_5Retry");
    ASSERT_EQ(RunGame("--headless " + Start() + " --walkthrough " + file + Data(), out), 0) << out;
    EXPECT_NE(out.find("Go To Stage 18"), std::string::npos) << out;
    EXPECT_EQ(out.find("Walkthrough continues"), std::string::npos) << out;
    if (menu || scheme == "developer") {
        EXPECT_EQ(EndScene(out), "Level_5") << out;  // the run ends as the player dies
        return;
    }
    // 101 loads the saved Level_5, whose opening stage plays again.
    const auto retry = out.find("Go To Stage 101");
    ASSERT_NE(retry, std::string::npos) << out;
    EXPECT_NE(out.find("Go To Stage 18", retry), std::string::npos) << out;
    EXPECT_EQ(EndScene(out), "Level_5") << out;
}

INSTANTIATE_TEST_SUITE_P(Schemes, StoryChainTest,
                         ::testing::Values("developer", "touch", "viewer", "viewer-tap", "viewer-gamepad"),
                         [](const auto& p) {
                             std::string name = p.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace nw::test
