// The key and the cabinet, played headless through the developer action key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/RunGame.h"

namespace nw::test {
namespace {

TEST(KeyRoomTest, TheKeyGoesToTheTrayAndOpensTheCabinet) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "nightward_keyroom";
    std::filesystem::create_directories(dir);
    const auto script = dir / "play.txt";
    std::ofstream(script) << "0.5 key E down\n0.6 key E up\n"    // take the key
                             "1.0 key E down\n1.1 key E up\n"    // the tray is busy now: nothing happens
                             "1.5 look 90 0\n"                   // face the cabinet
                             "2.0 key E down\n2.1 key E up\n";   // the key opens it and is used up
    const std::string interaction = "Player/Body/UpperBody/Head/Camera/Interaction";
    std::string out;
    const int code = RunGame("--headless --scene KeyRoom --seconds 3 --data-dir " + dir.string() + " --input-script " +
                                 script.string() + " --print '" + interaction + "/Interactions.target'" +
                                 " --print 'Objects/Cabinet/Interactable.locked'",
                             out);
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find(interaction + "/Interactions.target = Objects/Cabinet"), std::string::npos) << out;
    EXPECT_NE(out.find("Objects/Cabinet/Interactable.locked = false"), std::string::npos) << out;
    EXPECT_EQ(out.find("ItemTray is busy"), std::string::npos) << "the key is no longer aimed at once taken\n" << out;
}

}  // namespace
}  // namespace nw::test
