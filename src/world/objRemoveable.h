#pragma once
// An obstacle that drops away when acted on: its body starts falling, its
// collider goes (so it falls through the floor) and 1.5 s later it is switched off.
#include "platform/core/Component.h"

namespace nw {

class Collider;
class Rigidbody;

class objRemoveable : public Component {
public:
    Ref<Collider> myCol;
    Ref<Rigidbody> myRB;

    void Start() override;
    void Action();

private:
    Routine FallAway();
    bool removing_ = false;
};

}  // namespace nw
