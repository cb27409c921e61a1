#pragma once
#include <cstdint>

namespace nw {

// The frame's clock, sampled once per frame. Game time is kept in double so that
// the tiny time scales of the pause menus (1e-5, 1e-6) still advance it.
struct Time {
    double time = 0;               // game (scaled) seconds since the world started
    double unscaledTime = 0;       // real seconds since the world started
    double fixedTime = 0;          // game seconds at the last fixed step
    float deltaTime = 0;           // scaled seconds of this frame (the fixed step inside FixedUpdate)
    float unscaledDeltaTime = 0;   // real seconds of this frame
    float fixedDeltaTime = 0.02f;  // game seconds per fixed step
    float timeScale = 1;           // game seconds per real second; any value >= 0
    float maximumDeltaTime = 1.0f / 3.0f;  // real seconds a single frame may count for
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace nw
