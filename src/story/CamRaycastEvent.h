#pragma once
// The camera's gaze trigger for scene events: looking at an object tagged
// "EventRaycast" (within 20 units) activates its EventerRaycast; looking away
// from all of them deactivates it. Moving the gaze straight from one such
// object to another keeps the first one active.
#include "platform/core/Component.h"

namespace nw {

class Camera;
class EventerRaycast;

class CamRaycastEvent : public Component {
public:
    Ref<SceneObject> _HitObject;  // of the last ray hit; empty without one
    float _HitDistance = 0;
    Ref<Camera> _Cam;
    bool _Activated = false;
    Ref<EventerRaycast> _LastEventer;  // the EventerRaycast being looked at

    void Start() override;
    void Update() override;
    void Activate(SceneObject* t);
    void Deactivate();
};

}  // namespace nw
