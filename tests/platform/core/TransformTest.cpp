/*
 * Pins down the transform conventions: angles in degrees, +z forward, +y up, and positive yaw
 * turning forward toward +x. The tests create objects in the fixture's world, set a pose, then
 * compare derived axes and points within a small tolerance. The last test covers name lookup under
 * an inactive parent instead.
 */
#include <gtest/gtest.h>

#include "support/WorldFixture.h"

namespace nw::test {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public WorldFixture {};

TEST_F(TransformTest, AxesFollowTheGameConventions) {
    SceneObject* door = world.CreateObject("Door");
    door->transform.SetLocalEulerAngles({0, 90, 0});
    ExpectNear(door->transform.Forward(), {1, 0, 0});
    ExpectNear(door->transform.Right(), {0, 0, -1});
    SceneObject* camera = world.CreateObject("Camera");
    camera->transform.SetLocalEulerAngles({30, 0, 0});  // pitched down
    // Positive pitch lowers the view: y is -sin 30 and z is cos 30.
    ExpectNear(camera->transform.Forward(), {0, -0.5f, 0.8660254f});
    camera->transform.SetLocalEulerAngles({-10, 0, 0});
    // Angles read back as positive degrees, so -10 returns as 350.
    EXPECT_NEAR(camera->transform.LocalEulerAngles().x, 350.0f, 1e-3f);
}

TEST_F(TransformTest, ReparentingKeepsOrResetsTheWorldPose) {
    SceneObject* parent = world.CreateObject("Parent");
    parent->transform.SetPosition({10, 0, 0});
    parent->transform.SetEulerAngles({0, 90, 0});
    SceneObject* child = world.CreateObject("Child");
    child->transform.SetPosition({10, 0, 1});

    // The child sits one unit along world +z from the parent. The parent's +x points to world -z
    // after its yaw, so that offset becomes local x = -1.
    child->SetParent(parent, true);
    ExpectNear(child->transform.Position(), {10, 0, 1});
    ExpectNear(child->transform.LocalPosition(), {-1, 0, 0});  // parent's +z is world +x

    SceneObject* other = world.CreateObject("Other");
    other->transform.SetLocalPosition({0, 0, 2});
    other->SetParent(parent, false);  // keeps the local pose
    // Local z = 2 runs along world x, giving 10 + 2.
    ExpectNear(other->transform.Position(), {12, 0, 0});
    ExpectNear(parent->transform.InverseTransformPoint(other->transform.Position()), {0, 0, 2});
    EXPECT_EQ(parent->ChildCount(), 2);
    EXPECT_EQ(parent->Child(1), other);
}

TEST_F(TransformTest, RotateAroundAPointAndLookAt) {
    SceneObject* o = world.CreateObject("O");
    o->transform.SetPosition({1, 0, 0});
    o->transform.RotateAround({0, 0, 0}, Vec3::Up(), 90);
    // A quarter turn about +y carries +x to -z, matching the Right() check in the first test.
    ExpectNear(o->transform.Position(), {0, 0, -1});
    o->transform.LookAt({0, 0, 5});
    ExpectNear(o->transform.Forward(), {0, 0, 1});
}

TEST_F(TransformTest, DeactivatedParentHidesChildrenFromFinds) {
    SceneObject* parent = world.CreateObject("P");
    world.CreateObject("C", parent);
    EXPECT_NE(world.Find("C"), nullptr);
    // Only the parent is switched off; the child is hidden through it, whether searched by bare
    // name or by path.
    parent->SetActive(false);
    EXPECT_EQ(world.Find("C"), nullptr);
    EXPECT_EQ(world.Find("P/C"), nullptr);
}

}  // namespace
}  // namespace nw::test
