/*
 * Turns an emission time into a burst of sparks and, when both light values are positive, a fading
 * point light. Emit stamps the world's clock and Collect compares that stamp with the frame's
 * time, so both must run on the same clock. Nothing is updated in between.
 */
#include "platform/render/MuzzleFlash.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace nw {

void MuzzleFlash::Awake() { emitted_ = false; }

void MuzzleFlash::Emit() {
    emittedAt_ = GetWorld().GetTime().time;
    emitted_ = true;
    ++bursts_;
}

float MuzzleFlash::Age(double now) const { return emitted_ ? static_cast<float>(now - emittedAt_) : -1.0f; }

// With a lifetime of 0 or less this is never true, which keeps Collect's division by lifetime off
// zero.
bool MuzzleFlash::IsBurning(double now) const {
    const float age = Age(now);
    return age >= 0.0f && age < lifetime;
}

void MuzzleFlash::Collect(FrameContext& ctx) const {
    if (!IsBurning(ctx.time)) return;
    const float age = Age(ctx.time);
    const Transform& t = GetTransform();
    ParticleBurst b;
    b.origin = t.Position();
    b.direction = t.Forward();
    b.spread = spread;
    b.speed = speed;
    b.age = age;
    b.lifetime = lifetime;
    b.count = std::clamp(count, 0, 256);
    b.size = size;
    b.color = color;
    // An odd multiplier modulo 2^32 gives successive bursts distinct, widely spread seeds.
    b.seed = bursts_ * 2654435761u + 1u;
    b.flash = flash;
    ctx.frame.bursts.push_back(b);
    if (lightIntensity > 0.0f && lightRange > 0.0f) {
        PointLight p;
        p.position = b.origin;
        p.color = color;
        p.range = lightRange;
        // Linear fade: 0.02 s into a 0.08 s burst, an intensity of 2.5 has dropped to 1.875.
        p.intensity = lightIntensity * (1.0f - age / lifetime);
        p.halo = 0.0f;
        ctx.frame.lights.points.push_back(p);
    }
}

NW_COMPONENT(MuzzleFlash) {
    NW_FIELDS(type, count);
    NW_FIELDS(type, spread);
    NW_FIELDS(type, speed);
    NW_FIELDS(type, lifetime);
    NW_FIELDS(type, size);
    NW_FIELDS(type, flash);
    NW_FIELDS(type, color);
    NW_FIELDS(type, lightIntensity);
    NW_FIELDS(type, lightRange);
    NW_OPS(type, Emit, Stop);
}

}  // namespace nw
