/*
 * Builds screen elements and turns a burst description into sprites. The Make functions fill in
 * one kind of UiElement each, and AppendButton stacks three of them. ExpandParticleBurst derives
 * each spark from the seed, its index and the age, so calling it again on later frames moves the
 * same sparks along without stored particles.
 */
#include "platform/render/RenderFrame.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace nw {

UiElement UiElement::MakeRect(UiRect r, Color c) {
    UiElement e;
    e.kind = Kind::Rect;
    e.rect = r;
    e.color = c;
    return e;
}

UiElement UiElement::MakeImage(UiRect r, std::string textureName, Color c) {
    UiElement e;
    e.kind = Kind::Image;
    e.rect = r;
    e.texture = std::move(textureName);
    e.color = c;
    return e;
}

UiElement UiElement::MakeText(UiRect r, std::string s, float size, Color c, HAlign h, VAlign v) {
    UiElement e;
    e.kind = Kind::Text;
    e.rect = r;
    e.text = std::move(s);
    e.fontSize = size;
    e.color = c;
    e.align = h;
    e.valign = v;
    return e;
}

void AppendButton(std::vector<UiElement>& out, UiRect rect, const std::string& label, float fontSize, Color fill,
                  Color textColor) {
    // Frame 2 px wide, a little lighter than the fill, so the button reads on black.
    const float b = std::min(2.0f, std::min(rect.width, rect.height) * 0.25f);
    // Alpha is at least 0.6, so the frame still shows around a nearly transparent fill.
    const Color frame(std::min(1.0f, fill.r + 0.25f), std::min(1.0f, fill.g + 0.25f), std::min(1.0f, fill.b + 0.25f),
                      std::max(fill.a, 0.6f));
    out.push_back(UiElement::MakeRect(rect, frame));
    // The border is at most a quarter of the shorter side, so the inner panel never turns
    // negative: a button 4 px high gets a 1 px border and 2 px of fill.
    out.push_back(UiElement::MakeRect({rect.x + b, rect.y + b, rect.width - 2 * b, rect.height - 2 * b}, fill));
    out.push_back(UiElement::MakeText(rect, label, fontSize, textColor));
}

}  // namespace nw

namespace nw {

namespace {
// The salt gives one spark independent values for angle, direction around the axis and speed.
float BurstRandom(std::uint32_t seed, std::uint32_t i, std::uint32_t salt) {
    std::uint32_t h = seed * 0x9E3779B1u ^ (i + 1) * 0x85EBCA77u ^ salt * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}
}  // namespace

void ExpandParticleBurst(const ParticleBurst& burst, std::vector<Sprite>& out) {
    // Written as !(x > 0) so a NaN lifetime is refused too, before the division below.
    if (!(burst.lifetime > 0) || burst.age < 0 || burst.age >= burst.lifetime) return;
    const float life = burst.age / burst.lifetime;  // 0 at the shot, 1 burnt out
    Vec3 dir = burst.direction.Normalized();
    if (dir.SqrMagnitude() == 0.0f) dir = Vec3::Forward();
    // Two axes across the cone.
    const Vec3 helper = std::fabs(dir.y) < 0.9f ? Vec3::Up() : Vec3::Right();
    // The helper is never nearly parallel to dir, so this cross product cannot collapse to zero.
    const Vec3 u = Vec3::Cross(helper, dir).Normalized();
    const Vec3 v = Vec3::Cross(dir, u);
    const float spread = mathf::Clamp(burst.spread, 0.0f, 180.0f) * mathf::kDeg2Rad;
    const int count = mathf::Clamp(burst.count, 0, 256);
    Color c = burst.color;
    c.a *= 1.0f - life;
    if (burst.flash > 0) {
        Sprite s;
        s.position = burst.origin;
        s.size = Vec2(burst.flash, burst.flash) * (1.0f - 0.5f * life);
        s.color = c;
        s.texture = "glow";
        s.blend = BlendMode::Additive;
        out.push_back(s);
    }
    for (int i = 0; i < count; ++i) {
        const auto n = static_cast<std::uint32_t>(i);
        // The square root offsets the crowding near the axis, where rings are smaller. With a
        // spread of 20 degrees, a random 0.25 gives 10 degrees.
        const float theta = spread * std::sqrt(BurstRandom(burst.seed, n, 1));
        const float phi = 2.0f * mathf::kPi * BurstRandom(burst.seed, n, 2);
        const Vec3 d = dir * std::cos(theta) + (u * std::cos(phi) + v * std::sin(phi)) * std::sin(theta);
        const float speed = burst.speed * (0.5f + 0.5f * BurstRandom(burst.seed, n, 3));
        Sprite s;
        // Straight flight without gravity or drag: at 5 m/s and age 0.04 s a spark is 0.2 m out.
        s.position = burst.origin + d * (speed * burst.age);
        const float size = burst.size * (1.0f - 0.6f * life);
        s.size = Vec2(size, size);
        s.color = c;
        s.texture = "glow";
        s.blend = BlendMode::Additive;
        out.push_back(s);
    }
}

}  // namespace nw
