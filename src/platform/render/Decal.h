#pragma once
// A mark on a surface: blood, grime, scorch, footprints or a water stain. It
// lies in its object's x-y plane and faces along the object's -z, like the
// built-in quad: put the object on the wall or floor, turned to face out of it.
// Drawn lit and shadowed just off the surface, it never casts a shadow itself.
#include "platform/render/RenderComponent.h"

namespace nw {

enum class DecalKind { Blood, Grime, Scorch, Footprints, Water };

class Decal : public RenderComponent {
public:
    DecalKind kind = DecalKind::Blood;
    Vec2 size{1.0f, 1.0f};          // metres, times the object's scale
    Color color = Color::White();   // tints the mark; alpha is how strongly it shows
    int seed = 0;                   // turns a splat about its centre, so repeats don't line up (not footprints)

    void SetAlpha(float alpha) { color.a = alpha; }

    // The procedural texture the mark is drawn with.
    static const char* TextureOf(DecalKind kind);
    // What the renderer draws, before the object's pose.
    Material MakeMaterial() const;
    void Collect(FrameContext& context) const override;
};

}  // namespace nw
