#pragma once
// Hint icons keep quiet in a fight: while a zombie hunts the player (follows or
// attacks him) or the aim rests on one, the rings of nearby objects beside the
// red reticle would read as more marks to shoot at, so every hint hides until
// the fight is over.
#include <vector>

#include "platform/core/Ref.h"

namespace nw {

class World;
class Enemy;

class FightHints {
public:
    // Once a frame, after the aim is known.
    void Update(World& world, bool aimingAtEnemy);
    bool Hushed() const { return hushed_; }

private:
    bool Engaged() const;

    std::vector<Ref<Enemy>> enemies_;  // every zombie of the scene, gathered at its first frame
    bool gathered_ = false;
    bool hushed_ = false;
};

}  // namespace nw
