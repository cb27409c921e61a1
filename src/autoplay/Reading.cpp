#include "autoplay/Reading.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "input/ControllerMovement.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/CameraComponent.h"
#include "player/PlayerView.h"
#include "settings/Tags.h"

namespace nw::autoplay {

namespace {
constexpr float kBareSpread = 0.08f;  // units round a point with nothing solid to hit
}  // namespace

SceneObject* PlayerObject(World& world) { return world.FindWithTag(tags::Playr); }

namespace {

Component* FindByType(SceneObject* object, const char* typeName, bool inChildren) {
    if (Component* c = object->GetComponent(typeName)) return c;
    if (!inChildren) return nullptr;
    for (SceneObject* child : object->Children())
        if (Component* c = FindByType(child, typeName, true)) return c;
    return nullptr;
}

// The bot asks for the player's camera and parts every frame: each is found
// once per player object and kept while both live (a new scene brings a new
// player, and a destroyed part reads as empty and is looked for again).
struct PlayerFinds {
    Ref<SceneObject> player;
    Ref<Camera> camera;
    std::unordered_map<std::string, Ref<Component>> parts;  // type name, "+" when searched in children
};

PlayerFinds& FindsFor(SceneObject* player) {
    static PlayerFinds finds;
    if (finds.player.Get() != player) finds = PlayerFinds{player, nullptr, {}};
    return finds;
}

}  // namespace

Camera* PlayerCamera(World& world) {
    SceneObject* player = PlayerObject(world);
    if (!player) return Camera::Main(world);
    PlayerFinds& finds = FindsFor(player);
    if (Camera* kept = finds.camera.Get(); kept && !kept->IsDestroying()) return kept;
    Camera* camera = FindPlayerCamera(player);
    // Only a camera of the player's own is kept: the scene's main camera may change.
    if (camera && camera->Object()->IsChildOf(player)) finds.camera = camera;
    return camera;
}

Component* PlayerComponent(World& world, const char* typeName, bool inChildren) {
    SceneObject* player = PlayerObject(world);
    if (!player) return nullptr;
    PlayerFinds& finds = FindsFor(player);
    const std::string key = std::string(typeName) + (inChildren ? "+" : "");
    if (auto it = finds.parts.find(key); it != finds.parts.end())
        if (Component* kept = it->second.Get(); kept && !kept->IsDestroying()) return kept;
    Component* found = FindByType(player, typeName, inChildren);
    if (found) finds.parts[key] = found;
    return found;
}

std::optional<std::string> FieldText(const Component* component, const char* field) {
    if (!component) return std::nullopt;
    if (const FieldInfo* info = component->Type().FindField(field)) return info->text(*component);
    if (const PropertyInfo* info = component->Type().FindProperty(field)) return info->text(*component);  // run-time state
    return std::nullopt;
}

std::optional<float> FieldFloat(const Component* component, const char* field) {
    const auto text = FieldText(component, field);
    if (!text) return std::nullopt;
    float v = 0;
    const char* end = text->data() + text->size();
    auto [ptr, ec] = std::from_chars(text->data(), end, v);
    // The whole text has to be a number: "1.5" is read, but "1.5 m" gives nothing rather than 1.5.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

KeyCode ActionKey(World& world) {
    // A btnFire1 that is missing, names no key or says None falls through to the movement's key.
    if (const auto text = FieldText(PlayerComponent(world, "Interactions", true), "btnFire1"))
        if (const auto key = KeyCodeFromName(*text); key && *key != KeyCode::None) return *key;
    SceneObject* player = PlayerObject(world);
    if (const auto* pad = player ? player->GetComponent<ControllerMovement>() : nullptr) return pad->btnFire1;
    return KeyCode::None;
}

namespace {

// The centre of an object's first solid collider.
std::optional<Vec3> SolidCentre(SceneObject* o) {
    // Triggers and disabled colliders are passed over. A collider's center is in the object's own
    // space and has to be transformed to the world; other collider shapes fall back to the
    // object's position.
    for (Collider* c : o->GetComponents<Collider>()) {
        if (c->isTrigger || !c->Enabled()) continue;
        if (auto* box = dynamic_cast<BoxCollider*>(c)) return o->transform.TransformPoint(box->center);
        if (auto* sphere = dynamic_cast<SphereCollider*>(c)) return o->transform.TransformPoint(sphere->center);
        if (auto* capsule = dynamic_cast<CapsuleCollider*>(c)) return o->transform.TransformPoint(capsule->center);
        return o->transform.Position();
    }
    return std::nullopt;
}

// Breadth first, so the object's own parts come before their parts.
std::optional<Vec3> FirstCentre(SceneObject* object, bool interactableOnly) {
    std::vector<SceneObject*> level{object};
    while (!level.empty()) {
        std::vector<SceneObject*> next;
        for (SceneObject* o : level) {
            // An inactive object drops out with everything below it, because its children are not
            // queued.
            if (!o->ActiveInHierarchy()) continue;
            if (!interactableOnly || o->CompareTag("Interactable"))
                if (auto p = SolidCentre(o)) return p;
            for (SceneObject* child : o->Children()) next.push_back(child);
        }
        level = std::move(next);
    }
    return std::nullopt;
}

}  // namespace

Vec3 AimPoint(SceneObject* object) {
    // What the interaction ray recognises (a part tagged "Interactable") first, then any solid part.
    if (auto p = FirstCentre(object, true)) return *p;
    if (auto p = FirstCentre(object, false)) return *p;
    return object->transform.Position();
}

bool SameFamily(const SceneObject* hit, const SceneObject* object) {
    // The parent stands in for an object only when the object has no interactable of its own
    // (a key lying in a drawer is not the drawer).
    return hit == object || hit->IsChildOf(object) || (object->Parent() == hit && !object->GetComponent("Interactable"));
}

bool ClearLineTo(const std::optional<Physics::RaycastHit>& hit, float length, const SceneObject* object) {
    if (!hit || hit->distance + kClearSlack >= length) return true;
    return hit->object && (hit->object == object || object->IsChildOf(hit->object));
}

// The view's rays start at the player, so its own colliders could otherwise stop them.
std::uint32_t ViewRayMask(World& world) { return kDefaultRaycastLayers & ~world.Layers().GetMask({"Player"}); }

std::optional<Vec3> VisiblePoint(World& world, Vec3 eye, Vec3 viewForward, SceneObject* object, bool recognisable) {
    std::vector<Vec3> samples;
    const auto sample = [&](SceneObject* o) {
        for (Collider* c : o->GetComponents<Collider>()) {
            if (c->isTrigger || !c->Enabled()) continue;
            if (auto* box = dynamic_cast<BoxCollider*>(c)) {
                // A grid inside the box, short of its faces and edges.
                for (int i = -1; i <= 1; ++i)
                    for (int j = -1; j <= 1; ++j)
                        for (int k = -1; k <= 1; ++k) {
                            const Vec3 local = box->center + Vec3(box->size.x * 0.4f * static_cast<float>(i),
                                                                  box->size.y * 0.4f * static_cast<float>(j),
                                                                  box->size.z * 0.4f * static_cast<float>(k));
                            samples.push_back(o->transform.TransformPoint(local));
                        }
            } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
                samples.push_back(o->transform.TransformPoint(sphere->center));
            } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(c)) {
                samples.push_back(o->transform.TransformPoint(capsule->center));
            } else {
                samples.push_back(o->transform.Position());
            }
        }
    };
    std::vector<SceneObject*> parts{object};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i]->ActiveInHierarchy()) continue;
        if (!recognisable || parts[i]->CompareTag("Interactable")) sample(parts[i]);
        for (SceneObject* child : parts[i]->Children()) parts.push_back(child);
    }
    // Nothing solid to hit (a bone, a marker): points round it, each seen when
    // the ray reaches it unhidden (a head behind bars shows between them).
    const bool bare = samples.empty() && !recognisable;
    if (bare) {
        const Vec3 centre = object->transform.Position();
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j)
                for (int k = -1; k <= 1; ++k)
                    samples.push_back(centre + Vec3(static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)) * kBareSpread);
    }
    const std::uint32_t mask = ViewRayMask(world);
    std::optional<Vec3> best;
    float bestAlignment = -2;
    for (const Vec3& p : samples) {
        const Vec3 to = p - eye;
        const float length = to.Magnitude();
        if (length < 1e-3f) continue;
        const Vec3 dir = to / length;
        const auto hit = Physics::Raycast(world, eye, dir, length + 1.0f, mask);
        if (bare) {
            if (!ClearLineTo(hit, length, object)) continue;
            const float alignment = Vec3::Dot(dir, viewForward);
            if (alignment > bestAlignment) bestAlignment = alignment, best = p;
            continue;
        }
        if (!hit || !hit->object || !SameFamily(hit->object, object)) continue;
        if (recognisable && !hit->object->CompareTag("Interactable")) continue;
        const float alignment = Vec3::Dot(dir, viewForward);
        if (alignment > bestAlignment) bestAlignment = alignment, best = hit->point;
    }
    return best;
}

// The direction (1, 0, 0) gives a yaw of 90, and (0, -1, 1) a pitch of 45. atan2 also copes with
// straight up or down, where flat is 0.
Vec2 YawPitch(Vec3 d) {
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    return {std::atan2(d.x, d.z) * mathf::kRad2Deg, -std::atan2(d.y, flat) * mathf::kRad2Deg};
}

std::string Format(Vec3 p) {
    char buffer[96];
    // snprintf cuts off very large coordinates instead of writing past the buffer.
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return buffer;
}

}  // namespace nw::autoplay
