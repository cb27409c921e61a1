#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunGame.h"

namespace nw::test {
namespace {

// The walkthrough bot plays the first two levels as one game: the night train,
// the level change of stage 4, the ward, in every scheme the phone offers.
class StoryChainTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::string name = GetParam();
        for (char& c : name)
            if (c == '-') c = '_';
        dir = std::filesystem::path(::testing::TempDir()) / ("nightward_chain_" + name);
        std::filesystem::remove_all(dir);
    }
    std::string Data() const { return " --data-dir " + (dir / "data").string(); }
    // The scene the run ended in, from its report line "SCENE: N frames, ...".
    static std::string EndScene(const std::string& out) {
        const auto at = out.rfind(" frames, ");
        if (at == std::string::npos) return "";
        const auto line = out.rfind('\n', at);
        const std::string report = out.substr(line == std::string::npos ? 0 : line + 1, at - (line == std::string::npos ? 0 : line + 1));
        return report.substr(0, report.find(':'));
    }
    std::filesystem::path dir;
    std::string out;
};

TEST_P(StoryChainTest, LevelOneGoesOnIntoLevelTwoThroughEveryStage) {
    const std::string scheme = GetParam();
    // Developer play has no save slot: it starts the scene itself.
    const bool game = scheme != "developer";
    const std::string start = game ? "--new-game 1 --scheme " + scheme : "--scene Level_1 --scheme developer";
    ASSERT_EQ(RunGame("--headless " + start + " --autoplay" + Data(), out), 0) << out;
    EXPECT_NE(out.find("Walkthrough Level_1.txt done: "), std::string::npos) << out;
    EXPECT_NE(out.find("Walkthrough continues in Level_2"), std::string::npos) << out;
    EXPECT_NE(out.find("Walkthrough Level_2.txt done: "), std::string::npos) << out;
    EXPECT_NE(out.find("Walkthrough complete: "), std::string::npos) << out;
    std::size_t at = 0;
    for (int stage = 1; stage <= 10; ++stage) {
        const auto next = out.find("Go To Stage " + std::to_string(stage) + "\n", at);
        ASSERT_NE(next, std::string::npos) << "stage " << stage << " missing or out of order\n" << out;
        at = next;
    }
    if (!game) return;
    // Each level's opening stage saved: continuing picks the game up where the run left it.
    const std::string reached = EndScene(out);
    ASSERT_FALSE(reached.empty()) << out;
    ASSERT_EQ(RunGame("--headless --continue 1 --scheme " + scheme + " --frames 5" + Data(), out), 0) << out;
    EXPECT_EQ(EndScene(out), reached) << out;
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
