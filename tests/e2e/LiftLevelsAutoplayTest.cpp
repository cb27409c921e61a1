// The lift levels played through by the walkthrough bot in every scheme the phone offers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunGame.h"

namespace nw::test {
namespace {

TEST(LiftLevelsAutoplay, Level5AndLevel6ArePlayedThroughInEveryPhoneScheme) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "nightward_autoplay_lift";
    // Cleared once, not per run: the ten runs below share one data folder, so each later run
    // starts with what the earlier ones left there.
    std::filesystem::remove_all(dir);
    struct Level {
        const char* scene;
        // The count is part of the text, so adding or removing a goal in a walkthrough means
        // changing it here. The text stops before the time taken, which may vary.
        const char* goals;
        const char* lastStage;
    };
    const Level levels[] = {{"Level_5", "Walkthrough complete: 75 goals in ", "Go To Stage 21"},
                            {"Level_6", "Walkthrough complete: 177 goals in ", "Go To Stage 24"}};
    std::string out;
    for (const Level& l : levels)
        for (const char* scheme : {"developer", "touch", "viewer", "viewer-tap", "viewer-gamepad"}) {
            const std::string run = std::string(l.scene) + " " + scheme;
            // The level's own walkthrough alone: a scene run would play on into the next level.
            const std::string walkthrough = std::string(NW_CONTENT_DIR) + "/walkthroughs/" + l.scene + ".txt";
            // EXPECT rather than ASSERT, so one failed scheme does not hide the results of the
            // others; run labels each failure.
            EXPECT_EQ(RunGame(std::string("--headless --scene ") + l.scene + " --walkthrough " + walkthrough + " --scheme " + scheme +
                                  " --print tag:Playr/Player.HP --data-dir " + (dir / "data").string(),
                              out),
                      0)
                << run << "\n" << out;
            EXPECT_NE(out.find(l.goals), std::string::npos) << run << "\n" << out;
            EXPECT_NE(out.find(l.lastStage), std::string::npos) << run << "\n" << out;
            EXPECT_NE(out.find("OnPlatform"), std::string::npos) << run;  // rode the lift
            // Needed for the next check, which looks for an absence and would pass if no HP were
            // printed at all. That search is for a prefix, so an HP printed as 0.5 would fail it
            // too.
            EXPECT_NE(out.find("tag:Playr/Player.HP = "), std::string::npos) << run;
            EXPECT_EQ(out.find("tag:Playr/Player.HP = 0"), std::string::npos) << run;  // survived the zombies
        }
}

TEST(LiftLevelsAutoplay, APlayerWhoWalksIntoTheBoilerHallWithoutFiringDies) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "nightward_autoplay_careless";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto file = dir / "careless.txt";
    // Starts at stage 22 and walks forward along z in three legs with no firing step. The last
    // line waits for the player's alive field to turn false.
    std::ofstream(file) << "stage 22\nwait 3\ngoto 0 0 2.5\ngoto 0 0 9.5\ngoto 0 0 16\n"
                           "field tag:Playr/Player.alive false limit 60\n";
    std::string out;
    // Success is inverted here: exit code 0 means the walkthrough met its last goal, the player's
    // death.
    ASSERT_EQ(RunGame("--headless --scene Level_6 --walkthrough " + file.string() + " --data-dir " + (dir / "data").string(), out), 0)
        << out;
    // Shows that the story moved on from stage 22, so the death did not come before the walk had
    // set it going.
    EXPECT_NE(out.find("Go To Stage 23"), std::string::npos) << out;
}

}  // namespace
}  // namespace nw::test
