/*
 * Decides once a frame whether hint icons stay quiet and passes a change on to the hints. Enemies
 * are gathered at the first Update and kept, so one created later does not count.
 */
#include "interaction/FightHints.h"

#include "enemies/Enemy.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "world/InteractionHint.h"

namespace nw {

bool FightHints::Engaged() const {
    for (const Ref<Enemy>& ref : enemies_) {
        const Enemy* enemy = ref.Get();
        // An enemy counts only while alive, active, not waiting, and following or attacking; a
        // reference that no longer resolves is skipped.
        if (enemy && enemy->alive() && !enemy->wait && enemy->IsActiveAndEnabled() &&
            (enemy->isFollowRoutine() || enemy->isAttackRoutine()))
            return true;
    }
    return false;
}

void FightHints::Update(World& world, bool aimingAtEnemy) {
    if (!gathered_) {
        gathered_ = true;
        for (SceneObject* root : world.Roots())
            for (Enemy* enemy : root->GetComponentsInChildren<Enemy>(true)) enemies_.emplace_back(enemy);
    }
    const bool hush = aimingAtEnemy || Engaged();
    if (hush == hushed_) return;
    hushed_ = hush;
    // Only when the fight starts or ends: the hints are looked up then, not every frame.
    for (SceneObject* root : world.Roots())
        for (InteractionHint* hint : root->GetComponentsInChildren<InteractionHint>(true)) hint->Hush(hush);
}

}  // namespace nw
