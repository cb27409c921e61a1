// The random-input soak: the same seed plays the same game, the level's rules
// hold, and the walkthrough then plays on from where the random play left off.
#include <gtest/gtest.h>

#include "support/RunGame.h"

namespace nw::test {
namespace {

std::string After(const std::string& out, const std::string& key) {
    const std::size_t at = out.find(key);
    return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

TEST(Monkey, ASeedPlaysTheSameRandomGameAndTheRulesHold) {
    std::string first, second;
    const std::string args = "--headless --scene Level_1 --scheme touch --monkey 7 --seed 7 --seconds 20 --print tag:Playr/transform.position";
    ASSERT_EQ(RunGame(args, first), 0) << first;
    ASSERT_EQ(RunGame(args, second), 0) << second;
    EXPECT_NE(first.find("Monkey: seed 7, 1200 frames of random input, every check held"), std::string::npos) << first;
    EXPECT_EQ(After(first, "tag:Playr/transform.position = "), After(second, "tag:Playr/transform.position = "));
    EXPECT_NE(After(first, "tag:Playr/transform.position = "), "tag:Playr/transform.position = (0.00, 0.00, 0.00)");
}

TEST(Monkey, TheWalkthroughPlaysOnFromWhereTheRandomPlayStopped) {
    std::string out;
    EXPECT_EQ(RunGame("--headless --scene Level_1 --scheme developer --monkey 3 --seed 3 --seconds 15 --walkthrough " +
                          std::string(NW_SOURCE_TESTS_DIR) + "/../content/walkthroughs/Level_1.txt",
                      out),
              0)
        << out;
    EXPECT_LT(out.find("every check held"), out.find("Walkthrough complete")) << out;
    std::string refused;
    EXPECT_EQ(RunGame("--scene Level_1 --monkey 3", refused), 2) << refused;
    EXPECT_NE(refused.find("--monkey plays headless"), std::string::npos) << refused;
}

}  // namespace
}  // namespace nw::test
