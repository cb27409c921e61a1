/*
 * Adds a text component to the frame's list of world texts, posed by its transform, unless it
 * would show nothing.
 */
#include "platform/render/TextMesh.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/RenderFieldCodecs.h"

namespace nw {

void TextMesh::Collect(FrameContext& ctx) const {
    if (text.empty() || !(color.a > 0.0f)) return;
    const Transform& t = GetTransform();
    WorldText w;
    w.text = text;
    w.position = t.Position();
    w.rotation = t.Rotation();
    // Only the y scale counts, without its sign: 0.1 under -3 gives 0.3.
    w.size = size * std::fabs(t.LossyScale().y);
    // The negated test drops zero and NaN; infinity passes it and needs isfinite.
    if (!(w.size > 0.0f) || !std::isfinite(w.size)) return;
    w.color = color;
    w.align = alignment;
    w.valign = verticalAlignment;
    w.billboard = billboard;
    w.depthTest = depthTest;
    w.fog = fog;
    ctx.frame.texts.push_back(std::move(w));
}

NW_COMPONENT(TextMesh) {
    NW_FIELDS(type, text);
    NW_FIELDS(type, size);
    NW_FIELDS(type, color);
    NW_FIELDS(type, alignment);
    NW_FIELDS(type, verticalAlignment);
    NW_FIELDS(type, billboard);
    NW_FIELDS(type, depthTest);
    NW_FIELDS(type, fog);
    NW_OPS(type, SetText);
}

}  // namespace nw
