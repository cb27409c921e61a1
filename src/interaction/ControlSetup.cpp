// The one-time control set-up of each scheme, installed on the player's body:
// it enables the scheme's movement component (input), records the input mode
// on the interaction engine and slows the reticle under head gaze. The body
// cannot do it itself: these folders sit above it.
#include "input/ControllerMovement.h"
#include "input/EditorMouseLook.h"
#include "input/OculusMovement.h"
#include "input/TouchMovement.h"
#include "input/VRMovement.h"
#include "interaction/Interactions.h"
#include "interaction/Reticle.h"
#include "interaction/ReticleSprite.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "player/Player.h"
#include "player/RBCharacterController.h"
#include "settings/Settings.h"

namespace nw {
namespace {

// Both outcomes leave the rest of a set-up running: without an Interactions beneath the player the
// mode is only logged, and movement and menus are still prepared.
void SetInputMode(Player& player, ControlScheme mode) {
    if (auto* interactions = player.Object()->GetComponentInChildren<Interactions>(true)) interactions->InputMode = mode;
    else Log(std::string("Player: no Interactions beneath the player; input mode ") + ControlSchemeName(mode) + " not recorded");
}

// Enables the player object's movement component of type M; null (logged) when it has none.
template <class M>
M* EnableMovement(Player& player) {
    // The component must sit on the player object itself; one on a child is not found. Callers
    // that change fields afterwards have to test the returned pointer.
    M* movement = player.Object()->GetComponent<M>();
    if (!movement) {
        Log("Player: no " + TypeRegistry::Of<M>().name + " on the player; this scheme cannot walk");
        return nullptr;
    }
    movement->SetEnabled(true);
    return movement;
}

void SetUpDeveloper(Player& p) {
    p.RemovePostProcessing();
    SetInputMode(p, ControlScheme::Developer);
    EnableMovement<ControllerMovement>(p);
    // The test for an existing EditorMouseLook keeps a second run, or a scene that already has one
    // on the head, from ending up with two.
    if (SceneObject* head = p._HeadTransform.Get(); head && !head->GetComponent<EditorMouseLook>())
        head->AddComponent<EditorMouseLook>();
}

// Unlike the other five set-ups, this one leaves the player's post-processing in place.
void SetUpTouchscreen(Player& p) {
    SetInputMode(p, ControlScheme::Touchscreen);
    EnableMovement<TouchMovement>(p);
    p.ShowInterfaceChild("TouchControls");
}

void SetUpVR(Player& p) {
    p.RemovePostProcessing();
    SetInputMode(p, ControlScheme::VR);
    // VRMovement is shared with the VRTouch scheme, and both switch its touch button off.
    if (auto* vr = EnableMovement<VRMovement>(p)) vr->UseTouchButton = false;
    // Head gaze acts by resting on a target: every reticle blend takes 3.5 times as long.
    const Reticle* reticle = p.Object()->GetComponentInChildren<Reticle>(true);
    // The division works on the current speed, so it belongs in a set-up that runs once: a speed
    // of 7 becomes 2, and a second pass would bring it down to about 0.57.
    if (auto* sprite = reticle ? reticle->Object()->GetComponentInChildren<ReticleSprite>(true) : nullptr) sprite->speed /= 3.5f;
    p.ShowInterfaceChild("VRMenu");
}

// Same movement as SetUpVR, but the reticle keeps its speed, because here the action comes from a
// screen tap and not from a dwell.
void SetUpVRTouch(Player& p) {
    p.RemovePostProcessing();
    SetInputMode(p, ControlScheme::VRTouch);
    if (auto* vr = EnableMovement<VRMovement>(p)) vr->UseTouchButton = false;
    p.ShowInterfaceChild("VRMenu");
}

void SetUpVRGamepad(Player& p) {
    p.RemovePostProcessing();
    SetInputMode(p, ControlScheme::VRGamepad);
    auto* pad = EnableMovement<ControllerMovement>(p);
    // Set on the character controller whether or not a ControllerMovement was found, so the two
    // lookups do not depend on each other.
    if (RBCharacterController* mover = p._RBCC.Get()) mover->_dampXMovement = true;
    if (const Settings* s = p._Settings.Get(); pad && s) {
        // The vertical axis name alone chooses the mode. With one set, both axes and their
        // inversion flags are copied; without one, the four direction keys are used and xAxis is
        // ignored.
        if (!s->yAxis.empty()) {
            pad->useAxis = true;
            pad->xAxis = s->xAxis;
            pad->xAxisInv = s->xAxisInv;
            pad->yAxis = s->yAxis;
            pad->yAxisInv = s->yAxisInv;
        } else {
            pad->useAxis = false;
            pad->btnUp = s->btnUp;
            pad->btnLeft = s->btnLeft;
            pad->btnDown = s->btnDown;
            pad->btnRight = s->btnRight;
        }
        // Both action keys are copied in either mode. This is the movement component's copy;
        // Interactions reads its own btnFire1 from the settings in its Start.
        pad->btnFire1 = s->btnFire1;
        pad->btnFire2 = s->btnFire2;
    } else if (pad) {
        Log("Player.InitControlsVRGamepad: no settings object; the scene's gamepad mapping stays");
    }
    p.ShowInterfaceChild("VRMenu");
}

void SetUpOculusVR(Player& p) {
    p.RemovePostProcessing();
    SetInputMode(p, ControlScheme::OculusVR);
    EnableMovement<OculusMovement>(p);
    if (RBCharacterController* mover = p._RBCC.Get()) mover->_dampXMovement = true;
    p.ShowInterfaceChild("VRMenu");
}

// Fills the player's table of set-ups, one function for each scheme. A new scheme needs its own
// line here, or no function from this table will serve it.
struct InstallSetups {
    InstallSetups() {
        Player::InstallControlSetup(ControlScheme::Developer, SetUpDeveloper);
        Player::InstallControlSetup(ControlScheme::Touchscreen, SetUpTouchscreen);
        Player::InstallControlSetup(ControlScheme::VR, SetUpVR);
        Player::InstallControlSetup(ControlScheme::VRTouch, SetUpVRTouch);
        Player::InstallControlSetup(ControlScheme::VRGamepad, SetUpVRGamepad);
        Player::InstallControlSetup(ControlScheme::OculusVR, SetUpOculusVR);
    }
};
// Constructing this object during static initialisation does the registering, and nothing refers
// to it afterwards. If a linker drops this object file from a static library as unreferenced, no
// set-up is installed.
[[maybe_unused]] const InstallSetups kInstallSetups;

}  // namespace
}  // namespace nw
