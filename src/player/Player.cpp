#include "player/Player.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/vr/ScreenFade.h"

namespace nw {

void Player::Eyes(bool open, float seconds) {
    for (ScreenFade* fade : Object()->GetComponentsInChildren<ScreenFade>(true)) {
        fade->SetFadeTime(seconds);
        if (open) fade->FadeIn();
        else fade->FadeOut();
    }
}

void Player::OpenEyes() { Eyes(true, 2.0f); }
void Player::OpenEyesFast() { Eyes(true, 0.5f); }
void Player::OpenEyesSuperFast() { Eyes(true, 0.1f); }
void Player::CloseEyes() { Eyes(false, 2.0f); }
void Player::CloseEyesFast() { Eyes(false, 0.5f); }
void Player::CloseEyesSuperFast() { Eyes(false, 0.1f); }

void Player::NotBuilt(const char* operation) { Log(std::string("Player.") + operation + ": control set-up not built yet"); }

void Player::InitControlsDeveloper() { NotBuilt("InitControlsDeveloper"); }
void Player::InitControlsTouchscreen() { NotBuilt("InitControlsTouchscreen"); }
void Player::InitControlsVR() { NotBuilt("InitControlsVR"); }
void Player::InitControlsVRTouch() { NotBuilt("InitControlsVRTouch"); }
void Player::InitControlsVRGamepad() { NotBuilt("InitControlsVRGamepad"); }
void Player::InitControlsOculusVR() { NotBuilt("InitControlsOculusVR"); }

NW_COMPONENT(Player) {
    type.Field("HP", &Player::HP);
    type.Op("OpenEyes", &Player::OpenEyes);
    type.Op("OpenEyesFast", &Player::OpenEyesFast);
    type.Op("OpenEyesSuperFast", &Player::OpenEyesSuperFast);
    type.Op("CloseEyes", &Player::CloseEyes);
    type.Op("CloseEyesFast", &Player::CloseEyesFast);
    type.Op("CloseEyesSuperFast", &Player::CloseEyesSuperFast);
    type.Op("InitControlsDeveloper", &Player::InitControlsDeveloper);
    type.Op("InitControlsTouchscreen", &Player::InitControlsTouchscreen);
    type.Op("InitControlsVR", &Player::InitControlsVR);
    type.Op("InitControlsVRTouch", &Player::InitControlsVRTouch);
    type.Op("InitControlsVRGamepad", &Player::InitControlsVRGamepad);
    type.Op("InitControlsOculusVR", &Player::InitControlsOculusVR);
}

}  // namespace nw
