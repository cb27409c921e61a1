// The pause menus played from outside, through the real executable and an
// input script: the viewer's menu opened and closed by gaze alone, the phone's
// by its back key, each freezing the game clock while it is open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunGame.h"
#include "support/RunDirTest.h"

namespace nw::test {
namespace {

class PauseByInputTest : public RunDirTest<> {
protected:
    PauseByInputTest() : RunDirTest("nightward_pause") {}
    void SetUp() override {
        RunDirTest::SetUp();
        std::ofstream(dir / "ad-consent") << "1\n";  // answered on an earlier run
    }
    std::string Run(const std::string& args, const std::string& script, double seconds) {
        std::ofstream(dir / "input.txt") << script;
        std::string out;
        EXPECT_EQ(RunGame("--headless --new-game 1 --data-dir " + dir.string() + " --input-script " +
                              (dir / "input.txt").string() + " --seconds " + std::to_string(seconds) + " " + args,
                          out),
                  0)
            << out;
        return out;
    }
    static bool Has(const std::string& out, const std::string& line) { return out.find(line) != std::string::npos; }

};

TEST_F(PauseByInputTest, TheViewerMenuOpensAndClosesByGazeAlone) {
    // Looking down at the pause button for the dwell opens the menu; looking up
    // at its Continue button for the dwell (real time: the engine runs a
    // million times faster while paused) closes it and the game clock runs on.
    const std::string script = "2.0 look 0 75\n4.0 look 0 -84\n";  // Continue: 9 degrees up
    const std::string print =
        "--scheme viewer --print name:VRMenu/VRPauseMenu._Active "
        "--print Player/Body/UpperBody/Head/Camera/Interaction/Interactions.target";
    std::string out = Run(print, script, 4.5);
    EXPECT_TRUE(Has(out, "name:VRMenu/VRPauseMenu._Active = true")) << out;
    EXPECT_TRUE(Has(out, "Interactions.target = VRMenu/VRPauseMenu/PauseMenu/Continue")) << out;
    EXPECT_TRUE(Has(out, "3.33")) << "the game clock stood still from the opening on:\n" << out;
    out = Run(print, script, 7.0);
    EXPECT_TRUE(Has(out, "name:VRMenu/VRPauseMenu._Active = false")) << out;
    EXPECT_TRUE(Has(out, "Level_1: 420 frames, 5.0")) << out;
}

TEST_F(PauseByInputTest, ThePhonesBackKeyPausesAndResumes) {
    const std::string print = "--print name:TouchMenu/TouchMenu._ActiveMenu --print Player/Interface/TouchMenu/Canvas/active";
    std::string out = Run(print, "2.0 key Escape down\n2.1 key Escape up\n", 3.0);
    EXPECT_TRUE(Has(out, "_ActiveMenu = Player/Interface/TouchMenu/Canvas/PauseMenu")) << out;
    EXPECT_TRUE(Has(out, "Canvas/active = true")) << out;
    EXPECT_TRUE(Has(out, "180 frames, 2.0")) << out;
    out = Run(print, "2.0 key Escape down\n2.1 key Escape up\n2.5 key Escape down\n2.6 key Escape up\n", 3.0);
    EXPECT_TRUE(Has(out, "Canvas/active = false")) << out;
    EXPECT_TRUE(Has(out, "180 frames, 2.5")) << out;
}

}  // namespace
}  // namespace nw::test
