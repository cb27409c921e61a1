#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunGame.h"
#include "support/RunDirTest.h"

namespace nw::test {
namespace {

// The walkthrough bot plays the whole story as one game, from a new game to the ending, in every scheme
// the phone offers; and a second game that dies in Level_5 and retries from its save.
class StoryChainTest : public RunDirTest<::testing::TestWithParam<const char*>> {
protected:
    StoryChainTest() : RunDirTest("nightward_chain") {}
    // Developer play has no save slot: it starts the scene itself. The headset's game begins in its
    // menu room, where the bot picks slot 1 and plays the controls tutorial first.
    std::string Start() const {
        const std::string scheme = GetParam();
        if (scheme == "developer") return "--scene Level_1 --scheme developer";
        if (scheme == "headset") return "--scene Oculus_MainMenu --scheme headset";
        return "--new-game 1 --scheme " + scheme;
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
    std::string out;
};

TEST_P(StoryChainTest, ANewGameIsPlayedThroughEveryLevelToTheEnding) {
    const std::string scheme = GetParam();
    ASSERT_EQ(RunGame("--headless " + Start() + " --autoplay" + Data(), out), 0) << out;
    for (int level = 1; level <= 7; ++level) {
        const std::string name = "Level_" + std::to_string(level);
        // The headset's menu walkthrough goes on into Level_1 itself.
        const std::string file = level == 1 && scheme == "headset" ? "Oculus_MainMenu" : name;
        EXPECT_NE(out.find("Walkthrough " + file + ".txt done: "), std::string::npos) << name << "\n" << out;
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
    // Developer play keeps no save to retry from: it ends as the player dies. Touch play dies into the
    // death menu over the level, the rest load the death screen; both retry from Level_5's save.
    const bool developer = scheme == "developer";
    const std::string start = scheme == "headset" ? "--new-game 1 --scheme headset" : Start();
    const std::string file = Walkthrough(developer ? "Level_5Death" : "Level_5Retry");
    ASSERT_EQ(RunGame("--headless " + start + " --walkthrough " + file + Data(), out), 0) << out;
    EXPECT_NE(out.find("Go To Stage 18"), std::string::npos) << out;
    EXPECT_EQ(out.find("Walkthrough continues"), std::string::npos) << out;
    EXPECT_EQ(EndScene(out), "Level_5") << out;
    if (developer) return;
    // The saved Level_5 loads again and its opening stage plays again, with the saved health and rounds
    // (the walkthrough's last goals check them).
    const auto death = out.find("Player.alive false");
    ASSERT_NE(death, std::string::npos) << out;
    if (scheme != "touch") {
        EXPECT_NE(out.find("Go To Stage 101", death), std::string::npos) << out;
    }
    EXPECT_NE(out.find("Go To Stage 18", death), std::string::npos) << out;
    EXPECT_NE(out.find("Gun._AmmoBackup 10 except developer) met"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Schemes, StoryChainTest,
                         ::testing::Values("developer", "touch", "viewer", "viewer-tap", "viewer-gamepad", "headset"),
                         [](const auto& p) {
                             std::string name = p.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace nw::test
