/*
 * Keeps the head's world rotation in rotation_, moves it a limited angle each frame towards the
 * player or the idle pose, and writes it over whatever the animation left.
 */
#include "enemies/ZombieAnimated_Head.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "settings/Tags.h"

namespace nw {

void ZombieAnimated_Head::Start() {
    // The tagged player replaces one set in the scene, which serves only when the search finds
    // nothing.
    if (SceneObject* player = GetWorld().FindWithTag(tags::Playr)) _PlayerTransform = player;
    if (!_PlayerTransform) {
        Log("Cant Grab Player on Zombie_Lookatplayer");
        GetWorld().Destroy(this);
        return;
    }
    const Vec3 f = GetTransform().Forward();
    // A level forward of (0, 0, 1) becomes (0, -0.8, 1), about 39 degrees down.
    _LookIdleRotation = Quat::LookRotation({f.x, f.y - kIdleDrop, f.z});
    rotation_ = GetTransform().Rotation();
}

void ZombieAnimated_Head::LateUpdate() {
    const SceneObject* player = _PlayerTransform.Get();
    // The same angle every frame whatever the frame rate: the fixed step's length, not the frame's.
    const float maxDegrees = GetWorld().GetTime().fixedDeltaTime * _Speed;
    if (LookAtPlayer && player) {
        const Vec3 from = GetTransform().Position() - Vec3{0, kEyeDrop, 0};
        const Vec3 dir = player->transform.Position() - from;
        if (dir.SqrMagnitude() > 1e-8f) rotation_ = Quat::RotateTowards(rotation_, Quat::LookRotation(dir), maxDegrees);
    } else if (!(rotation_ == _LookIdleRotation)) {
        // Returning takes half the rate: with a 0.02 s fixed step and _Speed 36, 0.36 degrees a
        // frame instead of 0.72.
        rotation_ = Quat::RotateTowards(rotation_, _LookIdleRotation, maxDegrees * 0.5f);
    }
    GetTransform().SetRotation(rotation_);
}

NW_COMPONENT(ZombieAnimated_Head) {
    NW_FIELDS(type, _PlayerTransform, LookAtPlayer, _Speed, _LookIdleRotation);
    NW_OPS(type, FollowPlayer, StopFollow);
}

}  // namespace nw
