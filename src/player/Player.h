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

namespace nw {

class Animator;
class AudioSource;
class Camera;
class CharacterController;
class ImageFade;
class Interactions;
class RBCharacterController;
class Reticle;
class ReticleSprite;
class ScreenFade;
class Settings;

class Player : public Component {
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
    Ref<Interactions> _Interactions;
    Ref<SceneObject> _Interface;
    Ref<ImageFade> _DmgFX1, _DmgFX2, _DmgFX3;  // light .. heaviest
    std::vector<Ref<ScreenFade>> _ScreenFades;
    Ref<Reticle> _Reticle;
    Ref<ReticleSprite> _ReticleSprite;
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

    Routine HealthRegeneration();
    Routine CrouchTeleportRoutine(Vec3 _StandPosition, Vec3 _CrouchPosition, bool _ModifyYForStand,
                                  bool _ModifyYForCrouch);

private:
    void SetEyes(bool open, float seconds);
    void Die();
    void CrossFadeWalk(const char* state, float seconds);
    void RemovePostProcessing();
    void SetInputMode(ControlScheme mode);
    void ShowInterfaceChild(const char* name);
    // Enables the player object's movement component of type M; null (logged) when it has none.
    template <class M>
    M* EnableMovement();
};

}  // namespace nw
