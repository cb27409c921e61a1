#pragma once
// The player's body: health with difficulty-adjusted damage, the damage
// overlays and heartbeat, death, slow regeneration, the eyes (the full-view
// fades of every camera beneath the player, used for every cut and teleport),
// crouching, placing the player, switching the controls, the walk animations
// and the one-time control set-up of each scheme.
//
// Its parts are found by child name when it is created: "Body",
// "Body/UpperBody", "Interface" (with "TouchControls" and "VRMenu"), the main
// camera (whose parent is the head pivot) with "FXCanvas/Damage1..3".
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "settings/ControlScheme.h"
#include "settings/GameParts.h"

namespace nw {

class Animator;
class AudioSource;
class Camera;
class CharacterController;
class ImageFade;
class RBCharacterController;
class ScreenFade;
class Settings;

// Follows the player's eyes: shown while they are open (the reticle, in a
// folder above the body).
class EyesFollower {
public:
    virtual ~EyesFollower() = default;
    virtual void EyesChanged(bool open) = 0;
};

class Player : public Component, public PlayerBody {
public:
    int HP = 4;  // 4 is full health, 0 or less is death
    bool alive = true;
    bool _IsStanding = true;
    float _StandHeight = 0;       // capsule height standing, read when created (units)
    float _CrouchHeight = 0.4f;   // capsule height crouching (units)
    float _InitialYHeadPosition = 0;  // head pivot's local height standing (units)
    Ref<SceneObject> _HeadTransform;
    Ref<Camera> cam;
    Ref<CharacterController> _CC;
    Ref<RBCharacterController> _RBCC;
    Ref<SceneObject> _Interface;
    Ref<ImageFade> _DmgFX1, _DmgFX2, _DmgFX3;  // light .. heaviest
    std::vector<Ref<ScreenFade>> _ScreenFades;
    Ref<Component> _Reticle;  // an EyesFollower beneath the player
    Ref<Settings> _Settings;
    Ref<AudioSource> _Voice;      // hit and death cries
    Ref<AudioSource> _Heartbeat;  // looping; volume steps of 0.2
    SoundRef DeathSound, HitSound1, HitSound2, HitSound3;
    Ref<Animator> playrAnimator;  // on "Body"; only with settings and VR off
    Ref<Animator> camAnimator;    // on "UpperBody"; same condition
    Ref<Animator> leftHandAnimator, rightHandAnimator;
    Ref<SceneObject> _TouchControls;  // "Interface/TouchControls"; same condition as playrAnimator
    bool isMoving = false;

    void Awake() override;
    void Update() override;

    void GetHit(int _Strength);

    void CloseEyes() { SetEyes(false, 1.0f); }
    void CloseEyesFast() { SetEyes(false, 0.1f); }
    void CloseEyesSuperFast() { SetEyes(false, 0.05f); }
    void OpenEyes() { SetEyes(true, 1.0f); }
    void OpenEyesFast() { SetEyes(true, 0.1f); }
    void OpenEyesSuperFast() { SetEyes(true, 0.05f); }

    void DisableControls(bool _disableInterface);
    void EnableControls();
    void SwitchStanding();
    void Crouch();
    void Stand();
    void SetNewPosition(Vec3 _NextPosition, bool _ModifyYPosition);
    // Starts the crouch teleport and returns at once.
    void CrouchTeleport(Vec3 _StandPosition, Vec3 _CrouchPosition, bool _ModifyYForStand, bool _ModifyYForCrouch);
    void StartMoving();
    void StopMoving();
    void WakeEnd();

    void InitControlsDeveloper();
    void InitControlsTouchscreen();
    void InitControlsVR();
    void InitControlsVRTouch();
    void InitControlsVRGamepad();
    void InitControlsOculusVR();

    // PlayerBody: what the game manager saves and sets up.
    int Health() const override { return HP; }
    void SetHealth(int hp) override { HP = hp; }
    void SetUpControls(ControlScheme scheme) override;

    // The one-time control set-up of a scheme enables movement components
    // (input) and sets the reticle and the input mode (interaction), folders
    // above the body; the interaction folder installs the set-ups here at
    // program start-up.
    using ControlSetup = void (*)(Player&);
    static void InstallControlSetup(ControlScheme scheme, ControlSetup setup);

    // Helpers of the set-ups.
    void RemovePostProcessing();
    void ShowInterfaceChild(const char* name);

    Routine HealthRegeneration();
    Routine CrouchTeleportRoutine(Vec3 _StandPosition, Vec3 _CrouchPosition, bool _ModifyYForStand,
                                  bool _ModifyYForCrouch);

private:
    void SetEyes(bool open, float seconds);
    void Die();
    void CrossFadeWalk(const char* state, float seconds);
};

}  // namespace nw
