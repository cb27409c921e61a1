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
    if (!(s.size.x > 0.0f) || !(s.size.y > 0.0f)) return;
    s.color = color;
    s.texture = texture;
    s.billboard = billboard;
    s.blend = blend;
    s.depthTest = depthTest;
    s.fog = fog;
    ctx.frame.sprites.push_back(std::move(s));
}

NW_COMPONENT(SpriteRenderer) {
    type.Field("size", &SpriteRenderer::size);
    type.Field("color", &SpriteRenderer::color);
    type.Field("texture", &SpriteRenderer::texture);
    type.Field("billboard", &SpriteRenderer::billboard);
    type.Field("depthTest", &SpriteRenderer::depthTest);
    type.Field("blend", &SpriteRenderer::blend);
    type.Field("fog", &SpriteRenderer::fog);
    type.Op("SetAlpha", &SpriteRenderer::SetAlpha);
    type.Op("SetTexture", &SpriteRenderer::SetTexture);
}

}  // namespace nw
