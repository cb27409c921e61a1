/*
 * Rebuilds an object's local pose each frame from its rest pose and a pulse curve. Awake has to
 * record the rest pose before LateUpdate runs; because LateUpdate starts from it and not from the
 * last frame's pose, kicks never pile up.
 */
#include "platform/render/ShotKick.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace nw {

float ShotKick::Curve(float t, float duration) {
    // The negated tests turn away NaN too, and keep a zero duration from reaching the divisions.
    if (!(duration > 0) || !(t >= 0) || t >= duration) return 0.0f;
    const float peak = duration * 0.2f;
    if (t < peak) return t / peak;
    // With a duration of 0.18 the peak is at 0.036; at t = 0.108 x is 0.5 and the result 0.25.
    const float x = (t - peak) / (duration - peak);
    return (1.0f - x) * (1.0f - x);
}

void ShotKick::Awake() {
    restPosition_ = GetTransform().LocalPosition();
    restRotation_ = GetTransform().LocalRotation();
}

void ShotKick::LateUpdate() {
    if (MeshRenderer* other = showWith.Get())
        if (MeshRenderer* own = Object()->GetComponent<MeshRenderer>(); own && own != other)
            own->SetEnabled(other->Enabled() && other->Object()->ActiveInHierarchy());
    // The gun puts its flash out early; the kick runs its course from the shot.
    const double now = GetWorld().GetTime().time;
    const MuzzleFlash* f = flash.Get();
    if (const float age = f != nullptr ? f->Age(now) : -1.0f; age >= 0) shotAt_ = now - age;
    const float k = shotAt_ >= 0 ? Curve(static_cast<float>(now - shotAt_), duration) : 0.0f;
    Transform& t = Object()->transform;
    t.SetLocalPosition(restPosition_ + offset * k);
    t.SetLocalRotation(restRotation_ * Quat::Euler(angles.x * k, angles.y * k, angles.z * k));
}

NW_COMPONENT(ShotKick) {
    NW_FIELDS(type, flash, offset, angles, duration, showWith);
}

}  // namespace nw
