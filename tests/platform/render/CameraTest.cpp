/*
 * Checks the camera mathematics against values worked out by hand: viewport rays, view and
 * projection matrices, rotation and inverse matrices, and the offset of the two eyes. The tests
 * share a helper that turns a position, pitch and yaw into a view, and a comparison of vectors
 * component by component. No state passes between them, so they can run in any order. Angles are
 * in degrees, and the axes are left-handed with z ahead.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.h"

namespace nw {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Sets only pose and field of view. The clip planes keep their CameraView defaults, and the ray
// test relies on that when it expects the origin 0.05 ahead of the eye.
CameraView Camera(Vec3 pos, float pitch, float yaw) {
    CameraView c;
    c.position = pos;
    c.rotation = Quat::Euler(pitch, yaw, 0);
    c.fieldOfView = 60;
    return c;
}

struct LookCase {
    float pitch, yaw;
    Vec3 forward;
};

TEST(CameraTest, ViewCentreRayFollowsEulerConventions) {
    // Left-handed, z forward: yaw turns right towards +x, positive pitch looks down.
    const LookCase cases[] = {
        {0, 0, {0, 0, 1}}, {0, 90, {1, 0, 0}}, {0, -90, {-1, 0, 0}}, {0, 180, {0, 0, -1}},
        {90, 0, {0, -1, 0}}, {-90, 0, {0, 1, 0}}, {45, 90, {0.70710678f, -0.70710678f, 0}},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE("pitch " + std::to_string(c.pitch) + " yaw " + std::to_string(c.yaw));
        const Ray ray = ViewportPointToRay(Camera({1, 2, 3}, c.pitch, c.yaw), 16.0f / 9.0f, {0.5f, 0.5f});
        ExpectNear(ray.direction, c.forward);
        // The ray starts on the near plane, straight ahead of the eye.
        ExpectNear(ray.origin, Vec3(1, 2, 3) + c.forward * 0.05f);
    }
}

TEST(CameraTest, ViewMatrixPutsWhatIsAheadOnPositiveZ) {
    // With yaw 90 the camera looks along +x and its right is -z, so a world point at x = 5 must
    // come out at view z = 5.
    const CameraView cam = Camera({0, 0, 0}, 0, 90);
    const Mat4 view = ViewMatrix(cam);
    ExpectNear(view.TransformPoint({5, 0, 0}), {0, 0, 5});  // ahead
    ExpectNear(view.TransformPoint({0, 0, -2}), {2, 0, 0});  // to the camera's right
    ExpectNear(view.TransformPoint({0, 3, 0}), {0, 3, 0});   // above
}

TEST(CameraTest, ViewportPointsAndRaysAgree) {
    const CameraView cam = Camera({-2, 1.6f, 4}, 20, 135);
    const float aspect = 4.0f / 3.0f;
    const Vec2 points[] = {{0.5f, 0.5f}, {0, 0}, {1, 1}, {0.25f, 0.8f}, {0.9f, 0.1f}};
    for (Vec2 p : points) {
        const Ray ray = ViewportPointToRay(cam, aspect, p);
        // Any point further along the ray must project back to the viewport point it came from.
        // The corners and the 4:3 aspect would show up swapped or unscaled axes.
        const Vec3 back = WorldToViewportPoint(cam, aspect, ray.origin + ray.direction * 7.0f);
        EXPECT_NEAR(back.x, p.x, 1e-4f);
        EXPECT_NEAR(back.y, p.y, 1e-4f);
        EXPECT_GT(back.z, 0.0f);
    }
    // Right of and above the view centre land right of and above the viewport centre.
    const CameraView ahead = Camera({0, 0, 0}, 0, 0);
    const Vec3 right = WorldToViewportPoint(ahead, 1.0f, {1, 0, 5});
    const Vec3 up = WorldToViewportPoint(ahead, 1.0f, {0, 1, 5});
    EXPECT_GT(right.x, 0.5f);
    EXPECT_NEAR(right.y, 0.5f, 1e-5f);
    EXPECT_GT(up.y, 0.5f);
    EXPECT_LT(WorldToViewportPoint(ahead, 1.0f, {0, 0, -3}).z, 0.0f);  // behind
}

TEST(CameraTest, PerspectiveMapsNearAndFarToTheDepthRange) {
    const Mat4 p = Mat4::Perspective(60, 1.5f, 0.1f, 50.0f);
    // Depth runs from -1 at the near plane to 1 at the far plane, which holds only if
    // TransformPoint also divides by w.
    EXPECT_NEAR(p.TransformPoint({0, 0, 0.1f}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(p.TransformPoint({0, 0, 50.0f}).z, 1.0f, 1e-4f);
    // The top edge of the field of view is at y = 1.
    EXPECT_NEAR(p.TransformPoint({0, std::tan(30.0f * mathf::kDeg2Rad) * 10.0f, 10.0f}).y, 1.0f, 1e-4f);
}

TEST(CameraTest, RotationMatrixMatchesQuaternionRotation) {
    const Quat qs[] = {Quat::Euler(10, 20, 30), Quat::Euler(-80, 200, 5), Quat::AngleAxis(33, {1, 2, 3}),
                       Quat::Identity()};
    const Vec3 v{0.3f, -1.2f, 2.5f};
    for (const Quat& q : qs) ExpectNear(Mat4::Rotation(q).TransformVector(v), q * v);
    // Unnormalised input still rotates (no scaling).
    const Quat q = Quat::Euler(10, 20, 30);
    // All four components are tripled, so a conversion that took unit length for granted would
    // distort the vector.
    ExpectNear(Mat4::Rotation(Quat(q.x * 3, q.y * 3, q.z * 3, q.w * 3)).TransformVector(v), q * v);
}

TEST(CameraTest, TrsAndInverse) {
    const Mat4 m = Mat4::TRS({1, 2, 3}, Quat::Euler(0, 90, 0), {2, 2, 2});
    ExpectNear(m.TransformPoint({0, 0, 1}), {3, 2, 3});  // +z turned to +x, doubled, moved
    const Mat4 id = Mat4::Inverse(m) * m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(id.At(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
    }
    // Flattening y leaves nothing to invert; the rule is that Inverse then returns the identity.
    Mat4 singular = Mat4::Scale({1, 0, 1});
    EXPECT_EQ(Mat4::Inverse(singular).m, Mat4::Identity().m);
}

TEST(CameraTest, EyesSitEitherSideAlongTheCameraRight) {
    const CameraView cam = Camera({0, 1.6f, 0}, 0, 90);  // looking along +x: right is -z
    // Each eye moves half the separation: 0.064 / 2 = 0.032. Left is +z here, so side -1 gives z =
    // +0.032.
    ExpectNear(EyeView(cam, -1, 0.064f).position, {0, 1.6f, 0.032f});
    ExpectNear(EyeView(cam, +1, 0.064f).position, {0, 1.6f, -0.032f});
    EXPECT_EQ(EyeView(cam, -1, 0.064f).rotation, cam.rotation);
}

TEST(CameraTest, NonsenseClipPlanesFallBackToUsableOnes) {
    CameraView cam = Camera({0, 0, 0}, 0, 0);
    cam.fieldOfView = 0;
    cam.nearClip = -1;
    cam.farClip = -5;
    // The aspect of 0 is a fourth bad input beside the field of view and both clip planes.
    const Ray ray = ViewportPointToRay(cam, 0.0f, {0.5f, 0.5f});
    ExpectNear(ray.direction, {0, 0, 1});
    const Mat4 p = ProjectionMatrix(cam, 1.0f);
    for (float v : p.m) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
}  // namespace nw
