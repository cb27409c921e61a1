#pragma once
// A flat picture standing in the world at its object: the reticle, hint icons,
// pulsing rings. A billboard always faces the camera; otherwise it faces along
// its object's -z, like the built-in quad.
#include <string>

#include "platform/render/RenderComponent.h"

namespace nw {

class SpriteRenderer : public RenderComponent {
public:
    Vec2 size{0.5f, 0.5f};        // metres, times the object's scale
    Color color = Color::White();  // alpha fades it
    std::string texture = "circle";
    bool billboard = true;
    bool depthTest = true;         // false draws over the world (a reticle never hides in a wall)
    BlendMode blend = BlendMode::Alpha;
    bool fog = true;

    void SetColor(Color c) { color = c; }
    Color GetColor() const { return color; }
    void SetAlpha(float alpha) { color.a = alpha; }
    void SetTexture(std::string name) { texture = std::move(name); }

    void Collect(FrameContext& context) const override;
    std::string CheckLoadedScene(const std::vector<SceneObject*>& sceneRoots) const override;
};

}  // namespace nw
