// Mouse look in a real window: the game runs under Xvfb and xdotool moves the
// X pointer, as a player's mouse would. In developer and viewer play the
// pointer is captured and the motion turns the view; in touch play the mouse
// stands in for a finger and moving it (no button) turns nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "support/RunGame.h"

namespace nw::test {
namespace {

bool Have(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

struct LookCase {
    const char* name;
    const char* args;  // how the game is started
    bool turns;        // mouse motion must turn the view
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class MouseLookTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(MouseLookTest, RealMouseMotionTurnsTheViewOnlyWhereTheSchemeLooksWithTheMouse) {
    if (!Have("xvfb-run") || !Have("xdotool"))
        GTEST_SKIP() << "needs xvfb-run and xdotool (scripts/setup.sh installs both)";
    const LookCase& c = GetParam();
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("nightward_look_" + std::string(c.name));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path script = dir / "look.sh";
    // The motion starts once the scene has loaded (the level logs its first
    // stage) and the pointer has had a moment to be captured, however slow this
    // machine is today; then the game is asked to quit, as closing its window does.
    // 40 steps of (8, 4) pixels keep the pointer on the 1280x720 screen.
    const std::string log = (dir / "game.log").string();
    std::ofstream(script) << "#!/bin/sh\n"
                          << "unset SDL_VIDEODRIVER\n"
                          << GamePath() << " " << c.args << " --data-dir " << dir.string()
                          << " --dev --seconds 60 --print 'tag:MainCamera/transform.rotation' >" << log << " 2>&1 &\n"
                          << "game=$!\n"
                          << "timeout 30 xdotool search --sync --name Nightward >/dev/null || { kill $game; exit 9; }\n"
                          << "for i in $(seq 1 240); do grep -q 'Go To Stage 1' " << log << " && break; sleep 0.25; done\n"
                          << "sleep 1.5\n"
                          << "for i in $(seq 1 40); do xdotool mousemove_relative -- 8 4; sleep 0.1; done\n"
                          << "sleep 0.5\n"
                          << "kill $game\n"
                          << "wait $game\n"
                          << "cat " << log << "\n";
    std::string out;
    const int code =
        RunCommand("ALSOFT_DRIVERS=null timeout 90 xvfb-run -a -s '-screen 0 1280x720x24' sh " + script.string(), out);
    ASSERT_EQ(code, 0) << out;

    const std::string key = "tag:MainCamera/transform.rotation = (";
    const auto at = out.find(key);
    ASSERT_NE(at, std::string::npos) << out;
    float pitch = 0, yaw = 0, roll = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + at + key.size(), "%f, %f, %f", &pitch, &yaw, &roll), 3) << out;
    if (c.turns) {
        // Right and down: yaw right, pitch down (0.15 degrees per pixel, so at most 48 and 24).
        EXPECT_GT(yaw, 3.0f) << out;
        EXPECT_LE(yaw, 48.5f) << out;
        EXPECT_GT(pitch, 1.5f) << out;
        EXPECT_LE(pitch, 24.5f) << out;
    } else {
        EXPECT_EQ(yaw, 0.0f) << out;
        EXPECT_EQ(pitch, 0.0f) << out;
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, MouseLookTest,
                         ::testing::Values(LookCase{"developer", "--scene Level_1", true},
                                           LookCase{"viewer", "--new-game 1 --scheme viewer", true},
                                           LookCase{"touch", "--new-game 1 --scheme touch", false}),
                         [](const ::testing::TestParamInfo<LookCase>& each) { return std::string(each.param.name); });

}  // namespace
}  // namespace nw::test
