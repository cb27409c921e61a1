// --print on a real level: values a person or a check reads from outside,
// including those of inactive objects and those a component works out.
#include <gtest/gtest.h>

#include <string>

#include "support/RunGame.h"

namespace nw::test {
namespace {

TEST(Print, ReadsInactiveObjectsEmittersAndWorkedOutValuesOfTheFirstLevel) {
    std::string out;
    // Developer play: the touch controls stay inactive; the opening stage starts the first music.
    ASSERT_EQ(RunGame("--headless --scene Level_1 --seconds 3"
                      " --print Player/Interface/TouchControls/Joystick/active"
                      " --print Player/Interface/TouchControls/Joystick/TouchJoystick.size"
                      " --print name:Music1/AudioSource.isPlaying --print name:Music2/AudioSource.isPlaying"
                      " --print Player/Body/Animator.currentState --print tag:MainCamera/ScreenFade.coverage"
                      " --print tag:MainCamera/AudioListener.masterVolume",
                      out),
              0)
        << out;
    for (const char* line : {"Player/Interface/TouchControls/Joystick/active = false",
                             "Player/Interface/TouchControls/Joystick/TouchJoystick.size = (250.00, 250.00)",
                             "name:Music1/AudioSource.isPlaying = true", "name:Music2/AudioSource.isPlaying = false",
                             "Player/Body/Animator.currentState = Idle", "tag:MainCamera/ScreenFade.coverage = 0",
                             "tag:MainCamera/AudioListener.masterVolume = "})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    // A property is no field: asking for one that does not exist says so and fails the run.
    EXPECT_EQ(RunGame("--headless --scene Level_1 --frames 1 --print name:Music1/AudioSource.playing", out), 1) << out;
    EXPECT_NE(out.find("AudioSource has no field or property 'playing'"), std::string::npos) << out;
}

}  // namespace
}  // namespace nw::test
