#pragma once
// A short burst of sparks and light at its object, thrown along its +z: the
// muzzle flash of the gun, hit puffs. Emit() starts one; it burns out after
// lifetime game seconds, or when Stop() puts it out. The renderer keeps no
// particle state: each frame the burst is drawn from its age.
#include <cstdint>

#include "platform/render/RenderComponent.h"

namespace nw {

class MuzzleFlash : public RenderComponent {
public:
    int count = 14;             // sparks
    float spread = 20.0f;       // half-angle of the spark cone, degrees
    float speed = 5.0f;         // metres per second at launch
    float lifetime = 0.08f;     // seconds
    float size = 0.05f;         // spark size, metres
    float flash = 0.22f;        // central flash, metres; 0 for none
    Color color{1.0f, 0.78f, 0.4f, 1.0f};
    float lightIntensity = 2.5f;  // a brief lamp at the muzzle; 0 for none
    float lightRange = 6.0f;      // metres

    void Emit();
    // Puts a burning burst out at once (the gun put away mid-shot).
    void Stop() { emitted_ = false; }
    // Seconds since the last Emit, or a negative value when there was none.
    float Age(double now) const;
    bool IsBurning(double now) const;

    void Awake() override;
    void Collect(FrameContext& context) const override;

private:
    double emittedAt_ = -1.0;
    bool emitted_ = false;
    std::uint32_t bursts_ = 0;  // each burst throws its sparks differently
};

}  // namespace nw
