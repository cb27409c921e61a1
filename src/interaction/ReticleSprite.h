#pragma once
// The reticle's mark: three looks (idle, negative for a locked target or an
// aimed enemy, positive for a usable one), each a colour, a scale and a sprite,
// blended smoothly (ease-out at `speed` per second). The active sprite stays
// while the mark shrinks back to idle. Under head gaze a ring of beads around
// the mark fills as the dwell runs, so the player sees an action coming.
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace nw {

class SpriteRenderer;

class ReticleSprite : public Component {
public:
    Ref<SpriteRenderer> _Renderer;
    std::string CheckLoadedScene(const std::vector<SceneObject*>& sceneRoots) const override;
    float speed = 8.0f;  // blend rate per second for colour and scale
    Vec3 _ActiveReticleScale{0.02f, 0.02f, 0.02f};
    Color _PositiveColor{1, 1, 1, 1};
    Color _NegativeColor{1, 0, 0, 1};
    Color _IdleColor = Color::White();  // the renderer's colour when created
    Color _HideColor{0, 0, 0, 0};
    Vec3 _IdleScale{1, 1, 1};  // the local scale when created
    Color _TargetColor = Color::White();
    Vec3 _TargetScale{1, 1, 1};
    int _Status = 0;  // 0 idle, 1 negative, 2 positive
    std::string _IdleSprite, _ActiveSprite;  // texture names; empty keeps the renderer's
    RoutineHandle _SetIdleSpriteRoutine;
    // For inspection: "idle", "negative" or "positive", and "hidden" while the renderer is off.
    std::string look = "idle";
    // The gaze dwell shown by the ring, 0..1; 0 hides the ring.
    float _Dwell = 0;
    int _DwellBeads = 12;  // beads in the ring
    int _DwellLit = 0;     // beads lit now

    void Awake() override;
    void Update() override;

    void PositiveReticle();
    void NegativeReticle();
    void IdleReticle();
    void HideReticle();
    void ShowReticle();
    void ModReticleVRPause() { speed *= 1000000.0f; }
    void ModReticleVRNormal() { speed /= 1000000.0f; }
    void FadeOut() { _TargetColor = _HideColor; }
    void SetScale(Vec3 _NextScale) { _TargetScale = _NextScale; }
    void SetColor(Color nextCol) { _TargetColor = nextCol; }
    void SetSprite(std::string _NextSprite);
    void SetDwell(float progress);

    bool Shown() const { return shown_; }

private:
    void SetRendererEnabled(bool on);
    void UpdateLook();
    void BuildRing();
    Routine SetIdleSprite();
    bool shown_ = true;
    std::vector<Ref<SpriteRenderer>> beads_;
};

}  // namespace nw
