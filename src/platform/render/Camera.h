#pragma once
// Matrices for the game's left-handed frame (x right, y up, z forward) and the
// camera helpers built on them. Matrices are column-major, as OpenGL takes them;
// vectors are columns (p' = M * p).
#include <array>

#include "platform/core/Math.h"
#include "platform/render/RenderFrame.h"

namespace nw {

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[column * 4 + row]

    static Mat4 Identity() { return {}; }
    static Mat4 Translation(Vec3 t);
    static Mat4 Scale(Vec3 s);
    static Mat4 Rotation(Quat q);
    // Scale, then rotate, then translate: an object's local-to-world matrix.
    static Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);
    // Left-handed perspective: view-space +z in [near, far] maps to depth -1..1.
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
    // Pixels to clip space: (left, bottom) to (-1, -1), (right, top) to (1, 1).
    static Mat4 Orthographic(float left, float right, float bottom, float top);
    // General inverse; identity for a singular matrix.
    static Mat4 Inverse(const Mat4& a);

    float& At(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
    float At(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }
    Mat4 operator*(const Mat4& o) const;
    Vec3 TransformPoint(Vec3 p) const;   // with the perspective divide
    Vec3 TransformVector(Vec3 v) const;  // ignores translation
};

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

// World to camera: the inverse of the camera's pose.
Mat4 ViewMatrix(Vec3 position, Quat rotation);
Mat4 ViewMatrix(const CameraView& camera);
Mat4 ProjectionMatrix(const CameraView& camera, float aspect);

// The camera's pose for one eye of a side-by-side stereo pair: eye -1 is the
// left eye, +1 the right, each moved half the separation along the camera's +x.
CameraView EyeView(const CameraView& camera, int eye, float eyeSeparation);

// A ray from the camera through a viewport point ((0, 0) bottom-left, (1, 1)
// top-right), starting on the near plane.
Ray ViewportPointToRay(const CameraView& camera, float aspect, Vec2 viewportPoint);
// Where a world point lands in the viewport ((0, 0) bottom-left); z is the
// distance in front of the camera along its view direction (negative behind it).
Vec3 WorldToViewportPoint(const CameraView& camera, float aspect, Vec3 worldPoint);

}  // namespace nw
