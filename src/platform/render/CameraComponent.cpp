/*
 * Chooses the camera a world is seen through and turns its fields and its object's pose into the
 * CameraView that the free functions of Camera.h take. View and Aspect are worked out anew on each
 * call, so rays and viewport points follow the current pose and window size.
 */
#include "platform/render/CameraComponent.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace nw {

Camera* Camera::Main(World& world) {
    for (SceneObject* o : world.FindObjectsWithTag("MainCamera"))
        for (Camera* c : o->GetComponents<Camera>())
            if (c->Enabled()) return c;
    // Also reached when tagged objects exist but none has an enabled camera.
    for (Camera* c : world.FindObjectsOfType<Camera>())
        if (c->Enabled()) return c;
    return nullptr;
}

CameraView Camera::View() const {
    CameraView v;
    const Transform& t = GetTransform();
    v.position = t.Position();
    v.rotation = t.Rotation();
    // A broken field of view or clip range falls back to the defaults rather
    // than producing a matrix full of infinities.
    if (std::isfinite(fieldOfView) && fieldOfView > 1.0f && fieldOfView < 179.0f) v.fieldOfView = fieldOfView;
    if (std::isfinite(nearClip) && nearClip > 0.0f) v.nearClip = nearClip;
    // Compared with the near plane already chosen above: near 80 with far 10 gives a far plane of
    // at least 160.
    if (std::isfinite(farClip) && farClip > v.nearClip) v.farClip = farClip;
    else v.farClip = std::max(v.nearClip * 2.0f, CameraView{}.farClip);
    v.background = background;
    return v;
}

float Camera::Aspect() const {
    const Input& in = GetWorld().GetInput();
    return in.ScreenHeight() > 0 ? static_cast<float>(in.ScreenWidth()) / static_cast<float>(in.ScreenHeight())
                                 : 16.0f / 9.0f;
}

Ray Camera::ViewportPointToRay(Vec2 viewportPoint) const {
    // Without nw:: the name would find this member function instead.
    return nw::ViewportPointToRay(View(), Aspect(), viewportPoint);
}

Vec3 Camera::WorldToViewportPoint(Vec3 worldPoint) const {
    return nw::WorldToViewportPoint(View(), Aspect(), worldPoint);
}

NW_COMPONENT(Camera) {
    NW_FIELDS(type, fieldOfView);
    NW_FIELDS(type, nearClip);
    NW_FIELDS(type, farClip);
    NW_FIELDS(type, background);
}

}  // namespace nw
