/*
 * Turns a light component into one spot or point entry in the frame's light lists, with its pose
 * read from the object's transform. Loaded values are checked once with an error text, while
 * collection clamps or skips bad values itself, since fields can change later.
 */
#include "platform/render/Light.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"

namespace nw {

float Light::EffectiveIntensity() const {
    const float v = intensity * flickerScale_;
    // Infinity would pass through max, so it becomes 0 here; intensity 2 with flicker scale 0.5
    // gives 1.
    return std::isfinite(v) ? std::max(0.0f, v) : 0.0f;
}

// Returns the first problem found, or an empty string when there is none.
std::string Light::CheckLoadedScene(const std::vector<SceneObject*>&) const {
    if (!std::isfinite(range) || range <= 0.0f) return "range: must be a positive number of metres";
    if (!std::isfinite(intensity) || intensity < 0.0f) return "intensity: must be a finite number, 0 or more";
    // Other light types may carry any spotAngle, as Collect reads it only for spots.
    if (type == LightType::Spot && (!std::isfinite(spotAngle) || spotAngle < 1.0f || spotAngle > 170.0f))
        return "spotAngle: must lie between 1 and 170 degrees";
    if (!std::isfinite(halo) || halo < 0.0f) return "halo: must be a finite number, 0 or more";
    if (!std::isfinite(haze) || haze < 0.0f || haze > 1.0f) return "haze: must lie between 0 and 1";
    return {};
}

void Light::Collect(FrameContext& ctx) const {
    const float power = EffectiveIntensity();
    // Written as a negated comparison so that a NaN range is skipped too.
    if (power <= 0.0f || !(range > 0.0f)) return;
    const Transform& t = GetTransform();
    if (type == LightType::Spot) {
        SpotLight s;
        s.position = t.Position();
        s.direction = t.Forward();
        s.color = color;
        s.angle = mathf::Clamp(spotAngle, 1.0f, 170.0f);
        s.range = range;
        s.intensity = power;
        s.haze = mathf::Clamp01(haze);
        ctx.frame.lights.spots.push_back(s);
    } else {
        PointLight p;
        p.position = t.Position();
        p.color = color;
        p.range = range;
        p.intensity = power;
        p.halo = std::max(0.0f, halo);
        ctx.frame.lights.points.push_back(p);
    }
}

NW_COMPONENT(Light) {
    type.Field("lightType", &Light::type);
    NW_FIELDS(type, color);
    NW_FIELDS(type, intensity);
    NW_FIELDS(type, range);
    NW_FIELDS(type, spotAngle);
    NW_FIELDS(type, halo);
    NW_FIELDS(type, haze);
    NW_OPS(type, SetIntensity);
}

}  // namespace nw
