// The Level_4 cellar zombie waits behind the closed, bolted cellar door: it
// must not see the unarmed player through the gap beside the leaf's free edge.
#include <gtest/gtest.h>

#include <fstream>

#include "support/RunGame.h"

namespace nw::test {
namespace {

TEST(CellarDoor, TheWaitingZombieDoesNotSeeThroughTheClosedDoor) {
    // Into the kitchen's north-east corner, beside the cellar door (found by the random-input soak).
    const std::string script = std::string(NW_TEST_TMPDIR) + "/cellar-corner.txt";
    std::ofstream(script) << "0 key W down\n0.5 key W up\n0.5 key D down\n6 key W down\n";
    std::string out;
    ASSERT_EQ(RunGame("--headless --scene Level_4 --input-script " + script +
                          " --seconds 30 --print Objects/CellarDoor/objDoor.doorStatus --print tag:Playr/Player.HP",
                      out),
              0)
        << out;
    EXPECT_EQ(out.find("Player in Enemy Sight"), std::string::npos) << out;
    EXPECT_NE(out.find("Objects/CellarDoor/objDoor.doorStatus = 0"), std::string::npos) << out;
    EXPECT_NE(out.find("tag:Playr/Player.HP = 4"), std::string::npos) << out;
}

}  // namespace
}  // namespace nw::test
