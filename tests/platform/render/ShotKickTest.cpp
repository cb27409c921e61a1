// The kick of a gun on each shot: out fast, back to exactly where it was, not
// cut short when the gun puts its flash out early; a slide shown with its gun.
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MuzzleFlash.h"
#include "platform/render/ShotKick.h"
#include "support/WorldFixture.h"

namespace nw::test {
namespace {

class ShotKickTest : public WorldFixture {};

TEST_F(ShotKickTest, AShotKicksTheGunAndSlideWhichSettleBackWhereTheyWere) {
    Load(R"({"objects": [{"name": "Gun", "position": [0, 1, 0],
        "components": [{"type": "MeshRenderer"},
                       {"type": "ShotKick", "flash": "Gun/Muzzle", "offset": [0, 0, -0.04], "angles": [-10, 0, 0], "duration": 0.2}],
        "children": [{"name": "Muzzle", "position": [0, 0, 0.2], "components": [{"type": "MuzzleFlash"}]},
                     {"name": "Slide", "position": [0, 0.05, 0],
                      "components": [{"type": "MeshRenderer"},
                                     {"type": "ShotKick", "flash": "Gun/Muzzle", "offset": [0, 0, -0.03], "duration": 0.1,
                                      "showWith": "Gun"}]}]}]})");
    SceneObject* gun = Obj("Gun");
    SceneObject* slide = Obj("Gun/Slide");
    Frames(2);
    EXPECT_LT(Vec3::Distance(gun->transform.LocalPosition(), {0, 1, 0}), 1e-6f);

    Obj("Gun/Muzzle")->GetComponent<MuzzleFlash>()->Emit();
    Frames(2);  // 1/30 s: near the height of the gun's kick, the slide's already past it
    EXPECT_LT(gun->transform.LocalPosition().z, -0.025f);
    EXPECT_GT(Quat::Angle(gun->transform.LocalRotation(), Quat::Identity()), 5.0f);
    EXPECT_LT(slide->transform.LocalPosition().z, -0.01f);
    Obj("Gun/Muzzle")->GetComponent<MuzzleFlash>()->Stop();  // as the gun does after a few frames
    Frames(2);
    EXPECT_LT(gun->transform.LocalPosition().z, -0.01f);  // still settling
    Frames(12);
    EXPECT_LT(Vec3::Distance(gun->transform.LocalPosition(), {0, 1, 0}), 1e-6f);
    EXPECT_LT(Quat::Angle(gun->transform.LocalRotation(), Quat::Identity()), 1e-3f);
    EXPECT_LT(Vec3::Distance(slide->transform.LocalPosition(), {0, 0.05f, 0}), 1e-6f);

    gun->GetComponent<MeshRenderer>()->SetEnabled(false);
    Frames(1);
    EXPECT_FALSE(slide->GetComponent<MeshRenderer>()->Enabled());
    gun->GetComponent<MeshRenderer>()->SetEnabled(true);
    Frames(1);
    EXPECT_TRUE(slide->GetComponent<MeshRenderer>()->Enabled());
}

TEST(ShotKickCurveTest, RisesToOneThenEasesToZeroAndIsZeroOutsideTheShot) {
    EXPECT_EQ(ShotKick::Curve(-0.01f, 0.2f), 0.0f);
    EXPECT_EQ(ShotKick::Curve(0.0f, 0.2f), 0.0f);
    EXPECT_FLOAT_EQ(ShotKick::Curve(0.04f, 0.2f), 1.0f);
    EXPECT_GT(ShotKick::Curve(0.1f, 0.2f), 0.0f);
    EXPECT_LT(ShotKick::Curve(0.1f, 0.2f), 1.0f);
    EXPECT_EQ(ShotKick::Curve(0.2f, 0.2f), 0.0f);
    EXPECT_EQ(ShotKick::Curve(0.1f, 0.0f), 0.0f);
}

}  // namespace
}  // namespace nw::test
