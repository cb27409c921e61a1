#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/PlayerFixture.h"
#include "platform/physics/CharacterController.h"
#include "player/Player.h"
#include "support/RunGame.h"
#include "support/RunDirTest.h"

namespace nw::test {
namespace {

// Walks the first level with the real executable and scripted input, as a
// player would: through its doorway into the second room, and up its ramp
// onto the ledge. Developer play drives W/A/S/D; phone play drags the
// on-screen joystick, whose base is centred 190 reference pixels in from the
// bottom-left corner of the 1280 x 720 headless screen.
class Level1WalkTest : public RunDirTest<> {
protected:
    Level1WalkTest() : RunDirTest("nightward_level1") {}

    // Runs the level with the script and returns the player's final position.
    Vec3 Play(const std::string& launch, const std::string& script, double seconds) {
        const std::filesystem::path file = dir / "walk.txt";
        std::ofstream(file) << script;
        std::string out;
        const std::string args = "--headless " + launch + " --input-script " + file.string() + " --seconds " +
                                 std::to_string(seconds) + " --print tag:Playr/transform.position";
        EXPECT_EQ(RunGame(args, out), 0) << out;
        const std::string key = "tag:Playr/transform.position = (";
        const auto at = out.find(key);
        Vec3 p{-999, -999, -999};
        if (at == std::string::npos) {
            ADD_FAILURE() << out;
            return p;
        }
        EXPECT_EQ(std::sscanf(out.c_str() + at + key.size(), "%f, %f, %f", &p.x, &p.y, &p.z), 3) << out;
        return p;
    }
    std::string Developer() const { return "--scene Level_1"; }
    std::string Phone() { return "--new-game 1 --data-dir " + (dir / "data").string(); }

};

// The player starts at (0, 0.9, -2) facing +z; the doorway is at x = 0 in the
// wall at z = 8.1 (lintel underside 2.2); the ramp climbs x 1.5..3.5 from z = 1
// to the ledge (top 1.12) that ends at the wall.
TEST_F(Level1WalkTest, DeveloperPlayWalksThroughTheDoorwayAndUpTheRamp) {
    const Vec3 through = Play(Developer(), "0.5 key W down\n4.5 key W up\n", 5);
    EXPECT_GT(through.z, 9.0f);  // in the second room
    EXPECT_NEAR(through.y, 0.98f, 0.05f);
    // Back again, with the camera turned round.
    const Vec3 back = Play(Developer(), "0.5 key W down\n4.5 key W up\n4.6 look 180 0\n4.7 key W down\n8.5 key W up\n", 9);
    EXPECT_LT(back.z, 7.0f);

    const Vec3 up = Play(Developer(), "0.5 key D down\n1.36 key D up\n1.4 key W down\n5.4 key W up\n", 6);
    EXPECT_NEAR(up.x, 2.5f, 0.1f);
    EXPECT_GT(up.z, 6.0f);                      // on the ledge, past the top of the ramp
    EXPECT_NEAR(up.y, 1.12f + 0.98f, 0.05f);  // standing on it
}

TEST_F(Level1WalkTest, PhonePlayWalksThroughTheDoorwayAndUpTheRampWithTheJoystick) {
    // Knob pushed fully up (210 reference pixels above the base's centre).
    const Vec3 through = Play(Phone(),
                              "0.5 touch 0 0.1484 0.2639 down\n0.55 touch 0 0.1484 0.5556 move\n"
                              "4.5 touch 0 0.1484 0.5556 up\n",
                              5);
    EXPECT_GT(through.z, 9.0f);
    EXPECT_NEAR(through.y, 0.98f, 0.05f);

    // Right for 0.86 s, then up.
    std::filesystem::remove_all(dir / "data");
    const Vec3 up = Play(Phone(),
                         "0.5 touch 0 0.1484 0.2639 down\n0.55 touch 0 0.3125 0.2639 move\n"
                         "1.41 touch 0 0.1484 0.5556 move\n5.4 touch 0 0.1484 0.5556 up\n",
                         6);
    EXPECT_NEAR(up.x, 2.5f, 0.1f);
    EXPECT_GT(up.z, 6.0f);
    EXPECT_NEAR(up.y, 1.12f + 0.98f, 0.05f);
}

class Level1LandingTest : public PlayerFixture {};

// Stages 2 and 3 put the player at these fixed spots: there is floor under them.
TEST_F(Level1LandingTest, TheStorysLandingSpotsHaveFloorUnderThem) {
    ASSERT_EQ(world.LoadSceneNow("Level_1"), "");
    Seconds(0.5);
    for (const Vec3 spot : {Vec3(-16.16f, -10.344f, -66.2f), Vec3(-16.1f, -24.76f, -107.3f)}) {
        SCOPED_TRACE(spot.y);
        ThePlayer()->SetNewPosition(spot, true);
        Seconds(1.0);
        const Vec3 p = Position();
        EXPECT_NEAR(p.x, spot.x, 0.01f);
        EXPECT_NEAR(p.z, spot.z, 0.01f);
        EXPECT_LT(spot.y - p.y, 0.2f);  // settles a little, does not fall
        EXPECT_GE(spot.y - p.y, -0.01f);
        EXPECT_TRUE(PlayerObject()->GetComponent<CharacterController>()->IsGrounded());
    }
}

}  // namespace
}  // namespace nw::test
