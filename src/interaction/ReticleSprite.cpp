/*
 * Blends the mark toward a target colour and scale, and fills a ring of beads to show dwell
 * progress. The look methods set the targets, and Update covers part of the remaining way each
 * frame. The texture does not blend: the active looks switch it at once, while idle leaves it to a
 * routine that waits for the mark to shrink. Visibility goes through SetRendererEnabled, which
 * keeps the mark, the ring and the reported look in step.
 */
#include "interaction/ReticleSprite.h"

#include <cmath>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"
#include "platform/core/World.h"
#include "platform/render/SpriteRenderer.h"

namespace nw {
namespace {

constexpr float kIdleSpriteSlack = 0.004f;  // the idle sprite returns this close to the idle scale
constexpr float kRingRadius = 0.85f;         // of the mark's size, from its centre
constexpr float kBeadSize = 0.16f;           // of the mark's size

Color LerpColor(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void ReticleSprite::Awake() {
    _Renderer = Object()->GetComponent<SpriteRenderer>();
    // The idle colour and scale must be captured before IdleReticle runs, since it copies them
    // into the targets.
    if (const SpriteRenderer* r = _Renderer.Get()) _IdleColor = r->GetColor();
    _TargetColor = _IdleColor;
    _IdleScale = GetTransform().LocalScale();
    _TargetScale = _IdleScale;
    BuildRing();
    IdleReticle();
}

void ReticleSprite::BuildRing() {
    const SpriteRenderer* mark = _Renderer.Get();
    if (!mark || _DwellBeads <= 0) return;
    World& world = GetWorld();
    // Sine drives x and cosine y, so with 12 beads bead 0 sits at (0, 0.85) of the mark's size and
    // bead 3 at (0.85, 0). As children of the mark, the beads follow its position and scale.
    for (int i = 0; i < _DwellBeads; ++i) {
        // Clockwise from the top, like a clock hand.
        const float angle = 2.0f * mathf::kPi * static_cast<float>(i) / static_cast<float>(_DwellBeads);
        SceneObject* bead = world.CreateObject("DwellBead" + std::to_string(i + 1), Object());
        bead->SetLayer(Object()->Layer());
        bead->transform.SetLocalPosition(
            {std::sin(angle) * mark->size.x * kRingRadius, std::cos(angle) * mark->size.y * kRingRadius, 0});
        auto* r = bead->AddComponent<SpriteRenderer>();
        r->texture = "circle";
        r->size = {mark->size.x * kBeadSize, mark->size.y * kBeadSize};
        r->depthTest = mark->depthTest;
        r->fog = mark->fog;
        r->SetEnabled(false);
        beads_.emplace_back(r);
    }
}

void ReticleSprite::Update() {
    SpriteRenderer* r = _Renderer.Get();
    const float f = tween::EaseOutFactor(speed);
    if (r) {
        const Color c = r->GetColor();
        if (c.r != _TargetColor.r || c.g != _TargetColor.g || c.b != _TargetColor.b || c.a != _TargetColor.a)
            r->SetColor(LerpColor(c, _TargetColor, f));
    }
    Transform& t = GetTransform();
    // Steps shrink near the target: with f at 0.25, a scale of 0.04 heading for 0.02 goes to
    // 0.035, then 0.03125.
    if (const Vec3 s = t.LocalScale(); s.x != _TargetScale.x || s.y != _TargetScale.y || s.z != _TargetScale.z)
        t.SetLocalScale(s + (_TargetScale - s) * f);
}

void ReticleSprite::UpdateLook() {
    static constexpr const char* kLooks[] = {"idle", "negative", "positive"};
    look = !shown_ ? "hidden" : (_Status >= 0 && _Status <= 2 ? kLooks[_Status] : "idle");
}

void ReticleSprite::PositiveReticle() {
    // A routine still waiting from IdleReticle would otherwise replace the active sprite once the
    // scale was small enough.
    StopRoutine(_SetIdleSpriteRoutine);
    _TargetScale = _ActiveReticleScale;
    _TargetColor = _PositiveColor;
    _Status = 2;
    SetSprite(_ActiveSprite);
    UpdateLook();
}

void ReticleSprite::NegativeReticle() {
    StopRoutine(_SetIdleSpriteRoutine);
    _TargetScale = _ActiveReticleScale;
    _TargetColor = _NegativeColor;
    _Status = 1;
    SetSprite(_ActiveSprite);
    UpdateLook();
}

void ReticleSprite::IdleReticle() {
    _TargetScale = _IdleScale;
    _TargetColor = _IdleColor;
    _Status = 0;
    UpdateLook();
    StopRoutine(_SetIdleSpriteRoutine);
    _SetIdleSpriteRoutine = StartRoutine(SetIdleSprite());
}

Routine ReticleSprite::SetIdleSprite() {
    for (;;) {
        // Only x is compared. The slack is there because an eased scale nears its target without
        // having to reach it: for an idle x of 0.01, the switch comes at 0.014 or below.
        if (GetTransform().LocalScale().x <= _IdleScale.x + kIdleSpriteSlack) {
            SetSprite(_IdleSprite);
            co_return;
        }
        co_await NextFrame();
    }
}

void ReticleSprite::SetSprite(std::string _NextSprite) {
    if (SpriteRenderer* r = _Renderer.Get(); r && !_NextSprite.empty()) r->SetTexture(std::move(_NextSprite));
}

void ReticleSprite::SetRendererEnabled(bool on) {
    shown_ = on;
    if (SpriteRenderer* r = _Renderer.Get()) r->SetEnabled(on);
    UpdateLook();
    // Bead visibility depends on shown_, so the last progress is applied again after the change.
    SetDwell(_Dwell);
}

void ReticleSprite::HideReticle() { SetRendererEnabled(false); }
void ReticleSprite::ShowReticle() {
    // Reticle::Update calls this on every frame that shows the mark; the check avoids redoing the
    // whole ring each time.
    if (!shown_) SetRendererEnabled(true);
}

void ReticleSprite::SetDwell(float progress) {
    _Dwell = progress;
    const int count = static_cast<int>(beads_.size());
    // Rounds up, so a bead lights as soon as its share begins: with 12 beads, 0.5 lights 6 and
    // 0.51 lights 7. The small subtraction stops a float error just above a whole number from
    // lighting one too many.
    _DwellLit = progress > 0 ? static_cast<int>(std::ceil(progress * static_cast<float>(count) - 1e-4f)) : 0;
    const SpriteRenderer* mark = _Renderer.Get();
    const Color tint = mark ? _TargetColor : Color::White();
    for (int i = 0; i < count; ++i) {
        SpriteRenderer* bead = beads_[static_cast<std::size_t>(i)].Get();
        if (!bead) continue;
        // The whole ring shows faintly while a dwell runs; the lit part fills clockwise.
        bead->SetEnabled(shown_ && progress > 0);
        bead->SetColor({tint.r, tint.g, tint.b, i < _DwellLit ? 0.95f : 0.25f});
    }
}

std::string ReticleSprite::CheckLoadedScene(const std::vector<SceneObject*>&) const {
    // An empty name passes, as SetSprite ignores it. The first texture that fails ends the check
    // and is reported with its field.
    for (const auto& [field, name] : {std::pair{"_IdleSprite", &_IdleSprite}, std::pair{"_ActiveSprite", &_ActiveSprite}})
        if (!name->empty())
            if (std::string err = CheckAsset(GetWorld(), AssetKind::Texture, *name); !err.empty())
                return std::string(field) + ": " + err;
    return {};
}

NW_COMPONENT(ReticleSprite) {
    NW_FIELDS(type, speed);  // per second
    NW_FIELDS(type, _ActiveReticleScale);
    NW_FIELDS(type, _PositiveColor);
    NW_FIELDS(type, _NegativeColor);
    NW_FIELDS(type, _HideColor);
    NW_FIELDS(type, _IdleSprite);
    NW_FIELDS(type, _ActiveSprite);
    NW_FIELDS(type, _Status);
    NW_FIELDS(type, look);
    NW_FIELDS(type, _Dwell);
    NW_FIELDS(type, _DwellBeads);
    NW_FIELDS(type, _DwellLit);
    NW_OPS(type, PositiveReticle);
    NW_OPS(type, NegativeReticle);
    NW_OPS(type, IdleReticle);
    NW_OPS(type, HideReticle);
    NW_OPS(type, ShowReticle);
    // These two multiply and divide speed, so calls have to pair up: two pauses take 8 to 8e12 and
    // need two returns to normal.
    NW_OPS(type, ModReticleVRPause);
    NW_OPS(type, ModReticleVRNormal);
    NW_OPS(type, FadeOut);
    NW_OPS(type, SetSprite);
}

}  // namespace nw
