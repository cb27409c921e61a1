/*
 * Builds the 4x4 matrices that place objects and cameras, and converts between world space and the
 * viewport. An object's pose goes through TRS. A camera's pose goes through ViewMatrix and its
 * lens through ProjectionMatrix, and a world point then passes view first and projection second.
 * The two viewport functions skip the projection matrix and use the tangent of half the field of
 * view directly, so they must keep the same clip, field-of-view and aspect fallbacks as
 * ProjectionMatrix or picking would drift from the picture. Nothing here keeps state between
 * calls.
 */
#include "platform/render/Camera.h"

#include <cmath>

namespace nw {

Mat4 Mat4::Translation(Vec3 t) {
    Mat4 r;
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

Mat4 Mat4::Scale(Vec3 s) {
    Mat4 r;
    r.At(0, 0) = s.x;
    r.At(1, 1) = s.y;
    r.At(2, 2) = s.z;
    return r;
}

Mat4 Mat4::Rotation(Quat q) {
    // Unnormalised rotations (drift from repeated products) still give a rotation.
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // A zero quaternion has no direction to normalise, and dividing by its length would fill the
    // matrix with NaN, so it counts as no rotation. A NaN length fails this test too and ends up
    // the same way.
    if (len > mathf::kEpsilon) {
        q = Quat(q.x / len, q.y / len, q.z / len, q.w / len);
    } else {
        q = Quat::Identity();
    }
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat4 r;
    // Each column is where one local axis lands. A quarter turn about y has y = w = 0.707, so yy
    // and wy are 0.5 and column 2 becomes (1, 0, 0): forward turns to the right.
    r.At(0, 0) = 1 - 2 * (yy + zz);
    r.At(0, 1) = 2 * (xy - wz);
    r.At(0, 2) = 2 * (xz + wy);
    r.At(1, 0) = 2 * (xy + wz);
    r.At(1, 1) = 1 - 2 * (xx + zz);
    r.At(1, 2) = 2 * (yz - wx);
    r.At(2, 0) = 2 * (xz - wy);
    r.At(2, 1) = 2 * (yz + wx);
    r.At(2, 2) = 1 - 2 * (xx + yy);
    return r;
}

Mat4 Mat4::TRS(Vec3 position, Quat rotation, Vec3 scale) {
    Mat4 r = Rotation(rotation);
    for (int row = 0; row < 3; ++row) {
        // Scaling the columns, not the rows, makes the scale act before the rotation. With scale
        // (2, 1, 1) and a quarter turn about z, local (1, 0, 0) lands on (0, 2, 0); scaling rows
        // would stretch along the parent's axes instead.
        r.At(row, 0) *= scale.x;
        r.At(row, 1) *= scale.y;
        r.At(row, 2) *= scale.z;
    }
    r.At(0, 3) = position.x;
    r.At(1, 3) = position.y;
    r.At(2, 3) = position.z;
    return r;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float nearClip, float farClip) {
    const float f = 1.0f / std::tan(fovYDegrees * mathf::kDeg2Rad * 0.5f);
    Mat4 r;
    // A new Mat4 is the identity, and the 1 left at (3, 3) would be added to w. Here w has to be
    // the view-space z alone, which the 1 at (3, 2) supplies for the perspective divide.
    r.m.fill(0.0f);
    r.At(0, 0) = f / aspect;
    r.At(1, 1) = f;
    // With near 1 and far 3 these two entries are 2 and -3. A point at z = 1 gets (2 - 3) / 1 = -1
    // and one at z = 3 gets (6 - 3) / 3 = 1. Equal clip planes would divide by zero, so callers
    // must keep far beyond near.
    r.At(2, 2) = (farClip + nearClip) / (farClip - nearClip);
    r.At(2, 3) = -2.0f * farClip * nearClip / (farClip - nearClip);
    r.At(3, 2) = 1.0f;
    return r;
}

Mat4 Mat4::Orthographic(float left, float right, float bottom, float top) {
    Mat4 r;
    // For left 0 and right 800 the scale is 0.0025 and the offset -1, so x = 400 lands on 0 and x
    // = 800 on 1. Opposite edges must differ, since their distance is the divisor.
    r.At(0, 0) = 2.0f / (right - left);
    r.At(1, 1) = 2.0f / (top - bottom);
    r.At(2, 2) = -1.0f;
    r.At(0, 3) = -(right + left) / (right - left);
    r.At(1, 3) = -(top + bottom) / (top - bottom);
    return r;
}

Mat4 Mat4::Inverse(const Mat4& a) {
    const auto& m = a.m;
    std::array<float, 16> inv{};
    // Cofactor expansion: inv gathers the transposed cofactors, and dividing them by the
    // determinant gives the inverse. The formula reads the same for row-major and column-major
    // storage, because transposing the input transposes the result.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // The first row of the input against the first column of the cofactors gives the determinant,
    // so it costs no further expansion.
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // The limit is absolute, so very small scales count as singular too: a uniform scale of
    // 0.00005 has a determinant of 1.25e-13 and yields the identity.
    if (std::fabs(det) < 1e-12f) return Identity();
    Mat4 r;
    for (std::size_t i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

// The right-hand matrix acts on a vector first, so projection * view takes a world point into the
// camera's frame before projecting it.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, col);
            r.At(row, col) = s;
        }
    }
    return r;
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
    const float x = At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3);
    const float y = At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3);
    const float z = At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3);
    const float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
    // Affine matrices leave w at 1 and need no division. A w near zero, as for a point in the
    // camera's own plane under a perspective matrix, returns the undivided coordinates instead of
    // infinities.
    if (std::fabs(w) < 1e-12f || w == 1.0f) return {x, y, z};
    return {x / w, y / w, z / w};
}

