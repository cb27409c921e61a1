/*
 * Sways an object around the pose it had at start by adding sines of game time to it; each frame
 * is computed from that pose, so no error builds up.
 */
#include "menus/MainMenuBackdrop.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace nw {

void MainMenuBackdrop::Start() {
    start_ = GetTransform().LocalPosition();
    startAngles_ = GetTransform().LocalEulerAngles();
}

void MainMenuBackdrop::Update() {
    // A period of 0 or less stops the drift and keeps the division below valid.
    if (period <= 0) return;
    // With a period of 40, time 10 gives a quarter turn, where x stands at its full travel.
    const float phase = static_cast<float>(GetWorld().GetTime().time) * 2.0f * 3.14159265f / period;
    // Unrelated frequencies so the path never visibly repeats.
    const Vec3 offset{travel.x * std::sin(phase), travel.y * std::sin(phase * 2.3f), travel.z * std::sin(phase * 0.7f + 1.0f)};
    GetTransform().SetLocalPosition(start_ + offset);
    GetTransform().SetLocalEulerAngles({startAngles_.x + pitchSwing * std::sin(phase * 1.7f + 0.5f),
                                        startAngles_.y + yawSwing * std::sin(phase * 0.9f), startAngles_.z});
}

NW_COMPONENT(MainMenuBackdrop) { NW_FIELDS(type, travel, yawSwing, pitchSwing, period); }

}  // namespace nw
