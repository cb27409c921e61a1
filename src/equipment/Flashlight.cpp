/*
 * Drives one light's brightness from two sides: the Flicker routine decides when a burst runs, and
 * Update draws the random steps within it while BlinkOn is set. Start must read origInt before
 * calling TurnOn, because the return to steady light writes that value back.
 */
#include "equipment/Flashlight.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Light.h"

namespace nw {

void Flashlight::Start() {
    light_ = Object()->GetComponent<Light>();
    if (!light_) Log("Flashlight on " + ObjectPath(Object()) + ": no light on the object");
    if (const Light* light = light_.Get()) origInt = light->GetIntensity();
    TurnOn();
}

void Flashlight::SetBrightness(float value) {
    if (Light* light = light_.Get()) light->SetIntensity(value);
}

void Flashlight::Update() {
    if (!BlinkOn) return;
    pauseTime -= GetWorld().GetTime().deltaTime;
    if (pauseTime <= 0) {
        pauseTime = Random::Range(MinTime, MaxTime);
        SetBrightness(Random::Range(MinIntensity, MaxIntensity));
    }
}

void Flashlight::TurnOn() {
    active = true;
    StartRoutine(Flicker());
    SetBrightness(origInt);
}

void Flashlight::TurnOff() {
    BlinkOn = false;
    active = false;
    // A burst cut short here never reaches the end of its round in Flicker, so BlinkOn has to be
    // cleared above; left set, Update would keep lighting a lamp that is off.
    StopAllRoutines();
    SetBrightness(0);
}

void Flashlight::Switch() {
    if (active) TurnOff();
    else TurnOn();
}

void Flashlight::resetIntensity() { SetBrightness(origInt); }

Routine Flashlight::Flicker() {
    // Tested once per round: when cleared, the current wait and burst still finish, and it then
    // takes another TurnOn to start the routine again.
    while (RandomFlicker) {
        co_await Wait(Random::Range(kMinQuiet, kMaxQuiet));
        BlinkOn = true;
        co_await Wait(Random::Range(kMinBurst, kMaxBurst));
        BlinkOn = false;
        SetBrightness(origInt);
    }
}

NW_COMPONENT(Flashlight) {
    NW_FIELDS(type, MinTime, MaxTime);  // seconds
    NW_FIELDS(type, MinIntensity, MaxIntensity);
    NW_FIELDS(type, RandomFlicker);
    // The flicker running and the brightness read at start: read-only.
    NW_PROPERTIES(type, BlinkOn, pauseTime, origInt, active);
    NW_OPS(type, TurnOn, TurnOff, Switch, resetIntensity);
}

}  // namespace nw
