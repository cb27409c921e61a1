/*
 * Casts three floor rays a frame along the model's own down axis, ahead of, behind and at the
 * root, then eases the model toward the ground they find. Start stores the parent as that root and
 * the current rotation as the first goal, which holds until a slope is read.
 */
#include "enemies/EnemyGround.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace nw {

void EnemyGround::Start() {
    _alive = true;
    _enemyTransform = Object()->Parent();
    _endRotation = GetTransform().Rotation();
}

void EnemyGround::Update() {
    if (_alive) RotateToGroundNormal();
}

void EnemyGround::RotateToGroundNormal() {
    Transform& model = GetTransform();
    const SceneObject* root = _enemyTransform.Get();
    const Vec3 p = (root ? root->transform.Position() : model.Position()) + Vec3{0, kRayLift, 0};
    const Vec3 f = model.Forward();
    const Vec3 down = -model.Up();
    World& world = GetWorld();
    const auto front = Physics::Raycast(world, p + f * kRayReach, down, kRayLength);
    const auto back = Physics::Raycast(world, p - f * kRayReach, down, kRayLength);
    const auto centre = Physics::Raycast(world, p, down, kRayLength);
    const float share = world.GetTime().deltaTime * kFollowRate;
    // With either outer ray missing, as at a ledge, the last goal stays in force and the height is
    // left alone.
    if (front && back) {
        const Vec3 d = (front->point - back->point).Normalized();
        const Vec3 r = model.Right();
        // Leaves d without its part along r, so a sideways slope adds no roll: r = (1, 0, 0) and d
        // = (0.6, 0, 0.8) give (0, 0, 0.8).
        const Vec3 along = Vec3::Cross(r, Vec3::Cross(r, -d));
        if (along.SqrMagnitude() > 1e-8f) _endRotation = Quat::LookRotation(along, Vec3::Up());
        if (centre) model.SetPosition(Vec3::Lerp(model.Position(), centre->point, share));
    }
    model.SetRotation(Quat::Lerp(model.Rotation(), _endRotation, share));
}

NW_COMPONENT(EnemyGround) {
    // All set at start from where it sits: read-only.
    NW_PROPERTIES(type, _alive, _endRotation, _enemyTransform);
    NW_OPS(type, RotateToGroundNormal);
}

}  // namespace nw
