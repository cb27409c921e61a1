/*
 * Splits each frame's look input between two objects: the sideways turn goes to the yaw target,
 * the up and down turn to this pivot. Start resolves the target and seeds the stored pitch, which
 * Update then changes, clamps and writes back.
 */
#include "input/EditorMouseLook.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "settings/Tags.h"

namespace nw {

void EditorMouseLook::Start() {
    if (!yawTarget) {
        for (SceneObject* o = Object()->Parent(); o; o = o->Parent()) {
            if (o->CompareTag(tags::Playr)) {
                yawTarget = o->FindChild("Body");
                break;
            }
        }
        if (!yawTarget) yawTarget = Object()->Parent();
    }
    const float x = GetTransform().LocalEulerAngles().x;
    // Angles above 180 become negative so that the clamp works: 350 is stored as -10, where an
    // unconverted 350 would be clamped to maxPitch.
    pitch_ = x > 180.0f ? x - 360.0f : x;
}

void EditorMouseLook::Update() {
    Input& input = GetWorld().GetInput();
    input.RequestMouseLook();  // the window captures the pointer while this looks
    Vec2 turn = input.LookDelta() * sensitivity;
    if (invertY) turn.y = -turn.y;
    if (turn.x == 0.0f && turn.y == 0.0f) return;
    if (SceneObject* body = yawTarget.Get(); body && body != Object()) {
        body->transform.Rotate({0, turn.x, 0}, Space::World);
    } else {
        const Vec3 e = GetTransform().LocalEulerAngles();
        GetTransform().SetLocalEulerAngles({e.x, e.y + turn.x, e.z});
    }
    pitch_ = mathf::Clamp(pitch_ + turn.y, minPitch, maxPitch);
    // Read again, since the fallback above may just have changed the yaw.
    const Vec3 e = GetTransform().LocalEulerAngles();
    GetTransform().SetLocalEulerAngles({pitch_, e.y, e.z});
}

NW_COMPONENT(EditorMouseLook) {
    NW_FIELDS(type, sensitivity);
    NW_FIELDS(type, invertY);
    NW_FIELDS(type, minPitch);  // degrees
    NW_FIELDS(type, maxPitch);  // degrees
    NW_FIELDS(type, yawTarget);
}

}  // namespace nw
