#pragma once
// The player's body. This first version holds health and the eyes (through the
// full-view fades of the cameras beneath the player); the control set-ups log
// that they are not built yet.
#include "platform/core/Component.h"

namespace nw {

class Player : public Component {
public:
    int HP = 4;  // 4 is full health

    void OpenEyes();
    void OpenEyesFast();
    void OpenEyesSuperFast();
    void CloseEyes();
    void CloseEyesFast();
    void CloseEyesSuperFast();

    void InitControlsDeveloper();
    void InitControlsTouchscreen();
    void InitControlsVR();
    void InitControlsVRTouch();
    void InitControlsVRGamepad();
    void InitControlsOculusVR();

private:
    void Eyes(bool open, float seconds);
    void NotBuilt(const char* operation);
};

}  // namespace nw