Vec3 Mat4::TransformVector(Vec3 v) const {
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z, At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

Mat4 ViewMatrix(Vec3 position, Quat rotation) {
    const Mat4 r = Mat4::Rotation(rotation);
    Mat4 v;
    // The inverse of a rotation is its transpose.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) v.At(row, col) = r.At(col, row);
    }
    // The position has to be turned into camera axes before it is negated. A camera at (0, 0, -5)
    // without rotation gets the translation (0, 0, 5), which puts the world origin 5 units in
    // front of it.
    const Vec3 t = v.TransformVector(position);
    v.At(0, 3) = -t.x;
    v.At(1, 3) = -t.y;
    v.At(2, 3) = -t.z;
    return v;
}

Mat4 ViewMatrix(const CameraView& camera) { return ViewMatrix(camera.position, camera.rotation); }

namespace {
// A camera with nonsense clip planes or field of view still draws something.
void SaneClip(const CameraView& c, float& fov, float& nearClip, float& farClip) {
    // Written so that NaN fails the comparison and takes the fallback. Near 180 degrees the
    // tangent of the half angle runs off to infinity.
    fov = (c.fieldOfView > 1.0f && c.fieldOfView < 179.0f) ? c.fieldOfView : 60.0f;
    // The near plane is settled before the far plane, which is measured against it. Near 0 with
    // far 0.01 becomes near 0.05 and far 100.05, so far - near stays above zero for Perspective.
    nearClip = c.nearClip > 1e-4f ? c.nearClip : 0.05f;
    farClip = c.farClip > nearClip * 1.001f ? c.farClip : nearClip + 100.0f;
}
}  // namespace

Mat4 ProjectionMatrix(const CameraView& camera, float aspect) {
    float fov, nearClip, farClip;
    SaneClip(camera, fov, nearClip, farClip);
    return Mat4::Perspective(fov, aspect > 0 ? aspect : 1.0f, nearClip, farClip);
}

CameraView EyeView(const CameraView& camera, int eye, float eyeSeparation) {
    CameraView v = camera;
    const Vec3 right = Mat4::Rotation(camera.rotation).TransformVector(Vec3::Right());
    // Any eye value from zero up counts as the right eye. With a separation of 0.064 the two eyes
    // sit 0.032 to either side; the rotation is kept, so both look in parallel.
    v.position = camera.position + right * (0.5f * eyeSeparation * static_cast<float>(eye < 0 ? -1 : 1));
    return v;
}

Ray ViewportPointToRay(const CameraView& camera, float aspect, Vec2 viewportPoint) {
    float fov, nearClip, farClip;
    SaneClip(camera, fov, nearClip, farClip);
    if (aspect <= 0) aspect = 1.0f;
    const float t = std::tan(fov * mathf::kDeg2Rad * 0.5f);
    // The point at depth 1 that the ray passes through, in camera axes. With a 90 degree field of
    // view and aspect 1, t is 1, so viewport (1, 0.5) gives (1, 0, 1).
    const Vec3 local{(viewportPoint.x * 2.0f - 1.0f) * t * aspect, (viewportPoint.y * 2.0f - 1.0f) * t, 1.0f};
    const Mat4 r = Mat4::Rotation(camera.rotation);
    Ray ray;
    // Since local has z = 1, multiplying by nearClip puts the origin exactly on the near plane.
    // This must use the unnormalised vector; a unit vector would fall short of the plane away from
    // the centre.
    ray.origin = camera.position + r.TransformVector(local * nearClip);
    ray.direction = r.TransformVector(local).Normalized();
    return ray;
}

Vec3 WorldToViewportPoint(const CameraView& camera, float aspect, Vec3 worldPoint) {
    float fov, nearClip, farClip;
    SaneClip(camera, fov, nearClip, farClip);
    if (aspect <= 0) aspect = 1.0f;
    const float t = std::tan(fov * mathf::kDeg2Rad * 0.5f);
    const Vec3 v = ViewMatrix(camera).TransformPoint(worldPoint);
    // In the camera's own plane the divisions below have no usable result, so the viewport centre
    // is returned with the depth.
    if (std::fabs(v.z) < 1e-6f) return {0.5f, 0.5f, v.z};
    // Undoes the scaling in ViewportPointToRay: at 90 degrees and aspect 1, view point (1, 0, 2)
    // gives nx = 0.5 and viewport x = 0.75. Behind the camera the negative z mirrors x and y, so
    // callers must look at z before using them.
    const float nx = v.x / (v.z * t * aspect);
    const float ny = v.y / (v.z * t);
    return {(nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f, v.z};
}

}  // namespace nw
