#pragma once
// Switches a zombie's head-turning on while the player stands inside this
// object's trigger volume.
#include "platform/core/Component.h"

namespace nw {

class ZombieAnimated_Head;

class Zombie_LookAtPlayer : public Component {
public:
    Ref<ZombieAnimated_Head> _ZombieHead;  // on this object or its children

    void Start() override;
    void OnTriggerEnter(const ContactInfo& info) override;
    void OnTriggerExit(const ContactInfo& info) override;
};

}  // namespace nw
