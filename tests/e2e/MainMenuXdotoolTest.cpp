// The menu with real X input: the game starts with no arguments under Xvfb,
// xdotool clicks New Game, an empty slot and standard play, as a player's mouse
// would, and the first level starts and saves into that slot. A first start
// answers the consent dialogue first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunGame.h"

namespace nw::test {
namespace {

bool Have(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(MainMenuXdotoolTest, AgreeingThenClickingNewGameASlotAndStandardPlayStartsLevelOneAndSavesTheSlot) {
    if (!Have("xvfb-run") || !Have("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool (scripts/setup.sh installs both)";
#if defined(__SANITIZE_ADDRESS__)
    // Real clicks are timed in real seconds; the sanitized build draws a dozen frames a second on a busy
    // machine, too few for them. The other builds play it.
    GTEST_SKIP() << "real-time X input against the sanitized build's frame rate";
#endif
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "nightward_menu_xdotool";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path script = dir / "menu.sh";
    // Buttons sit in canvas pixels from the middle of the 1280x720 window (one
    // canvas pixel is one window pixel at that size): first the consent dialogue's
    // Agree (150 left, 70 below the middle), then New Game 120 above the
    // middle, slot 1 150 above, Standard 90 above. Each click holds the button long enough for a
    // slow frame to see it down and up. The menu is there once the settings
    // object has logged its path; the level has started once the slot is saved,
    // and a terminate signal then ends the game as closing its window would (the
    // back key opens the pause menu in play).
    const std::string log = (dir / "game.log").string();
    std::ofstream(script) << "#!/bin/sh\n"
                          << "unset SDL_VIDEODRIVER\n"
                          << GamePath() << " --data-dir " << dir.string() << " --seconds 80 >" << log << " 2>&1 &\n"
                          << "game=$!\n"
                          << "wid=$(timeout 30 xdotool search --sync --name Nightward | head -n 1) || { kill $game; exit 9; }\n"
                          << "for i in $(seq 1 120); do grep -q '^Path : ' " << log << " && break; sleep 0.25; done\n"
                          << "sleep 1.5\n"
                          << "eval $(xdotool getwindowgeometry --shell $wid)\n"
                          << "click() {\n"
                          << "  x=$(( WIDTH / 2 + $1 * HEIGHT / 720 )); y=$(( HEIGHT / 2 - $2 * HEIGHT / 720 ))\n"
                          << "  xdotool mousemove --window $wid $x $y; sleep 0.5\n"
                          << "  xdotool mousedown 1; sleep 0.6; xdotool mouseup 1; sleep 1.2\n"
                          << "}\n"
                          << "click -150 -70\n"
                          // The first frames may stall (shaders, the first scene): a click lost there is given again.
                          << "for i in $(seq 1 40); do [ -s " << (dir / "ad-consent").string() << " ] && break; sleep 0.25; done\n"
                          << "[ -s " << (dir / "ad-consent").string() << " ] || click -150 -70\n"
                          << "click 0 120\n"
                          << "click 0 150\n"
                          << "click 0 90\n"
                          << "for i in $(seq 1 120); do " << GamePath() << " saves list --data-dir " << dir.string()
                          << " 2>/dev/null | grep -q 'Savegame_1/SaveGame' && break; sleep 0.25; done\n"
                          << "sleep 1\n"
                          << "kill $game\n"
                          << "wait $game\n"
                          << "cat " << log << "\n";
    std::string out;
    const int code = RunCommand("ALSOFT_DRIVERS=null timeout 120 xvfb-run -a -s '-screen 0 1280x720x24' sh " + script.string(), out);
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("Level_1: "), std::string::npos) << "the run did not end in Level_1:\n" << out;

    std::string saves;
    ASSERT_EQ(RunGame("saves list --data-dir " + dir.string(), saves), 0) << saves;
    EXPECT_NE(saves.find("Savegame_1/SaveGame"), std::string::npos) << saves;
    EXPECT_NE(saves.find("Savegame_1/Player"), std::string::npos) << saves;
    EXPECT_EQ(saves.find("Savegame_2/"), std::string::npos) << saves;
    std::string consent;
    std::ifstream(dir / "ad-consent") >> consent;
    EXPECT_EQ(consent, "1") << "the consent dialogue's answer is kept";
}

}  // namespace
}  // namespace nw::test
