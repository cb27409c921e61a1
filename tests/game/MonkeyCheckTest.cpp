// The soak's rules against the player's walk mesh: standing on it, or on
// something above it, holds; under it (fallen through a floor) breaks the rule.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "app/Monkey.h"

namespace nw::test {
namespace {

class MonkeyCheckTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        floorSide = 20;
    }
};

TEST_F(MonkeyCheckTest, ThePlayerUnderTheWalkMeshBreaksTheRuleAndOnOrAboveItHolds) {
    // A slab floor one unit thick under a second, higher slab: the lower floor's mesh is under the slab.
    LoadRoom(R"(, {"name": "Slab", "position": [6, 1.5, 0], "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]})");
    app::Monkey monkey(1, 60, ControlScheme::Developer);
    struct Case {
        Vec3 at;
        bool breaks;
        const char* why;
    };
    const Case cases[] = {
        {{0, 0.9f, 0}, false, "standing on the floor"},
        {{6, 2.9f, 0}, false, "standing on the slab"},
        {{0, 1.6f, 0}, false, "a little above the floor (a jump, a step)"},
        {{0, -1.2f, 0}, true, "under the floor's mesh: fallen through"},
    };
    for (const Case& c : cases) {
        PlayerObject()->transform.SetPosition(c.at);
        // The mesh is checked every half second of frames.
        while (world.GetTime().frameCount % 30 != 0) world.Step(kFrame);
        PlayerObject()->transform.SetPosition(c.at);
        const std::string verdict = monkey.Check(world);
        EXPECT_EQ(verdict.find("under the walk mesh") != std::string::npos, c.breaks) << c.why << ": " << verdict;
        world.Step(kFrame);
    }
}

}  // namespace
}  // namespace nw::test
