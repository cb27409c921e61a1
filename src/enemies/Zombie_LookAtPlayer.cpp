/*
 * The trigger callbacks only set and clear a flag on the head found at scene start; the head does
 * the turning in its own LateUpdate. Contacts without the player's tag change nothing, nor does a
 * missing head.
 */
#include "enemies/Zombie_LookAtPlayer.h"

#include "enemies/ZombieAnimated_Head.h"
#include "platform/core/SceneObject.h"
#include "settings/Tags.h"

namespace nw {

void Zombie_LookAtPlayer::Start() { _ZombieHead = Object()->GetComponentInChildren<ZombieAnimated_Head>(true); }

void Zombie_LookAtPlayer::OnTriggerEnter(const ContactInfo& info) {
    if (info.other && info.other->CompareTag(tags::Playr))
        if (ZombieAnimated_Head* head = _ZombieHead.Get()) head->LookAtPlayer = true;
}

void Zombie_LookAtPlayer::OnTriggerExit(const ContactInfo& info) {
    if (info.other && info.other->CompareTag(tags::Playr))
        if (ZombieAnimated_Head* head = _ZombieHead.Get()) head->LookAtPlayer = false;
}

NW_COMPONENT(Zombie_LookAtPlayer) { NW_FIELDS(type, _ZombieHead); }

}  // namespace nw
