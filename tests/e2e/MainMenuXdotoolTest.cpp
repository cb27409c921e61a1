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
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "nightward_menu_xdotool";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path script = dir / "menu.sh";
    // Buttons sit in canvas pixels from the middle of a 720-pixel-high canvas
    // scaled to the window's height: New Game 120 above the middle, slot 1 150
    // above, Standard 90 above. Each click holds the button a moment, as a hand does.
    std::ofstream(script) << "#!/bin/sh\n"
                          << "unset SDL_VIDEODRIVER\n"
                          << GamePath() << " --data-dir " << dir.string() << " --seconds 20 &\n"
                          << "game=$!\n"
                          << "wid=$(timeout 30 xdotool search --sync --name Nightward | head -n 1) || { kill $game; exit 9; }\n"
                          << "sleep 2\n"
                          << "eval $(xdotool getwindowgeometry --shell $wid)\n"
                          << "click() {\n"
                          << "  y=$(( HEIGHT / 2 - $1 * HEIGHT / 720 ))\n"
                          << "  xdotool mousemove --window $wid $(( WIDTH / 2 )) $y; sleep 0.3\n"
                          << "  xdotool mousedown 1; sleep 0.15; xdotool mouseup 1; sleep 0.8\n"
                          << "}\n"
                          // First start: the consent dialogue asks before anything else; Agree
                          // sits 150 left of and 70 below the middle.
                          << "xdotool mousemove --window $wid $(( WIDTH / 2 - 150 * HEIGHT / 720 )) $(( HEIGHT / 2 + 70 * HEIGHT / 720 ))\n"
                          << "sleep 0.5; xdotool mousedown 1; sleep 0.5; xdotool mouseup 1; sleep 1.2\n"
                          << "click 120\n"
                          << "click 150\n"
                          << "click 90\n"
                          << "wait $game\n";
    std::string out;
    const int code = RunCommand("ALSOFT_DRIVERS=null timeout 90 xvfb-run -a -s '-screen 0 1280x720x24' sh " + script.string(), out);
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
