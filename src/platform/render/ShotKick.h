#pragma once
// Kicks its object when a muzzle flash fires and lets it settle: the recoil of
// a held gun, a pistol's slide running back, a revolver's hammer falling. The
// pose is the authored local one plus `offset` and `angles` times a curve of
// the flash's age (all the way out in the first fifth of `duration`, eased back
// over the rest). With `showWith` set, the object's MeshRenderer is shown
// exactly while that one is (a slide is put away with its gun).
#include "platform/core/Ref.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MuzzleFlash.h"

namespace nw {

class ShotKick : public Component {
public:
    Ref<MuzzleFlash> flash;
    Vec3 offset;              // local position at the height of the kick
    Vec3 angles;              // Euler degrees at the height of the kick
    float duration = 0.18f;   // seconds from the shot until it has settled
    Ref<MeshRenderer> showWith;

    // 0 at rest, 1 at the height of the kick; t in seconds since the shot.
    static float Curve(float t, float duration);

    void Awake() override;
    void LateUpdate() override;

private:
    Vec3 restPosition_;
    Quat restRotation_;
    double shotAt_ = -1.0;  // game time of the last shot seen
};

}  // namespace nw
