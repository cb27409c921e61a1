#include "autoplay/Reading.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "input/ControllerMovement.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/CameraComponent.h"
#include "player/PlayerView.h"

namespace nw::autoplay {

SceneObject* PlayerObject(World& world) { return world.FindWithTag("Playr"); }

Camera* PlayerCamera(World& world) {
    SceneObject* player = PlayerObject(world);
    return player ? FindPlayerCamera(player) : Camera::Main(world);
}

namespace {
Component* FindByType(SceneObject* object, const char* typeName, bool inChildren) {
    if (Component* c = object->GetComponent(typeName)) return c;
    if (!inChildren) return nullptr;
    for (SceneObject* child : object->Children())
        if (Component* c = FindByType(child, typeName, true)) return c;
    return nullptr;
}
}  // namespace

Component* PlayerComponent(World& world, const char* typeName, bool inChildren) {
    SceneObject* player = PlayerObject(world);
    return player ? FindByType(player, typeName, inChildren) : nullptr;
}

std::optional<std::string> FieldText(const Component* component, const char* field) {
    if (!component) return std::nullopt;
    const FieldInfo* info = component->Type().FindField(field);
    if (!info) return std::nullopt;
    return info->text(*component);
}

std::optional<float> FieldFloat(const Component* component, const char* field) {
    const auto text = FieldText(component, field);
    if (!text) return std::nullopt;
    float v = 0;
    const char* end = text->data() + text->size();
    auto [ptr, ec] = std::from_chars(text->data(), end, v);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

KeyCode ActionKey(World& world) {
    if (const auto text = FieldText(PlayerComponent(world, "Interactions", true), "btnFire1"))
        if (const auto key = KeyCodeFromName(*text); key && *key != KeyCode::None) return *key;
    SceneObject* player = PlayerObject(world);
    if (const auto* pad = player ? player->GetComponent<ControllerMovement>() : nullptr) return pad->btnFire1;
    return KeyCode::None;
}

Vec3 AimPoint(SceneObject* object) {
    const auto centreOf = [](SceneObject* o) -> std::optional<Vec3> {
        if (auto* box = o->GetComponent<BoxCollider>()) return o->transform.TransformPoint(box->center);
        if (auto* sphere = o->GetComponent<SphereCollider>()) return o->transform.TransformPoint(sphere->center);
        if (auto* capsule = o->GetComponent<CapsuleCollider>()) return o->transform.TransformPoint(capsule->center);
        if (o->GetComponent<Collider>()) return o->transform.Position();
        return std::nullopt;
    };
    if (auto p = centreOf(object)) return *p;
    for (SceneObject* child : object->Children())
        if (child->ActiveInHierarchy())
            if (auto p = centreOf(child)) return *p;
    return object->transform.Position();
}

Vec2 YawPitch(Vec3 d) {
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    return {std::atan2(d.x, d.z) * mathf::kRad2Deg, -std::atan2(d.y, flat) * mathf::kRad2Deg};
}

std::string Format(Vec3 p) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return buffer;
}

}  // namespace nw::autoplay
