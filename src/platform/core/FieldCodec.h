#pragma once
// How each kind of configurable field is read from a scene file and shown as
// text. A new field type is supported by specialising FieldCodec for it.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/KeyCode.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace nw {

class SceneObject;
class Component;
class World;

// Given to field readers while a scene is loading. Object references are paths
// that can only be resolved once every object of the scene exists.
struct LoadContext {
    // Queues a path to resolve after the scene is built; assign returns an error
    // text, or "" when the object was accepted.
    std::function<void(const std::string& path, std::function<std::string(SceneObject*)> assign)> deferObject;
    // The world being loaded into; asset names are checked against it. Null: names are taken as written.
    World* world = nullptr;
};

// Named assets (sound clips, meshes, textures, animation controllers), resolved
// by name through the folder that owns that kind of asset.
struct AssetRef {
    std::string name;
    bool Empty() const { return name.empty(); }
    bool operator==(const AssetRef&) const = default;
};

// Asset kinds whose names are checked at load, so a scene naming a missing
// sound, mesh, clip, controller or texture is refused instead of playing without it.
enum class AssetKind { Sound, Mesh, AnimationClip, AnimatorController, Texture };
std::string_view AssetKindName(AssetKind kind);  // "sound", "mesh", ...

// The folder that owns a kind tells whether a name exists in a world's content:
// "" when it does, else what is wrong. A kind without a check takes any name.
using AssetCheck = std::string (*)(World& world, const std::string& name);
void SetAssetCheck(AssetKind kind, AssetCheck check);
std::string CheckAsset(World& world, AssetKind kind, const std::string& name);

// A name of one checked kind; the empty name means none.
template <AssetKind K>
struct NamedAsset : AssetRef {
    NamedAsset() = default;
    NamedAsset(std::string n) : AssetRef{std::move(n)} {}  // NOLINT: a default name reads as a string
    NamedAsset(const char* n) : AssetRef{n} {}             // NOLINT
};
using SoundRef = NamedAsset<AssetKind::Sound>;
using MeshRef = NamedAsset<AssetKind::Mesh>;
using ClipRef = NamedAsset<AssetKind::AnimationClip>;
using AnimatorRef = NamedAsset<AssetKind::AnimatorController>;
using TextureRef = NamedAsset<AssetKind::Texture>;

std::string ObjectPath(const SceneObject* object);

// Looks up a component on an object; defined with SceneObject.
template <class C>
C* FindComponentOn(SceneObject* object);

template <class T, class Enable = void>
struct FieldCodec;  // unsupported field type: specialise it

namespace detail {
// A JSON number that fits a float without becoming infinite.
inline bool ReadFloat(const nlohmann::json& j, float& out, std::string& err) {
    if (!j.is_number()) return err = "expected a number", false;
    const double v = j.get<double>();
    if (!(v >= -3.4028234663852886e38 && v <= 3.4028234663852886e38)) return err = "number out of range", false;
    out = static_cast<float>(v);
    return true;
}
bool ReadFloats(const nlohmann::json& j, float* out, std::size_t min, std::size_t max, std::string& err);
std::string FormatFloat(float v);
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static std::string_view TypeName() { return "bool"; }
    static bool Read(const nlohmann::json& j, bool& out, LoadContext&, std::string& err) {
        if (!j.is_boolean()) return err = "expected true or false", false;
        out = j.get<bool>();
        return true;
    }
    static std::string Text(bool v) { return v ? "true" : "false"; }
};

template <>
struct FieldCodec<int> {
    static std::string_view TypeName() { return "int"; }
    static bool Read(const nlohmann::json& j, int& out, LoadContext&, std::string& err) {
        if (!j.is_number_integer()) return err = "expected a whole number", false;
        // A value above INT64_MAX is stored unsigned: reading it signed would wrap.
        if (j.is_number_unsigned() && j.get<std::uint64_t>() > INT32_MAX) return err = "number out of range", false;
        const auto v = j.get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) return err = "number out of range", false;
        out = static_cast<int>(v);
        return true;
    }
    static std::string Text(int v) { return std::to_string(v); }
};

template <>
struct FieldCodec<float> {
    static std::string_view TypeName() { return "float"; }
    static bool Read(const nlohmann::json& j, float& out, LoadContext&, std::string& err) {
        return detail::ReadFloat(j, out, err);
    }
    static std::string Text(float v) { return detail::FormatFloat(v); }
};

template <>
struct FieldCodec<std::string> {
    static std::string_view TypeName() { return "string"; }
    static bool Read(const nlohmann::json& j, std::string& out, LoadContext&, std::string& err) {
        if (!j.is_string()) return err = "expected a string", false;
        out = j.get<std::string>();
        return true;
    }
    static std::string Text(const std::string& v) { return v; }
};

template <>
struct FieldCodec<Vec2> {
    static std::string_view TypeName() { return "vector2"; }
    static bool Read(const nlohmann::json& j, Vec2& out, LoadContext&, std::string& err) {
        return detail::ReadFloats(j, &out.x, 2, 2, err);
    }
    static std::string Text(Vec2 v) { return ToString(v); }
};

