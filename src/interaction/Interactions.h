#pragma once
// The player's interaction engine. Each frame it casts a ray from the centre
// of the view, recognises an interactable within reach (rayDistance) or an
// enemy within shooting range (enemyDistance), sets the reticle, label, hint
// and hands, and dispatches Action when the control scheme's action input
// fires (ActionInput.h) or, under head gaze, once the gaze has rested on the
// target for VRAutoClickWait seconds. It owns the item tray check.
#include <cstdint>
#include <string>
#include <vector>

#include "interaction/FightHints.h"
#include "platform/core/Component.h"
#include "platform/core/KeyCode.h"
#include "settings/ControlScheme.h"
#include "settings/GameParts.h"

namespace nw {

class Camera;
class Underline;
class ReticleSprite;
class Reticle;
class VRMovement;
class Player;
class Interactable;
class RightHand;
class LeftHand;
class Management;
class TouchControls;
class Settings;
class PostEffectSettings;
class objPickup;
class Collider;
class MeshRenderer;

class Interactions : public Component, public InputModeHolder {
public:
    Ref<Camera> cam;
    float rayDistance = 1.85f;    // units: longest reach to an "Interactable"
    float enemyDistance = 15.0f;  // units: longest range to an "Enemy"
    Ref<Underline> myUnderline;
    Ref<SceneObject> lastRecognized;  // empty when nothing is recognised
    Ref<ReticleSprite> _ReticleSprite;
    Ref<Reticle> _Reticle;
    Ref<VRMovement> myAutoWalk;
    KeyCode btnFire1 = KeyCode::None;  // the settings' key when it has one
    bool VRAutoClick = false;          // latched on under head gaze
    float VRAutoClickWait = 1.3f;      // seconds of gaze before an automatic action
    RoutineHandle CRAutoClick;
    float speed = 1.0f;  // divides the auto-click wait; x 1e6 while the viewer pause is open
    std::uint32_t layerMasks = 0;
    bool gotItem = false;  // the last tray check while recognising
    Ref<SceneObject> _ItemTray;
    bool _Watching = false;
    bool _Pickup = false;
    Ref<SceneObject> _WatchSlot;
    Ref<SceneObject> _PickupSlot;
    Ref<SceneObject> carriedObject;
    Ref<SceneObject> _PickupObject;
    Ref<SceneObject> _PickupParent;
    Ref<objPickup> _objPickup;
    bool _LookObjDropable = false;  // the looked-at object may be put back (0.7 s after lifting)
    bool rotateOnPickup = false;    // the looked-at object turns slowly while held
    Ref<SceneObject> _WatchOriginalParent;
    Vec3 origPickPos;
    Quat origPickRot;
    RoutineHandle _DropLookObjectRoutine;
    float hitDistance = 0;  // of the last hit of the interaction ray; 0 without one
    Ref<SceneObject> hitObject;
    Ref<Player> _Player;
    bool fixedCam = false;
    Vec3 _HeadPosition;  // the head's local position before fixed-camera mode
    Color _OriginalPickupObjectColor = Color::White();
    Ref<Interactable> _LastRecognizedInteractable;
    Ref<PostEffectSettings> _PostProcessing;
    Ref<RightHand> _RightHand;
    Ref<LeftHand> _LeftHand;
    Ref<Management> _Management;
    Ref<TouchControls> _TouchControls;
    Ref<Settings> _Settings;
    ControlScheme InputMode = ControlScheme::Developer;  // the scheme being played
    ControlScheme CurrentInputMode() const override { return InputMode; }
    // What is aimed at, for inspection: the recognised object's path ("" when none).
    std::string target;
    // Progress of the gaze dwell toward an automatic action, 0..1 (0 when none runs).
    float autoClickProgress = 0;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    void Action();
    void Recognize(SceneObject* trans);
    void Recognition(Interactable* interactable);
    void Deselect();
    bool CheckInvForItem(const std::string& UnlockItem) const;

    void ReticlePositive(bool _ShowHand);
    void ReticleEnemy(bool _ShowHand);
    void ReticleNegative();
    void ReticleIdle();
    void ReticleHighlight();
    void ReticleHide();
    void ReticleShow();

    void ModForPauseEnter();
    void ModForPauseExit();

    Routine AutoClick(bool FastMode, bool _deselect);

    // Look-at, carry and fixed-camera modes (InteractionModes.cpp).
    void LookAtObject(SceneObject* trans);
    void DropLookObject();
    void RotateLookObject();
    Routine Delay();
    Routine DropLookObjectRoutine();
    void PickupObject(SceneObject* trans, Vec3 _EulerAngles);
    // False when the drop was refused (the line from the eye is blocked or it overlaps something).
    bool DropObject();
    void FixedCam(SceneObject* _nextTransform);
    void FixedCamOff();
    void DisableMovement();
    void EnableMovement();
    void ResetWatchSlotPosition();

    // The ray's layer sets.
    std::uint32_t NormalLayers() const;
    std::uint32_t PauseLayers() const;

private:
    // The label and the reticle for an interactable: its name, or its unlock text when acting would open
    // it (with the hand's pushing gesture), or the refusing reticle.
    void Present(Interactable& interactable);
    // What Present read: a lock, the tray's items or the story's stage changing under a resting aim
    // (a one-shot unlock) shows the object anew.
    struct Presented {
        bool locked = false;
        bool gotItem = false;
        int stage = 0;
        bool operator==(const Presented&) const = default;
    };
    Presented PresentedState(const Interactable& interactable) const;
    Presented presented_;
    void StopAutoClick();
    void SetUpWatchSlot();
    // The looked-at object's layers and hint icons: held (layer 5, hints off) or back (layer 0, hints on).
    void SetLookLayers(SceneObject& object, bool held);
    // Ends look-at mode at once when its object vanished, so the player is never left without controls.
    void RecoverLostLookObject();
    // The looked-at object leaves physics while held and gets its settings back afterwards.
    void HoldOutOfPhysics(SceneObject& object);
    void ReturnToPhysics();
    struct HeldCollider {
        Ref<Collider> collider;
        bool enabled = true;
    };
    std::vector<HeldCollider> lookColliders_;
    // Held before the eyes the object is lit evenly, whatever the room's lamps do.
    void LightEvenly(SceneObject& object);
    void RestoreLighting();
    struct EvenLit {
        Ref<MeshRenderer> renderer;
        bool unlit = false;
    };
    std::vector<EvenLit> evenLit_;
    Ref<Component> lookBody_;  // its Rigidbody, if any
    bool lookBodyWasKinematic_ = false;
    float savedVignetteInner_ = 0, savedVignetteExpansion_ = 0;
    bool vignetteNarrowed_ = false;
    Vec3 fixedCamSpot_;  // world; the head is held there while the body turns
    bool started_ = false;
    FightHints fightHints_;
    unsigned dwellGeneration_ = 0;  // bumped when a dwell is cancelled
};

}  // namespace nw
