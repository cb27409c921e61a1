/*
 * Turns what the camera is looking at into paired on and off calls for gaze triggers. Each frame
 * Update casts one ray through the middle of the view, records the hit and picks Activate or
 * Deactivate. Both test the shared _Activated flag first, so an EventerRaycast hears only changes,
 * not every frame.
 */
#include "story/CamRaycastEvent.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/CameraComponent.h"
#include "story/Eventer.h"
#include "settings/Tags.h"

namespace nw {
namespace {
constexpr float kGazeLength = 20.0f;  // units
}

void CamRaycastEvent::Start() { _Cam = Object()->GetComponent<Camera>(); }

void CamRaycastEvent::Update() {
    const Camera* camera = _Cam.Get();
    // Without a camera the last hit and the flag stay as they were.
    if (!camera) return;
    // Every layer but the one rays ignore (where held items sit).
    auto hit = Physics::Raycast(GetWorld(), camera->GetTransform().Position(),
                                camera->ViewportPointToRay({0.5f, 0.5f}).direction, kGazeLength,
                                kDefaultRaycastLayers);
    _HitObject = hit ? hit->object : nullptr;
    _HitDistance = hit ? hit->distance : 0;
    if (hit && hit->object && hit->object->CompareTag(tags::EventRaycast)) Activate(hit->object);
    else Deactivate();
}

void CamRaycastEvent::Activate(SceneObject* t) {
    if (_Activated) return;
    _Activated = true;
    // A tagged object without an EventerRaycast still sets the flag; _LastEventer then stays empty
    // and Deactivate has nobody to tell.
    if (EventerRaycast* eventer = t ? t->GetComponent<EventerRaycast>() : nullptr) {
        _LastEventer = eventer;
        eventer->Activate();
    }
}

void CamRaycastEvent::Deactivate() {
    if (!_Activated) return;
    _Activated = false;
    if (EventerRaycast* eventer = _LastEventer.Get()) eventer->Deactivate();
    _LastEventer = nullptr;
}

NW_COMPONENT(CamRaycastEvent) {
    NW_FIELDS(type, _HitObject);
    NW_FIELDS(type, _HitDistance);
    NW_FIELDS(type, _Activated);
    NW_OPS(type, Deactivate);
}

}  // namespace nw
