/*
 * Lets an object fall out of the scene once: Action sets removing_, which is never cleared, and
 * starts FallAway, which works on the body and collider cached by Start.
 */
#include "world/objRemoveable.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace nw {
namespace {

constexpr float kVanishAfter = 1.5f;  // seconds of falling

}  // namespace

void objRemoveable::Start() {
    myCol = Object()->GetComponent<Collider>();
    myRB = Object()->GetComponent<Rigidbody>();
    if (!myCol || !myRB) {
        Log("Component is missing on Item!");
        GetWorld().Destroy(this);
    }
}

void objRemoveable::Action() {
    if (removing_) return;  // already on its way
    removing_ = true;
    StartRoutine(FallAway());
}

Routine objRemoveable::FallAway() {
    if (Rigidbody* rb = myRB.Get()) {
        // Gravity does not move a kinematic body, so this has to go off for the fall to happen.
        rb->SetKinematic(false);
        rb->SetUseGravity(true);
        rb->WakeUp();
    }
    if (Collider* c = myCol.Get()) c->SetEnabled(false);
    co_await Wait(kVanishAfter);
    // Switched off, not destroyed: the object still exists afterwards.
    Object()->SetActive(false);
}

NW_COMPONENT(objRemoveable) { NW_OPS(type, Action); }

}  // namespace nw
