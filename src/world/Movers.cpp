#include "world/Movers.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"
#include "platform/core/World.h"
#include "settings/Tags.h"
#include "platform/render/SpriteRenderer.h"

namespace nw {

// MoveTo ------------------------------------------------------------------

void MoveTo::Start() { _OriginalPosition = GetTransform().LocalPosition(); }

void MoveTo::MoveToTargetPosition() { Move(_TargetPosition); }

void MoveTo::MoveToOriginalPosition() { Move(_OriginalPosition); }

void MoveTo::SetPosition(Vec3 position) { GetTransform().SetLocalPosition(position); }

void MoveTo::Move(Vec3 target) {
    // A new move does not stop one already running: both write until they end.
    if (!(time > 0)) {  // no time to slide in: there at once
        GetTransform().SetLocalPosition(target);
        return;
    }
    // Timed, not Stepped: a gate or car ends exactly at its mark at any frame rate, so what a
    // walkthrough or the story checks of it does not depend on how fast the frames come.
    const Vec3 start = GetTransform().LocalPosition();
    StartRoutine(tween::Timed(time, [this, start, target](float t) {
        GetTransform().SetLocalPosition(start + (target - start) * t);
        return true;
    }));
}

// Circles -----------------------------------------------------------------

void Circles::Start() {
    _OrigScale = GetTransform().LocalScale();
    // A scale of 1 with _Range 5 grows toward 6 on each axis.
    _TargetScale = _MaxScale = _OrigScale + Vec3(_Range, _Range, _Range);
    spriteRen = Object()->GetComponent<SpriteRenderer>();
    if (SpriteRenderer* sprite = spriteRen.Get()) {
        _OrigCol = sprite->GetColor();
        // Keeps the ring invisible until the first ResetCircle restores the colour with its alpha.
        sprite->SetColor({_OrigCol.r, _OrigCol.g, _OrigCol.b, 0});
    }
    InvokeRepeating("ResetCircle", Latency, Timer);
}

void Circles::ResetCircle() {
    _Active = true;
    GetTransform().SetLocalScale(_OrigScale);
    if (SpriteRenderer* sprite = spriteRen.Get()) sprite->SetColor(_OrigCol);
}

void Circles::Update() {
    if (!_Active) return;
    const float f = tween::EaseOutFactor(_Speed);
    // Blends from the current scale, not the original, so growth slows near the target: with f
    // 0.1, 1 goes to 1.5, then 1.95.
    GetTransform().SetLocalScale(Vec3::Lerp(GetTransform().LocalScale(), _TargetScale, f));
    if (SpriteRenderer* sprite = spriteRen.Get()) {
        const float alpha = sprite->GetColor().a;
        sprite->SetColor({_OrigCol.r, _OrigCol.g, _OrigCol.b, alpha + (0.0f - alpha) * f});
    }
}

// LookAtPlayer ------------------------------------------------------------

void LookAtPlayer::Start() { _PlayerTransform = GetWorld().FindWithTag(tags::Playr); }

void LookAtPlayer::Update() {
    const SceneObject* player = _PlayerTransform.Get();
    if (!player) return;
    Transform& t = GetTransform();
    const Vec3 own = t.Position();
    const Vec3 target = player->transform.Position();
    // Straight above or below: no horizontal direction to face.
    if (std::abs(target.x - own.x) < 1e-5f && std::abs(target.z - own.z) < 1e-5f) return;
    // Using the object's own height for the target keeps it from tilting up or down.
    t.LookAt({target.x, own.y, target.z});
}

NW_COMPONENT(MoveTo) {
    NW_FIELDS(type, _TargetPosition, time);
    NW_PROPERTIES(type, _OriginalPosition);  // where it stood at start
    NW_OPS(type, MoveToTargetPosition);
    NW_OPS(type, MoveToOriginalPosition);
}

NW_COMPONENT(Circles) {
    NW_FIELDS(type, _Range);
    NW_FIELDS(type, _Speed);
    NW_FIELDS(type, Latency);
    NW_FIELDS(type, Timer);
    NW_PROPERTIES(type, _Active);  // pulsing since the first pulse
    NW_OPS(type, ResetCircle);
}

NW_COMPONENT(LookAtPlayer) {}

}  // namespace nw
