/*
 * Start fixes the goal once, so a target that moves later is not followed. FixedUpdate then turns,
 * steps and tests for arrival, in that order, until the parent object is destroyed.
 */
#include "enemies/EnemyWalker.h"

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace nw {

void EnemyWalker::Start() {
    myAnim = Object()->GetComponent<Animator>();
    const SceneObject* target = targetTrans.Get();
    if (!target) {
        Log(ObjectPath(Object()) + ": EnemyWalker has no targetTrans and stays where it is");
        GetWorld().Destroy(this);
        return;
    }
    fixedTargetPos = target->transform.Position();
    // Taking the walker's own height keeps the whole walk level, however high the target object
    // stands.
    fixedTargetPos.y = GetTransform().Position().y;
}

void EnemyWalker::FixedUpdate() {
    Transform& t = GetTransform();
    const Vec3 to = fixedTargetPos - t.Position();
    // Within 0.00001 units horizontally there is no usable direction to face, so the old rotation
    // stays.
    if (to.x * to.x + to.z * to.z > 1e-10f) t.SetRotation(Quat::LookRotation({to.x, 0, to.z}));
    if (Animator* anim = myAnim.Get(); anim && anim->CurrentStateName() != "walk") anim->Play("walk");
    // Never past the target: a fast walker would otherwise swing round it and never arrive.
    const float step = walkSpeed * GetWorld().GetTime().fixedDeltaTime;
    t.SetPosition(Vec3::MoveTowards(t.Position(), fixedTargetPos, step));
    if (Vec3::Distance(t.Position(), fixedTargetPos) <= kArrive) {
        // A walker without a parent removes just its own object.
        SceneObject* parent = Object()->Parent();
        GetWorld().Destroy(parent ? parent : Object());
    }
}

NW_COMPONENT(EnemyWalker) { NW_FIELDS(type, targetTrans, fixedTargetPos, myAnim, walkSpeed); }

}  // namespace nw
