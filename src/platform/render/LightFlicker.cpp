/*
 * Computes a brightness factor from game time and the seed, and hands it to a light and a bulb
 * mesh. FactorAt keeps no state between calls: it looks up hashed random levels for the time slot
 * it is asked about, so any moment can be evaluated in any order. Update pushes the current factor
 * out through Apply, and disabling pushes 1.
 */
#include "platform/render/LightFlicker.h"

#include <cmath>
#include <cstdint>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace nw {

namespace {

// A well-mixed 0..1 value for (seed, slot): the same inputs always give the same value.
float Hash01(std::uint32_t seed, std::int64_t slot) {
    // Unsigned 64-bit arithmetic wraps by definition, so negative slots and large products stay
    // repeatable.
    std::uint64_t x = static_cast<std::uint64_t>(slot) * 0x9E3779B97F4A7C15ull + seed * 0xBF58476D1CE4E5B9ull;
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    // The top 24 bits fit a float exactly, so the result can be 0 but never reaches 1; a chance of
    // 1 therefore always passes the drop-out test.
    return static_cast<float>(x >> 40) / static_cast<float>(1u << 24);
}

}  // namespace

float LightFlicker::FactorAt(double seconds) const {
    if (!std::isfinite(seconds)) return 1.0f;
    const auto s = static_cast<std::uint32_t>(seed);
    const float low = mathf::Clamp01(minimum);
    float factor = 1.0f;
    if (std::isfinite(speed) && speed > 0.0f) {
        // Smoothly interpolated random levels, one per 1/speed seconds.
        const double x = seconds * static_cast<double>(speed);
        const double slotD = std::floor(x);
        const auto slot = static_cast<std::int64_t>(slotD);
        const float f = static_cast<float>(x - slotD);
        const float a = Hash01(s, slot), b = Hash01(s, slot + 1);
        const float t = f * f * (3.0f - 2.0f * f);
        // With low 0.6, a 0.2, b 0.8 and f 0.5, t is 0.5, the mix 0.5 and the factor 0.8.
        factor = low + (1.0f - low) * (a + (b - a) * t);
    }
    const float chance = mathf::Clamp01(dropoutsPerSecond);
    const float length = mathf::Clamp(dropoutLength, 0.0f, 1.0f);
    if (chance > 0.0f && length > 0.0f) {
        // At most one drop-out in each whole second of game time, at a random offset.
        const double secD = std::floor(seconds);
        const auto sec = static_cast<std::int64_t>(secD);
        if (Hash01(s ^ 0x5bd1e995u, sec) < chance) {
            // The start leaves room for the whole drop-out before the second ends: at length 0.12
            // the offset stays within 0.88. Otherwise the next second, which draws its own
            // numbers, would cut it short.
            const double start = secD + static_cast<double>(Hash01(s ^ 0x27d4eb2fu, sec) * (1.0f - length));
            if (seconds >= start && seconds < start + static_cast<double>(length))
                factor = mathf::Clamp01(dropoutLevel);
        }
    }
    return factor;
}

void LightFlicker::Awake() {
    if (!light) light = Object()->GetComponent<Light>();
}

void LightFlicker::Update() { Apply(FactorAt(GetWorld().GetTime().time)); }

// Without this the last factor, perhaps a drop-out's, would stay on the light and bulb.
void LightFlicker::OnDisable() { Apply(1.0f); }

void LightFlicker::Apply(float factor) {
    if (Light* l = light.Get()) l->SetFlickerScale(factor);
    if (MeshRenderer* b = bulb.Get()) b->SetEmissionScale(factor);
}

NW_COMPONENT(LightFlicker) {
    NW_FIELDS(type, light);
    NW_FIELDS(type, bulb);
    NW_FIELDS(type, minimum);
    NW_FIELDS(type, speed);
    NW_FIELDS(type, dropoutsPerSecond);
    NW_FIELDS(type, dropoutLevel);
    NW_FIELDS(type, dropoutLength);
    NW_FIELDS(type, seed);
}

}  // namespace nw
