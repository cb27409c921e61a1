// The random-input soak: the same seed plays the same game, the level's rules
// hold, and the walkthrough then plays on from where the random play left off.
#include <gtest/gtest.h>

#include <fstream>

#include "support/RunDirTest.h"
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

class MonkeyMenus : public RunDirTest<> {
protected:
    MonkeyMenus() : RunDirTest("nightward_monkey_menus") {}
    std::string Walkthrough(const std::string& level) const {
        return " --walkthrough " + std::string(NW_SOURCE_TESTS_DIR) + "/../content/walkthroughs/" + level + ".txt";
    }
};

TEST_F(MonkeyMenus, APanelTheRandomTapsOpenedIsClosedBeforeTheWalkthroughPlaysOn) {
    // The pause menu and its options panel, opened near the end of the random play, hold the
    // clock: the monkey backs out of both as a player would, and the walkthrough completes.
    const auto script = dir / "menu.txt";
    std::ofstream(script) << "10.0 key Escape down\n10.1 key Escape up\n10.5 touch 5 0.5 0.472 down\n"
                             "10.6 touch 5 0.5 0.472 up\n";
    std::string out;
    EXPECT_EQ(RunGame("--headless --scene Level_1 --scheme touch --monkey 2 --seed 2 --seconds 11 --input-script " +
                          script.string() + Walkthrough("Level_1") + Data(),
                      out, "NW_UI_TRACE=1"),
              0)
        << out;
    EXPECT_LT(out.find("UiButton: Options clicked"), out.find("every check held")) << out;
    EXPECT_EQ(out.find("holds the game"), std::string::npos) << out;
    EXPECT_NE(out.find("Walkthrough complete"), std::string::npos) << out;
}

TEST_F(MonkeyMenus, ADeathInPhonePlayIsReportedAsTheLevelLost) {
    // The phone shows its death menu rather than the death scene (a random tap may open one of its
    // panels). Game time stands still there, and the report says why rather than calling it stuck.
    std::string out;
    EXPECT_EQ(RunGame("--headless --scene Level_7 --scheme touch --monkey 1 --seed 1 --seconds 60" + Data(), out), 0)
        << out;
    EXPECT_NE(out.find("every check held; Level_7 at stage 25; the "), std::string::npos) << out;
    EXPECT_NE(out.find("death menu holds the game: the level is lost"), std::string::npos) << out;
}

TEST_F(MonkeyMenus, Level5PlaysOnAfterTheRandomPlayLeftTheLiftAndTheGateSlammed) {
    // The walkthrough's first check is the lift gate standing open on arrival; the random play walked out,
    // the gate slammed and the story went on, so the check is passed over rather than failing the run.
    std::string out;
    EXPECT_EQ(RunGame("--headless --scene Level_5 --scheme developer --monkey 1 --seed 1 --seconds 60" +
                          Walkthrough("Level_5") + Data(),
                      out),
              0)
        << out;
    EXPECT_NE(out.find("passed over: the story is at stage 19 or later"), std::string::npos) << out;
    EXPECT_NE(out.find("Walkthrough complete"), std::string::npos) << out;
}

}  // namespace
}  // namespace nw::test
