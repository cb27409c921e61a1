#pragma once
#include <cstdint>
#include <random>

namespace nw {

// The one seedable generator of the game. Integer ranges exclude the upper
// bound; float ranges include both ends.
class Random {
public:
    static void Seed(std::uint64_t seed);
    // min <= n < max; returns min when the range is empty.
    static int Range(int min, int max);
    // min <= x <= max.
    static float Range(float min, float max);
    // 0 <= x <= 1.
    static float Value();

private:
    static std::mt19937_64& Engine();
};

}  // namespace nw
