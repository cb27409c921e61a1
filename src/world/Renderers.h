#pragma once
// What world objects and the look-at mode do with "the renderer" of an object:
// the first mesh or sprite on it or in its subtree, its colour, and layers over
// a subtree.
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace nw::renderers {

// A renderer with a colour on this object itself: a mesh, else a sprite.
inline RenderComponent* Coloured(const SceneObject& o) {
    if (auto* m = o.GetComponent<MeshRenderer>()) return m;
    return o.GetComponent<SpriteRenderer>();
}

// The first coloured renderer on the object or in its subtree, depth first.
inline RenderComponent* FirstColoured(const SceneObject& o) {
    if (RenderComponent* r = Coloured(o)) return r;
    for (const SceneObject* child : o.Children())
        if (RenderComponent* r = FirstColoured(*child)) return r;
    return nullptr;
}

inline Color ColourOf(const RenderComponent* r) {
    if (auto* m = dynamic_cast<const MeshRenderer*>(r)) return m->GetColor();
    if (auto* s = dynamic_cast<const SpriteRenderer*>(r)) return s->GetColor();
    return Color::White();
}

inline void SetColourOf(RenderComponent* r, Color c) {
    if (auto* m = dynamic_cast<MeshRenderer*>(r)) m->SetColor(c);
    else if (auto* s = dynamic_cast<SpriteRenderer*>(r)) s->SetColor(c);
}

inline void SetLayerRecursively(SceneObject& o, int layer) {
    o.SetLayer(layer);
    for (SceneObject* child : o.Children()) SetLayerRecursively(*child, layer);
}

// The object and its direct children (not deeper).
inline void SetLayerWithChildren(SceneObject& o, int layer) {
    o.SetLayer(layer);
    for (SceneObject* child : o.Children()) child->SetLayer(layer);
}

// Children that are not on their way out.
inline int LiveChildCount(const SceneObject& o) {
    int n = 0;
    for (const SceneObject* child : o.Children()) n += child->IsDestroying() ? 0 : 1;
    return n;
}

}  // namespace nw::renderers
