/*
 * Checks the Sandbox scene from two sides, then how the runner refuses bad input. The fixture test
 * loads the scene into its own world, steps it and reads values through Inspect, while the Runner
 * tests pass a command line to RunGame and judge the exit code and the collected output. Both
 * sides expect the counter to stand at 5 after two seconds of game time, so a change to the
 * scene's timing has to be carried into both. Exit code 0 means a finished run, 1 a scene that
 * could not be loaded, and 2 arguments or an input script that were refused.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/Inspector.h"
#include "support/RunGame.h"
#include "support/WorldFixture.h"

namespace nw::test {
namespace {

class SandboxTest : public WorldFixture {};

TEST_F(SandboxTest, LoadsWithPrefabOverridesAndRunsItsCallListAndStages) {
    // LoadSceneNow returns its error text, so an empty string means success.
    ASSERT_EQ(world.LoadSceneNow("Sandbox"), "");
    EXPECT_EQ(world.ActiveSceneName(), "Sandbox");
    SceneObject* crate = Obj("Crate_2");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->Tag(), "Pickupables");                  // from the prefab
    EXPECT_FALSE(crate->FindChild("Label")->ActiveSelf());  // overridden
    EXPECT_EQ(crate->transform.LocalScale(), Vec3(0.5f, 0.5f, 0.5f));
    std::string error;
    // The two crates must report different speeds: a value set on one instance may not leak into
    // the other.
    EXPECT_EQ(Inspect(world, "Crate_2/Spinner.degreesPerSecond", error), "(0.00, -60.00, 0.00)");
    EXPECT_EQ(Inspect(world, "Crate_1/Spinner.degreesPerSecond", error), "(0.00, 30.00, 0.00)");

    Seconds(2.0);
    EXPECT_EQ(Inspect(world, "Management/Counter.count", error), "5");
    EXPECT_EQ(Inspect(world, "Management/StageRunner.stage", error), "2");
    EXPECT_TRUE(log.Contains("Countdown done"));
    EXPECT_TRUE(log.Contains("Go To Stage 1"));
    EXPECT_TRUE(log.Contains("Sandbox complete"));
}

TEST(Runner, HeadlessRunPrintsItsSummaryAndRequestedValues) {
    std::string out;
    // 120 frames must add up to exactly 2.000 s, which fixes the headless step at 1/60 s.
    EXPECT_EQ(RunGame("--headless --scene Sandbox --frames 120 --print Management/Counter.count "
                  "--print 'tag:Management/transform.position'", out), 0) << out;
    EXPECT_NE(out.find("Sandbox: 120 frames, 2.000 s of game time"), std::string::npos) << out;
    EXPECT_NE(out.find("Management/Counter.count = 5"), std::string::npos) << out;
    EXPECT_NE(out.find("tag:Management/transform.position = (0.00, 0.00, 0.00)"), std::string::npos) << out;
}

TEST(Runner, ExitCodesTellBadArgumentsFromBadScenes) {
    std::string out;
    EXPECT_EQ(RunGame("--headless --frames -3", out), 2) << out;
    // Each option is valid alone; together they give two lengths for one run, which is refused.
    EXPECT_EQ(RunGame("--headless --frames 3 --seconds 2", out), 2) << out;
    EXPECT_EQ(RunGame("--headless --scene NoSuchScene --frames 1", out), 1) << out;
    EXPECT_NE(out.find("NoSuchScene.json"), std::string::npos) << out;

    const std::string dir = ::testing::TempDir() + "/runner_content";
    std::filesystem::create_directories(dir + "/scenes");
    {
        // The inner block closes both streams, so their text is flushed to disk before the game
        // reads the files.
        std::ofstream scene(dir + "/scenes/Broken.json");
        scene << R"({"objects": [{"name": "Lamp", "components": [{"type": "Spiner"}]}]})";
        std::ofstream script(dir + "/bad_script.txt");
        script << "0.0 key W down\n1.0 jump\n";
    }
    EXPECT_EQ(RunGame("--headless --content-dir " + dir + " --scene Broken --frames 1", out), 1) << out;
    EXPECT_NE(out.find("Broken.json: /Lamp: unknown component type 'Spiner'"), std::string::npos) << out;
    // The scene here is a good one, so the exit code 2 can come only from the script.
    EXPECT_EQ(RunGame("--headless --scene Sandbox --input-script " + dir + "/bad_script.txt", out), 2) << out;
    EXPECT_NE(out.find("bad_script.txt:2: unknown event 'jump'"), std::string::npos) << out;
}

}  // namespace
}  // namespace nw::test

namespace nw::test {
namespace {

// Every value that would overflow, is not finite, has a sign or blank where
// none belongs, or names something unreadable: one line and exit 2, at once.
TEST(Runner, OutOfRangeAndUnreadableArgumentsExitTwoWithOneLine) {
    // 300 characters exceed the 255-byte limit on a file name that common Linux file systems set.
    const std::string longName(300, 'a');
    // The large numbers sit on type limits: 9223372036854775808 is 2^63, one past a signed 64-bit
    // value, and 18446744073709551616 is 2^64, which would wrap to 0 in an unsigned one. The two
    // devices never reach an end of file, so reading them whole would hang.
    const std::pair<std::string, std::string> cases[] = {
        {"--frames 99999999999999999999999", "--frames: expected a whole number from 1 to 1000000000"},
        {"--frames 9223372036854775808", "--frames: expected a whole number"},
        {"--frames 18446744073709551616", "--frames: expected a whole number"},
        {"--frames ' 1'", "--frames: expected a whole number"},
        {"--frames 0", "--frames: expected a whole number"},
        {"--seconds 1e300", "--seconds: expected a number of seconds"},
        {"--seconds nan", "--seconds: expected a number of seconds"},
        {"--seconds inf", "--seconds: expected a number of seconds"},
        {"--seed -1", "--seed: expected a whole number from 0 to 18446744073709551615"},
        {"--seed ''", "--seed: expected a whole number"},
        {"--seed 18446744073709551616", "--seed: expected a whole number"},
        {"--frames 1 --", "'--' is not an option"},
        {"--headless=yes --frames 1", "--headless takes no value"},
        {"--frames 1 --content-dir " + longName, "File name too long"},
        {"--frames 1 --content-dir /nonexistent/content", "No such file or directory"},
        {"--frames 1 --input-script /dev/zero", "/dev/zero: not a regular file"},
        {"--frames 1 --input-script /dev/urandom", "/dev/urandom: not a regular file"},
    };
    for (const auto& [args, message] : cases) {
        std::string out;
        // EXPECT lets the remaining cases run after a failure, and the streamed arguments tell
        // which case it was.
        EXPECT_EQ(RunGame("--headless " + args, out), 2) << args << "\n" << out;
        EXPECT_NE(out.find(message), std::string::npos) << args << "\n" << out;
    }
}

}  // namespace
}  // namespace nw::test
