/*
 * Turns a sprite component into an entry in the frame's sprite list, with position, rotation and
 * scaled size taken from its transform, and passes its texture name to the asset check.
 */
#include "platform/render/SpriteRenderer.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/RenderFieldCodecs.h"

namespace nw {

void SpriteRenderer::Collect(FrameContext& ctx) const {
    if (!(color.a > 0.0f)) return;
    const Transform& t = GetTransform();
    const Vec3 scale = t.LossyScale();
    Sprite s;
    s.position = t.Position();
    s.rotation = t.Rotation();
    s.size = {size.x * std::fabs(scale.x), size.y * std::fabs(scale.y)};
    // Negated comparisons drop NaN as well as zero; a size of 0.5 under scale -2 gives 1.0 and
    // stays.
    if (!(s.size.x > 0.0f) || !(s.size.y > 0.0f)) return;
    s.color = color;
    s.texture = texture;
    s.billboard = billboard;
    s.blend = blend;
    s.depthTest = depthTest;
    s.fog = fog;
    ctx.frame.sprites.push_back(std::move(s));
}

std::string SpriteRenderer::CheckLoadedScene(const std::vector<SceneObject*>&) const {
    // No texture is a valid choice here, so it passes.
    if (texture.empty()) return {};
    if (std::string err = CheckAsset(GetWorld(), AssetKind::Texture, texture); !err.empty()) return "texture: " + err;
    return {};
}

NW_COMPONENT(SpriteRenderer) {
    NW_FIELDS(type, size);
    NW_FIELDS(type, color);
    NW_FIELDS(type, texture);
    NW_FIELDS(type, billboard);
    NW_FIELDS(type, depthTest);
    NW_FIELDS(type, blend);
    NW_FIELDS(type, fog);
    NW_OPS(type, SetAlpha);
    NW_OPS(type, SetTexture);
}

}  // namespace nw
