#pragma once
// Places the aiming mark where the view's centre line meets the first surface
// and scales it with the distance, so it keeps its apparent size; a surface
// nearer than half a unit hides it. Its parent sits at the camera with the
// camera's orientation, so local (0, 0, d) lies d along the centre line.
#include <cstdint>

#include "platform/core/Component.h"
#include "player/Player.h"

namespace nw {

class ReticleSprite;

class Reticle : public Component, public EyesFollower {
public:
    Ref<ReticleSprite> _ReticleSprite;
    float _HitDistance = 0;  // of the last hit; 0 without one
    Vec3 _OriginalPosition;  // the resting spot along the view axis
    Vec3 _IdleScale{1, 1, 1};  // scale per unit of distance
    std::uint32_t _LayerMask = 0;
    float _MinRayDistance = 0.5f;
    float _MaxRayDistance = 0;  // the resting spot's z
    bool _active = true;        // placement runs; false while hidden by its owner
    bool _covered = false;      // a screen menu is open over the view: the mark stays hidden

    void Awake() override;
    void Update() override;
    // _active off and the mark's renderer off until ShowReticle.
    void HideReticle();
    void ShowReticle() { _active = true; }
    // A screen menu (the touch pause, settings, options, death panels) opened or closed over the view.
    // Kept apart from _active, so closing the menu does not bring the mark back in a mode that hid it.
    void SetCovered(bool covered);
    void EyesChanged(bool open) override {
        if (open) ShowReticle();
        else HideReticle();
    }
};

}  // namespace nw
