#include "platform/audio/SoundWay.h"

#include <algorithm>

namespace nw {

float WallsOnTheWay(Vec3 ear, Vec3 source, const WallsOnLine& walls, const WayRound& wayRound) {
    const int straight = std::min(kMaxWallsHeard, walls(ear, source));
    if (straight == 0 || !wayRound) return static_cast<float>(straight);
    const std::vector<Vec3> floorPath = wayRound();
    if (floorPath.size() < 2) return static_cast<float>(straight);
    const float earHeight = ear.y - floorPath.back().y;
    // A way much longer than the line is not where the sound comes from.
    const float direct = (source - ear).Magnitude();
    float length = 0;
    for (std::size_t i = 1; i < floorPath.size(); ++i) length += (floorPath[i] - floorPath[i - 1]).Magnitude();
    if (length > 2 * direct + 6) return static_cast<float>(straight);
    // The source, the turns at ear height, the ear: every leg must be open.
    std::vector<Vec3> legs{source};
    for (std::size_t i = 1; i + 1 < floorPath.size(); ++i) legs.push_back(floorPath[i] + Vec3{0, earHeight, 0});
    legs.push_back(ear);
    for (std::size_t i = 1; i < legs.size(); ++i)
        if (walls(legs[i - 1], legs[i]) > 0) return static_cast<float>(straight);
    const auto turns = static_cast<float>(std::max<std::size_t>(1, floorPath.size() - 2));
    return std::min({kMostRoundabout, kTurnMuffle * turns, static_cast<float>(straight)});
}

}  // namespace nw
