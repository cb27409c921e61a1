// The menu with real X input: the game starts with no arguments under Xvfb,
// xdotool clicks New Game, an empty slot and standard play, as a player's mouse
// would, and the first level starts and saves into that slot. A first start
// answers the consent dialogue first.
#include <gtest/gtest.h>

#include <stdlib.h>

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
    // A folder of its own: a second run of the suite at the same time cannot wipe it.
    std::string pattern = std::string(NW_TEST_TMPDIR) + "/menu_xdotool_XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern.data());
    const std::filesystem::path script = dir / "menu.sh";
    // Buttons sit in canvas pixels from the middle of the 1280x720 window (one
    // canvas pixel is one window pixel at that size): first the consent dialogue's
    // Agree (150 left, 70 below the middle), then New Game 120 above the
    // middle, slot 1 150 above, Standard 90 above. No step waits a fixed time:
    // each waits for the game's own line (the settings object's path once the
    // menu is up, "UiButton: NAME clicked" with NW_UI_TRACE=1, the slot's save
    // once the level has started), and a click the game did not see (a stalled
    // first frame) is given again. A terminate signal then ends the game at its
    // next frame. The limits are generous (a loaded machine draws the first
    // frames of Level_1 slowly); a pass never waits them out.
    const std::string log = (dir / "game.log").string();
    std::ofstream(script) << "#!/bin/sh\n"
                          << "unset SDL_VIDEODRIVER\nexport NW_UI_TRACE=1 NW_NO_BROWSER=1\n"
                          << GamePath() << " --data-dir " << dir.string() << " --seconds 300 >" << log << " 2>&1 &\n"
                          << "game=$!\n"
                          << "wid=$(timeout 30 xdotool search --sync --name Nightward | head -n 1) || { kill $game; exit 9; }\n"
                          << "waitfor() { for i in $(seq 1 $2); do grep -q \"$1\" " << log << " && return 0; sleep 0.1; done; return 1; }\n"
                          << "waitfor '^Path : ' 300 || { kill $game; cat " << log << "; exit 8; }\n"
                          << "eval $(xdotool getwindowgeometry --shell $wid)\n"
                          << "click() {\n"
                          << "  x=$(( WIDTH / 2 + $1 * HEIGHT / 720 )); y=$(( HEIGHT / 2 - $2 * HEIGHT / 720 ))\n"
                          << "  for try in 1 2 3 4 5 6; do\n"
                          << "    xdotool mousemove --window $wid $x $y mousedown 1 mouseup 1\n"
                          << "    waitfor \"UiButton: $3 clicked\" 50 && return 0\n"
                          << "  done\n"
                          << "  echo \"the game never saw the click on $3\"; return 1\n"
                          << "}\n"
                          << "click -150 -70 Agree && click 0 120 NewGame && click 0 150 GameBlock_1_New && click 0 90 Standard || "
                             "{ kill $game; cat "
                          << log << "; exit 7; }\n"
                          << "waitfor '^Saved!' 1800 || { echo 'the slot was never saved'; kill $game; cat " << log << "; exit 6; }\n"
                          << "kill $game\n"
                          << "wait $game\n"
                          << "cat " << log << "\n";
    std::string out;
    const int code = RunCommand("ALSOFT_DRIVERS=null timeout 300 xvfb-run -a -s '-screen 0 1280x720x24' sh " + script.string(), out);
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
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace nw::test
