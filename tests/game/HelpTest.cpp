// The F1 help and the pointer: each scheme's help lists only what works in
// it, and the pointer is captured exactly where the mouse looks around and the
// help is not shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "settings/Settings.h"
#include "menus/HelpOverlay.h"

namespace nw::test {
namespace {

// Runs one test body over five control schemes and checks that the help text, the captured pointer
// and the F1 switch agree with the scheme. The settings go in while the main menu is loaded, the
// level is loaded after that, and the help lines are then read from the running world. Entries in
// shows must equal a whole line, while those in never are searched for as substrings, so one short
// word can rule out many lines.
struct HelpCase {
    const char* name;
    bool fromMenu;  // false: the level alone, developer mode
    bool useVR, useController, oculusVR;
    bool mouseLooks;                   // the pointer is captured in play
    std::vector<std::string> shows;    // lines the help has
    std::vector<std::string> never;    // words no line may contain
};

// GoogleTest finds this function through the namespace of HelpCase and prints a failing parameter
// with it; without it the struct would appear as raw bytes.
void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }

class HelpTest : public PlayerFixture, public ::testing::WithParamInterface<HelpCase> {
protected:
    bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_P(HelpTest, ShowsOnlyWhatWorksAndFreesThePointerWhileShown) {
    const HelpCase& c = GetParam();
    // The developer case skips the menu, and its three device flags are not read. In the other
    // cases the settings must be written between the two scene loads, so that the level starts
    // with them in place.
    if (c.fromMenu) {
        ASSERT_EQ(world.LoadSceneNow("MainMenu"), "");
        Settings::Instance()->useVR = c.useVR;
        Settings::Instance()->useController = c.useController;
        Settings::Instance()->OculusVR = c.oculusVR;
    }
    ASSERT_EQ(world.LoadSceneNow("Level_1"), "");
    Frames(5);  // the scheme's device loads over a few frames
    EXPECT_EQ(world.GetInput().MouseLookWanted(), c.mouseLooks);

    const std::vector<std::string> lines = HelpOverlay::Lines(world);
    std::string all;
    // The newline after each line keeps a forbidden word from matching across two neighbouring
    // lines.
    for (const std::string& l : lines) all += l + "\n";
    for (const std::string& line : c.shows) EXPECT_TRUE(HasLine(lines, line)) << line << " missing from:\n" << all;
    for (const std::string& word : c.never) EXPECT_EQ(all.find(word), std::string::npos) << word << " in:\n" << all;

    HelpOverlay* help = HelpOverlay::Of(world);
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->Shown());
    Key(KeyCode::F1, true);
    Frames(1);
    EXPECT_TRUE(help->Shown());
    EXPECT_FALSE(world.GetInput().MouseLookWanted());
    // The release gives the second F1 a fresh press. Holding the key on would not show that a new
    // press closes the help.
    Key(KeyCode::F1, false);
    Frames(1);
    Key(KeyCode::F1, true);
    Frames(1);
    EXPECT_FALSE(help->Shown());
    // Closing the help must bring back the scheme's own pointer state: captured again for the
    // developer, viewer and headset cases, still free for touch.
    EXPECT_EQ(world.GetInput().MouseLookWanted(), c.mouseLooks);
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, HelpTest,
    ::testing::Values(
        HelpCase{"developer", false, false, false, false, true,
                 {"Developer mode", "W A S D: walk", "LeftShift (hold): run", "Mouse: look around",
                  "E: act on what the reticle shows", "F1: hide this help"},
                 {"stick", "Escape", "trigger"}},
        HelpCase{"touch", true, false, false, false, false,
                 {"Drag the stick, bottom left: walk", "Hold Run, bottom right: run", "Tap Use: act on what the reticle shows",
                  "Escape: pause menu"},
                 {"W A S D", "Mouse: look", "Developer", "LeftShift"}},
        HelpCase{"viewer", true, true, false, false, true,
                 {"Mouse: turn the head", "F6: recentre", "Look down: walk; further down: run",
                  "Rest the gaze on a target: act (the ring fills)", "Escape: pause menu"},
                 {"W A S D", "stick", "mouse (the screen tap)"}},
        HelpCase{"viewer_gamepad", true, true, true, false, true,
                 {"Mouse: turn the head", "Gamepad stick: walk", "Gamepad B (hold): run", "Gamepad A: act"},
                 {"Joystick", "W A S D"}},
        HelpCase{"headset", true, true, false, true, true,
                 {"W A S D: thumb on the touchpad (W walks)", "E or left mouse: act (the trigger)",
                  "Escape or Backspace: pause menu (Back)", "Mouse: turn the head", "F6: recentre", "F9: controller off / on"},
                 {"Escape: quit", "Escape: pause menu", "stick"}}),
    [](const ::testing::TestParamInfo<HelpCase>& each) { return std::string(each.param.name); });

}  // namespace
}  // namespace nw::test
