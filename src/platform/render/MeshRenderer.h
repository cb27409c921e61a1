#pragma once
// Draws a mesh at its object's pose: a built-in shape ("box", "plane", "quad",
// "cylinder", "sphere", "capsule"), a mesh registered on the renderer, or a
// composite model from content/meshes/. The enabled flag is its visibility.
//
// Game code fades it through the colour's alpha (below 1 draws blended, 0 not
// at all) and swaps its texture by name.
#include <string>

#include "platform/render/RenderComponent.h"

namespace nw {

class MeshRenderer : public RenderComponent {
public:
    MeshRef mesh = "box";
    Color color = Color::White();  // as seen on screen; alpha fades the object
    std::string texture;           // a procedural or registered texture; empty: plain colour
    float textureScale = 1.0f;     // repeats per metre (box-projected) or per mesh UV unit
    bool meshUV = false;           // use the mesh's own texture coordinates
    Color emission = Color::Black();
    BlendMode blend = BlendMode::Opaque;
    bool unlit = false;
    float specular = 0.15f;        // 0 matte .. 1 glossy
    float roughness = -1.0f;       // 0 polished .. 1 matte; below 0: the texture's own map
    float relief = 1.0f;           // depth of the texture's normal map, 0 flat
    bool doubleSided = false;
    bool castShadows = true;       // false for what would shadow the view (the hands, the gun)

    void SetColor(Color c) { color = c; }
    Color GetColor() const { return color; }
    void SetAlpha(float alpha) { color.a = alpha; }
    void SetTexture(std::string name) { texture = std::move(name); }
    const std::string& GetTexture() const { return texture; }
    void SetEmission(Color c) { emission = c; }
    // A multiplier on the emission kept apart from it (a flickering bulb), 1 by default.
    void SetEmissionScale(float s) { emissionScale_ = s; }
    float EmissionScale() const { return emissionScale_; }

    // The material as the renderer gets it.
    Material MakeMaterial() const;
    void Collect(FrameContext& context) const override;
    std::string CheckLoadedScene(const std::vector<SceneObject*>& sceneRoots) const override;

private:
    float emissionScale_ = 1.0f;
};

}  // namespace nw
