// A run answers a quit signal at its next frame, and a slow frame is logged.
#include <gtest/gtest.h>

#include "support/RunGame.h"

namespace nw::test {
namespace {

TEST(FrameGuard, TermAndIntQuitAtTheNextFrame) {
    for (const char* signal : {"TERM", "INT"}) {
        std::string out;
        // A run that would last hours; the signal comes once it is playing.
        const std::string command = GamePath() + " --headless --scene Level_1 --frames 100000000 & pid=$!; sleep 2; kill -" +
                                    std::string(signal) + " $pid; wait $pid; echo exit=$?";
        RunCommand("timeout 60 sh -c '" + command + "'", out);
        EXPECT_NE(out.find("Quit: signal"), std::string::npos) << signal << "\n" << out;
        EXPECT_NE(out.find("exit=0"), std::string::npos) << signal << "\n" << out;
        EXPECT_NE(out.find("Level_1: "), std::string::npos) << "the run's report still comes\n" << out;
    }
}

TEST(FrameGuard, AFrameOverTheLimitIsLoggedWithWhatItWasDoing) {
    std::string out;
    EXPECT_EQ(RunGame("--headless --scene Level_1 --frames 600", out, "NW_WATCHDOG_SECONDS=0.000001"), 0) << out;
    EXPECT_NE(out.find("Watchdog: frame "), std::string::npos) << out;
    EXPECT_NE(out.find(" of Level_1 has taken "), std::string::npos) << out;
    EXPECT_NE(out.find(" s so far, in the "), std::string::npos) << out;
    EXPECT_EQ(RunGame("--headless --scene Level_1 --frames 120", out), 0) << out;
    EXPECT_EQ(out.find("Watchdog"), std::string::npos) << out;
}

}  // namespace
}  // namespace nw::test
