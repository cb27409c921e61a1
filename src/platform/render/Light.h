#pragma once
// A light at its object: a point lamp that shines all round, or a spot light
// (a flashlight) along the object's +z. Game code changes intensity every
// frame as it likes; a LightFlicker on the same object multiplies it.
#include "platform/core/FieldCodec.h"
#include "platform/render/RenderComponent.h"

namespace nw {

enum class LightType { Point, Spot };

class Light : public RenderComponent {
public:
    LightType type = LightType::Point;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 8.0f;       // metres; nothing is lit beyond it
    float spotAngle = 40.0f;  // full cone, degrees (spot)
    float halo = 0.2f;        // glow of a point lamp in foggy air, 0 for none
    float haze = 0.35f;       // how strongly a spot beam shows in the air, 0 to 1

    void SetIntensity(float value) { intensity = value; }
    float GetIntensity() const { return intensity; }
    // The flicker's share, kept apart from intensity so game code and flicker do not fight.
    void SetFlickerScale(float s) { flickerScale_ = s; }
    float FlickerScale() const { return flickerScale_; }
    // The intensity drawn this frame (never negative or non-finite).
    float EffectiveIntensity() const;

    void Collect(FrameContext& context) const override;
    // A range that is not a positive finite number, or an angle outside 1..170, refuses the scene.
    std::string CheckLoadedScene(const std::vector<SceneObject*>& sceneRoots) const override;

private:
    float flickerScale_ = 1.0f;
};

template <>
struct FieldCodec<LightType> {
    static std::string_view TypeName() { return "light type"; }
    static bool Read(const nlohmann::json& j, LightType& out, LoadContext&, std::string& err) {
        if (j == "Point") return out = LightType::Point, true;
        if (j == "Spot") return out = LightType::Spot, true;
        err = "expected \"Point\" or \"Spot\"";
        return false;
    }
    static std::string Text(LightType t) { return t == LightType::Spot ? "Spot" : "Point"; }
};

}  // namespace nw
