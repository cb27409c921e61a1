#include "platform/touch/TouchControl.h"

#include <algorithm>

#include "platform/core/Input.h"
#include "platform/core/World.h"

namespace nw {

std::vector<TouchPointer> CurrentPointers(const Input& input) {
    std::vector<TouchPointer> out;
    for (const Touch& t : input.Touches())
        out.push_back({t.fingerId, t.position, t.deltaPosition, t.phase == TouchPhase::Began, t.phase == TouchPhase::Ended});
    if (out.empty() && (input.GetMouseButton(0) || input.GetMouseButtonUp(0)))
        out.push_back({TouchPointer::kMousePointer, input.MousePosition(), input.MouseDelta(), input.GetMouseButtonDown(0),
                       input.GetMouseButtonUp(0)});
    return out;
}

float TouchControl::ScaleFor(Vec2 screen) const {
    return referenceHeight > 0 && screen.y > 0 ? screen.y / referenceHeight : 1.0f;
}

UiRect TouchControl::ScreenRect(Vec2 screen) const {
    const float s = ScaleFor(screen);
    const Vec2 centre{anchor.x * screen.x + position.x * s, anchor.y * screen.y + position.y * s};
    return {centre.x - size.x * s * 0.5f, centre.y - size.y * s * 0.5f, size.x * s, size.y * s};
}

void TouchControl::Update() {
    BeginFrame();
    const Input& input = GetWorld().GetInput();
    const Vec2 screen{static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight())};
    const UiRect rect = ScreenRect(screen);
    const float scale = ScaleFor(screen);
    std::vector<TouchPointer> pointers = CurrentPointers(input);
    // A tap shorter than a frame arrives already lifted: it began this frame too.
    for (TouchPointer& p : pointers)
        if (p.ended && std::find(known_.begin(), known_.end(), p.id) == known_.end()) p.began = true;
    known_.clear();
    for (const TouchPointer& p : pointers)
        if (!p.ended) known_.push_back(p.id);

    if (Captured()) {
        const TouchPointer* held = nullptr;
        for (const TouchPointer& p : pointers)
            if (p.id == pointer_) held = &p;
        if (!held || held->ended) {
            pointer_ = kNoPointer;
            OnRelease();
        } else {
            OnHold(*held, rect, scale);
        }
        return;
    }
    for (const TouchPointer& p : pointers) {
        if (!p.began || !rect.Contains(p.position)) continue;
        OnPress(p, rect, scale);
        OnHold(p, rect, scale);
        if (p.ended) OnRelease();
        else pointer_ = p.id;
        return;
    }
}

void TouchControl::OnDisable() {
    // A control hidden under a finger lets go, so a held run button cannot stick.
    if (!Captured()) return;
    pointer_ = kNoPointer;
    // Going away with its scene: whatever the release would tell is going too.
    if (!IsDestroying()) OnRelease();
}

NW_COMPONENT(TouchControl) {
    NW_FIELDS(type, anchor);    // fraction of the screen
    NW_FIELDS(type, position);  // reference pixels
    NW_FIELDS(type, size);      // reference pixels
    NW_FIELDS(type, referenceHeight);
}

}  // namespace nw
