#pragma once
// The light the player carries (or any lamp): switched on when the scene starts,
// and now and then, every 10 to 119 seconds, it flickers for up to four
// seconds: each flicker step holds a random brightness for a random moment.
#include "platform/core/Component.h"

namespace nw {

class Light;

class Flashlight : public Component {
public:
    static constexpr int kMinQuiet = 10, kMaxQuiet = 120;  // whole seconds between bursts (upper bound excluded)
    static constexpr int kMinBurst = 0, kMaxBurst = 5;     // whole seconds a burst lasts (upper bound excluded)

    float MinTime = 0.03f;  // seconds one flicker step lasts, at least
    float MaxTime = 0.1f;   // and at most
    float MinIntensity = 0.0f;
    float MaxIntensity = 2.0f;
    bool BlinkOn = false;   // a flicker burst is in progress
    float pauseTime = 0;    // seconds left in the current flicker step
    bool RandomFlicker = true;
    float origInt = 0;      // the light's brightness when the scene starts
    bool active = false;    // switched on

    void Start() override;
    void Update() override;

    void TurnOn();
    void TurnOff();
    void Switch();
    void resetIntensity();

private:
    Routine Flicker();
    void SetBrightness(float value);
    Ref<Light> light_;
};

}  // namespace nw
