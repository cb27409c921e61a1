/*
 * Each frame a ray along the main camera's centre line decides how far out the mark sits, and the
 * distance found sets both its local z and its scale. Showing and hiding is left to the
 * ReticleSprite that Awake looks up. Awake has to come first, because the resting position, unit
 * scale and ray length are read from the transform before Update starts moving it. _active and
 * _covered stop placement independently of each other.
 */
#include "interaction/Reticle.h"

#include "interaction/ReticleSprite.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/CameraComponent.h"

namespace nw {

void Reticle::Awake() {
    Transform& t = GetTransform();
    _OriginalPosition = t.LocalPosition();
    _MinRayDistance = 0.5f;
    // The resting z doubles as the ray's length: a mark placed at z = 10 ignores surfaces farther
    // than 10 units.
    _MaxRayDistance = _OriginalPosition.z;
    _ReticleSprite = Object()->GetComponentInChildren<ReticleSprite>(true);
    _IdleScale = t.LocalScale();
    _LayerMask = GetWorld().Layers().GetMask({"Default", "Enemies", "Tool", "UI"});
    _active = true;
}

void Reticle::SetCovered(bool covered) {
    _covered = covered;
    // Uncovering shows nothing here; the next Update does, and only if _active is still on.
    if (covered)
        if (ReticleSprite* sprite = _ReticleSprite.Get()) sprite->HideReticle();
}

void Reticle::Update() {
    if (!_active) return;
    ReticleSprite* sprite = _ReticleSprite.Get();
    if (_covered) {
        if (sprite) sprite->HideReticle();
        return;
    }
    World& world = GetWorld();
    const Camera* camera = Camera::Main(world);
    if (!camera) return;
    Transform& t = GetTransform();
    const Vec3 origin = camera->GetTransform().Position();
    const Vec3 direction = camera->ViewportPointToRay({0.5f, 0.5f}).direction;
    if (auto hit = Physics::Raycast(world, origin, direction, _MaxRayDistance, _LayerMask)) {
        _HitDistance = hit->distance;
        if (hit->distance <= _MinRayDistance) {
            // Too near to read: hide the mark where it last was.
            if (sprite) sprite->HideReticle();
            return;
        }
        t.SetLocalPosition({0, 0, hit->distance});
        // With an idle scale of 1, a hit at 2 units gives scale 2.
        t.SetLocalScale(_IdleScale * hit->distance);
    } else {
        _HitDistance = 0;
        t.SetLocalPosition(_OriginalPosition);
        t.SetLocalScale(_IdleScale * _MaxRayDistance);
    }
    if (sprite) sprite->ShowReticle();
}

void Reticle::HideReticle() {
    _active = false;
    if (ReticleSprite* sprite = _ReticleSprite.Get()) sprite->HideReticle();
}

NW_COMPONENT(Reticle) {
    NW_FIELDS(type, _active);
    NW_FIELDS(type, _covered);
    NW_FIELDS(type, _HitDistance);
    NW_FIELDS(type, _MinRayDistance);
    NW_FIELDS(type, _MaxRayDistance);
    NW_OPS(type, HideReticle);
    NW_OPS(type, ShowReticle);
}

}  // namespace nw
