/*
 * All draws share one engine with a fixed default seed, so an unseeded run repeats its sequence
 * and Seed restarts it.
 */
#include "platform/core/Random.h"

namespace nw {

std::mt19937_64& Random::Engine() {
    static std::mt19937_64 engine{20261223u};
    return engine;
}

void Random::Seed(std::uint64_t seed) { Engine().seed(seed); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // This distribution includes both ends, hence max - 1: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> dist(min, max - 1);
    return dist(Engine());
}

float Random::Range(float min, float max) {
    if (max < min) return min;
    // uniform_real_distribution is half-open; draw on a closed grid instead.
    const double unit = static_cast<double>(Engine()() >> 11) / static_cast<double>((1ull << 53) - 1);
    return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace nw
