/*
 * Turns a renderer's fields and its object's pose into draw items for the frame, and checks the
 * mesh and texture names a scene uses. Collect looks the mesh name up among the frame's meshes
 * first and then among the composite models, so a plain mesh hides a model of the same name. A
 * plain mesh gives one item, a model up to one per part, and both start from the material
 * MakeMaterial builds. The name checks are registered during static initialisation and ask the
 * world's RenderSystem.
 */
#include "platform/render/MeshRenderer.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/ModelLibrary.h"
#include "platform/render/RenderFieldCodecs.h"
#include "platform/render/RenderSystem.h"

namespace nw {
namespace {

std::string CheckMesh(World& world, const std::string& name) {
    if (RenderSystem* render = RenderSystem::Of(world)) return render->CheckMeshName(name);
    return "";  // a world that draws nothing takes any name
}

std::string CheckTexture(World& world, const std::string& name) {
    if (const RenderSystem* render = RenderSystem::Of(world)) return render->CheckTextureName(name);
    return "";
}

const bool kRegistered = (SetAssetCheck(AssetKind::Mesh, &CheckMesh), SetAssetCheck(AssetKind::Texture, &CheckTexture), true);

}  // namespace

Material MeshRenderer::MakeMaterial() const {
    Material m;
    m.color = color;
    m.texture = texture;
    m.textureScale = textureScale;
    m.meshUV = meshUV;
    // A non-finite scale counts as 1 and a negative one as 0, so a bad flicker value cannot put
    // NaN or negative light into the material.
    const float s = std::isfinite(emissionScale_) ? std::max(0.0f, emissionScale_) : 1.0f;
    m.emission = Color(emission.r * s, emission.g * s, emission.b * s, emission.a);
    m.blend = blend;
    m.unlit = unlit;
    m.specular = specular;
    m.roughness = roughness;
    m.relief = relief;
    m.doubleSided = doubleSided;
    return m;
}

std::string MeshRenderer::CheckLoadedScene(const std::vector<SceneObject*>&) const {
    // The texture is a plain name game code swaps at will; what the scene wrote must exist.
    if (texture.empty()) return {};
    if (std::string err = CheckAsset(GetWorld(), AssetKind::Texture, texture); !err.empty()) return "texture: " + err;
    return {};
}

void MeshRenderer::Collect(FrameContext& ctx) const {
    (void)kRegistered;
    // Fully faded out: nothing to draw (an additive glow at alpha 0 adds nothing either).
    if (!(color.a > 0.0f)) return;
    const Transform& t = GetTransform();
    const Vec3 position = t.Position();
    const Quat rotation = t.Rotation();
    const Vec3 scale = t.LossyScale();
    const Material material = MakeMaterial();

    // Without a findMesh callback the id stays invalid and the name falls through to the models.
    if (const MeshId id = ctx.findMesh ? ctx.findMesh(mesh.name) : MeshId{}; id.Valid()) {
        ctx.frame.items.push_back(DrawItem{id, position, rotation, scale, material, castShadows});
        return;
    }
    const CompositeModel* model = ctx.models ? ctx.models->Find(mesh.name) : nullptr;
    if (model == nullptr) {
        if (ctx.reportOnce) ctx.reportOnce("MeshRenderer on " + ObjectPath(Object()) + ": unknown mesh '" + mesh.name + "'");
        return;
    }
    for (const ModelPart& part : model->parts) {
        const MeshId id = ctx.findMesh ? ctx.findMesh(part.shape) : MeshId{};
        // Only the part with the unknown shape is left out; the model's other parts are still
        // drawn.
        if (!id.Valid()) {
            if (ctx.reportOnce) ctx.reportOnce("model '" + mesh.name + "': unknown shape '" + part.shape + "'");
            continue;
        }
        DrawItem item;
        item.mesh = id;
        // The offset is scaled before it is rotated, because it lies in the model's frame: at
        // object scale 2, a part at height 0.4 sits 0.8 along the object's own up axis.
        item.position = position + rotation * Vec3::Scale(scale, part.position);
        item.rotation = rotation * part.rotation;
        item.scale = Vec3::Scale(scale, part.scale);
        item.material = material;
        item.castShadows = castShadows;
        const Color c = material.color;
        item.material.color = Color(c.r * part.tint.r, c.g * part.tint.g, c.b * part.tint.b, c.a * part.tint.a);
        if (part.emission) {
            // The part's emission overwrites the one MakeMaterial already scaled, so the scale
            // must be applied again or the part would ignore the flicker.
            const float s = std::isfinite(emissionScale_) ? std::max(0.0f, emissionScale_) : 1.0f;
            item.material.emission = Color(part.emission->r * s, part.emission->g * s, part.emission->b * s, 1.0f);
        }
        if (!part.texture.empty()) item.material.texture = part.texture;
        if (part.textureScale > 0.0f) item.material.textureScale = part.textureScale;
        // Alphas multiply, so a part with a tint alpha of 0 is skipped even when the renderer
        // itself is opaque.
        if (!(item.material.color.a > 0.0f)) continue;
        ctx.frame.items.push_back(std::move(item));
    }
}

NW_COMPONENT(MeshRenderer) {
    NW_FIELDS(type, mesh);
    NW_FIELDS(type, color);
    NW_FIELDS(type, texture);
    NW_FIELDS(type, textureScale);
    NW_FIELDS(type, meshUV);
    NW_FIELDS(type, emission);
    NW_FIELDS(type, blend);
    NW_FIELDS(type, unlit);
    NW_FIELDS(type, specular);
    NW_FIELDS(type, roughness);
    NW_FIELDS(type, relief);
    NW_FIELDS(type, doubleSided);
    NW_FIELDS(type, castShadows);
    NW_OPS(type, SetTexture);
    NW_OPS(type, SetAlpha);
}

}  // namespace nw
