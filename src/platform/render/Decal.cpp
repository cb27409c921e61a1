#include "platform/render/Decal.h"

#include <array>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/RenderFieldCodecs.h"

namespace nw {

namespace {
inline constexpr std::array<std::string_view, 5> kDecalKindNames{"Blood", "Grime", "Scorch", "Footprints", "Water"};
// Far enough off the surface to win the depth test at the far clip, near enough not to float.
constexpr float kLift = 0.004f;
}  // namespace

template <>
struct FieldCodec<DecalKind> {
    static std::string_view TypeName() { return "decal kind"; }
    static bool Read(const nlohmann::json& j, DecalKind& out, LoadContext&, std::string& err) {
        return detail::ReadEnumName(j, out, kDecalKindNames, err);
    }
    static std::string Text(DecalKind v) { return std::string(kDecalKindNames[static_cast<std::size_t>(v)]); }
};

const char* Decal::TextureOf(DecalKind kind) {
    switch (kind) {
        case DecalKind::Blood: return "decal-blood";
        case DecalKind::Grime: return "decal-grime";
        case DecalKind::Scorch: return "decal-scorch";
        case DecalKind::Footprints: return "decal-footprints";
        case DecalKind::Water: return "decal-water";
    }
    return "decal-grime";
}

Material Decal::MakeMaterial() const {
    Material m;
    m.color = color;
    m.texture = TextureOf(kind);
    m.meshUV = true;
    m.blend = BlendMode::Alpha;
    // Fresh blood and water shine in the flashlight; soot and dirt don't.
    const bool wet = kind == DecalKind::Blood || kind == DecalKind::Water;
    m.specular = wet ? 0.6f : 0.05f;
    m.roughness = wet ? 0.2f : 0.9f;
    return m;
}

void Decal::Collect(FrameContext& ctx) const {
    if (!(color.a > 0.0f) || !ctx.findMesh) return;
    const Transform& t = GetTransform();
    const Vec3 scale = t.LossyScale();
    const Vec3 extent{size.x * std::fabs(scale.x), size.y * std::fabs(scale.y), 1.0f};
    if (!(extent.x > 0.0f) || !(extent.y > 0.0f) || !std::isfinite(extent.x) || !std::isfinite(extent.y)) return;
    const MeshId quad = ctx.findMesh("quad");
    if (!quad.Valid()) return;
    const Quat rotation = t.Rotation();
    // A golden-angle turn per seed: neighbouring seeds look unrelated. A trail of
    // footprints keeps the way it was laid.
    const float turn = kind == DecalKind::Footprints ? 0.0f : std::fmod(static_cast<float>(seed) * 137.508f, 360.0f);
    DrawItem item;
    item.mesh = quad;
    item.position = t.Position() + rotation * Vec3(0.0f, 0.0f, -kLift);
    item.rotation = rotation * Quat::Euler(0.0f, 0.0f, turn);
    item.scale = extent;
    item.material = MakeMaterial();
    item.castShadows = false;
    ctx.frame.items.push_back(std::move(item));
}

NW_COMPONENT(Decal) {
    NW_FIELDS(type, kind);
    NW_FIELDS(type, size);
    NW_FIELDS(type, color);
    NW_FIELDS(type, seed);
    NW_OPS(type, SetAlpha);
}

}  // namespace nw
