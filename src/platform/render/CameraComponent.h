#pragma once
// The Camera component: where the frame is seen from. The main camera is the
// enabled Camera on an active object tagged "MainCamera" (its parent is the
// player's head pivot); without one the first active, enabled Camera in scene
// order is used. It looks along its object's +z.
#include "platform/core/Component.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderFrame.h"

namespace nw {

class World;

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.05f;     // metres
    float farClip = 100.0f;     // metres
    Color background{0.005f, 0.005f, 0.007f, 1.0f};

    // The camera the player sees through; null when the world has no usable camera.
    static Camera* Main(World& world);
    // This camera as the renderer takes it (world pose, clip range checked).
    CameraView View() const;
    // The view's width over height: the window's, as the input facade knows it.
    float Aspect() const;
    // A ray through a viewport point ((0, 0) bottom-left, (1, 1) top-right).
    Ray ViewportPointToRay(Vec2 viewportPoint) const;
    Vec3 WorldToViewportPoint(Vec3 worldPoint) const;
};

}  // namespace nw
