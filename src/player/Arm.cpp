/*
 * Turns the arm a share of the way towards the camera's pitch and yaw each frame, with roll held
 * at 0. Start finds the camera and derives the free and locked speeds from the scene's value;
 * Update picks between them by the locked flag. Without a camera, Update leaves the arm as it is.
 */
#include "player/Arm.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/CameraComponent.h"
#include "player/PlayerView.h"

namespace nw {

void Arm::Start() {
    if (Camera* cam = FindPlayerCamera(Object())) _Camera = cam->Object();
    if (!_Camera) Log("Arm on " + ObjectPath(Object()) + ": no main camera to follow");
    // Update overwrites speed every frame, so the scene's value is saved first: 0.9 free gives
    // 0.15 locked.
    origspeed = speed;
    lockspeed = speed / 6.0f;
}

void Arm::Update() {
    SceneObject* cam = _Camera.Get();
    if (!cam) return;
    const Vec3 view = cam->transform.EulerAngles();
    // Angles read back in [0, 360): only level-to-15-degrees-down pitches pass, never upward ones.
    if (view.x > -35.0f && view.x < 15.0f) _LockedEulX = view.x;
    float targetPitch = view.x;
    if (locked) {
        speed = lockspeed;
        targetPitch = _LockedEulX;
    } else {
        speed = origspeed;
    }
    // Stops at lerpTime and is not reset here, so the easing in happens once. Half a second into a
    // 1 second ease, a speed of 0.9 gives f = 0.45.
    currentLerpTime = std::min(currentLerpTime + GetWorld().GetTime().deltaTime, lerpTime);
    const float f = lerpTime > 0 ? currentLerpTime / lerpTime * speed : speed;
    Transform& t = GetTransform();
    const Vec3 arm = t.EulerAngles();
    t.SetEulerAngles({mathf::LerpAngle(arm.x, targetPitch, f), mathf::LerpAngle(arm.y, view.y, f), 0.0f});
}

NW_COMPONENT(Arm) {
    NW_FIELDS(type, speed);
    NW_FIELDS(type, lerpTime);  // seconds
    NW_FIELDS(type, locked);
    NW_OPS(type, LockArm);
    NW_OPS(type, UnlockArm);
}

}  // namespace nw
