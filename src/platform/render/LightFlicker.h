#pragma once
// Makes a lamp flicker: the Light (and optionally the glowing bulb mesh) on
// its object wavers between minimum and full strength, with now and then a
// short drop-out, like a failing tube. The pattern is a function of game time
// and the seed alone, so two runs look alike and headless tests can check it.
// It multiplies the light's intensity rather than replacing it, so game code
// may still dim or brighten the lamp.
#include "platform/core/Ref.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace nw {

class LightFlicker : public Component {
public:
    Ref<Light> light;          // null: the Light on this object
    Ref<MeshRenderer> bulb;    // its emission follows the light; may be null
    float minimum = 0.6f;      // share of full strength at the dimmest waver, 0 to 1
    float speed = 9.0f;        // wavers per second
    float dropoutsPerSecond = 0.25f;  // chance per second of a drop-out, 0 to 1
    float dropoutLevel = 0.08f;       // share of full strength during a drop-out
    float dropoutLength = 0.12f;      // seconds
    int seed = 1;

    // The factor at a moment of game time, between dropoutLevel (or minimum) and 1.
    float FactorAt(double seconds) const;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void Apply(float factor);
};

}  // namespace nw