template <>
struct FieldCodec<Vec3> {
    static std::string_view TypeName() { return "vector3"; }
    static bool Read(const nlohmann::json& j, Vec3& out, LoadContext&, std::string& err) {
        return detail::ReadFloats(j, &out.x, 3, 3, err);
    }
    static std::string Text(Vec3 v) { return ToString(v); }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static std::string_view TypeName() { return "rotation"; }
    static bool Read(const nlohmann::json& j, Quat& out, LoadContext&, std::string& err) {
        Vec3 e;
        if (!detail::ReadFloats(j, &e.x, 3, 3, err)) return false;
        out = Quat::Euler(e);
        return true;
    }
    static std::string Text(Quat q) { return ToString(q.EulerAngles()); }
};

// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static std::string_view TypeName() { return "colour"; }
    static bool Read(const nlohmann::json& j, Color& out, LoadContext&, std::string& err);
    static std::string Text(Color c) { return ToString(c); }
};

template <>
struct FieldCodec<KeyCode> {
    static std::string_view TypeName() { return "key code"; }
    static bool Read(const nlohmann::json& j, KeyCode& out, LoadContext&, std::string& err) {
        if (j.is_null()) return out = KeyCode::None, true;
        if (!j.is_string()) return err = "expected a key name", false;
        auto key = KeyCodeFromName(j.get<std::string>());
        if (!key) return err = "unknown key '" + j.get<std::string>() + "'", false;
        out = *key;
        return true;
    }
    static std::string Text(KeyCode k) { return std::string(KeyCodeName(k)); }
};

template <>
struct FieldCodec<AssetRef> {
    static std::string_view TypeName() { return "asset"; }
    static bool Read(const nlohmann::json& j, AssetRef& out, LoadContext&, std::string& err) {
        if (j.is_null()) return out = {}, true;
        if (!j.is_string()) return err = "expected an asset name", false;
        out.name = j.get<std::string>();
        return true;
    }
    static std::string Text(const AssetRef& a) { return a.name.empty() ? "null" : a.name; }
};

template <AssetKind K>
struct FieldCodec<NamedAsset<K>> {
    static std::string_view TypeName() { return AssetKindName(K); }
    static bool Read(const nlohmann::json& j, NamedAsset<K>& out, LoadContext& ctx, std::string& err) {
        if (!FieldCodec<AssetRef>::Read(j, out, ctx, err)) return false;
        if (out.Empty() || ctx.world == nullptr) return true;
        err = CheckAsset(*ctx.world, K, out.name);
        return err.empty();
    }
    static std::string Text(const AssetRef& a) { return FieldCodec<AssetRef>::Text(a); }
};

// A reference to a scene object (or to a component on it) is written as the
// object's path, or null.
template <class T>
struct FieldCodec<Ref<T>> {
    static std::string_view TypeName() { return std::is_same_v<T, SceneObject> ? "object" : "component"; }
    static bool Read(const nlohmann::json& j, Ref<T>& out, LoadContext& ctx, std::string& err) {
        if (j.is_null()) return out.Reset(), true;
        if (!j.is_string()) return err = "expected an object path or null", false;
        Ref<T>* target = &out;
        ctx.deferObject(j.get<std::string>(), [target](SceneObject* object) -> std::string {
            if constexpr (std::is_same_v<T, SceneObject>) {
                *target = object;
                return "";
            } else {
                T* component = FindComponentOn<T>(object);
                if (!component) return "the object has no component of the referenced type";
                *target = component;
                return "";
            }
        });
        return true;
    }
    static std::string Text(const Ref<T>& r) {
        if (!r) return "null";
        if constexpr (std::is_same_v<T, SceneObject>) return ObjectPath(r.Get());
        else return ObjectPath(r->Object());
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string TypeName() { return "list of " + std::string(FieldCodec<T>::TypeName()); }
    static bool Read(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx, std::string& err) {
        if (!j.is_array()) return err = "expected a list", false;
        out.clear();
        out.reserve(j.size());  // element addresses must stay put: references resolve later
        for (std::size_t i = 0; i < j.size(); ++i) {
            out.emplace_back();
            if (!FieldCodec<T>::Read(j[i], out.back(), ctx, err)) {
                err = "item " + std::to_string(i) + ": " + err;
                return false;
            }
        }
        return true;
    }
    static std::string Text(const std::vector<T>& v) {
        std::string s = "[";
        for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + FieldCodec<T>::Text(v[i]);
        return s + "]";
    }
};

// Plain enumerations are stored as their integer value.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E> && !std::is_same_v<E, KeyCode>>> {
    static std::string_view TypeName() { return "int"; }
    static bool Read(const nlohmann::json& j, E& out, LoadContext& ctx, std::string& err) {
        int v = 0;
        if (!FieldCodec<int>::Read(j, v, ctx, err)) return false;
        out = static_cast<E>(v);
        return true;
    }
    static std::string Text(E v) { return std::to_string(static_cast<int>(v)); }
};

}  // namespace nw
