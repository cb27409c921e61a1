/*
 * Drives what the player aims at and what acting on it does. Each frame Update casts a ray from
 * the middle of the view, and Recognize or Deselect turns the result into the current selection,
 * lastRecognized. Action then works on that selection, whether a key press or the AutoClick dwell
 * triggered it. Start has to find the camera before any of this runs. The look-at, carry and
 * fixed-camera modes share their state with this code: carriedObject blocks new selections, while
 * _Pickup and fixedCam change what a press does.
 */
#include "interaction/Interactions.h"

#include "enemies/Enemy.h"
#include "equipment/LeftHand.h"
#include "equipment/RightHand.h"
#include "input/TouchControls.h"
#include "input/VRMovement.h"
#include "interaction/ActionInput.h"
#include "world/Interactable.h"
#include "world/InteractionHint.h"
#include "interaction/Reticle.h"
#include "interaction/ReticleSprite.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/PostEffectSettings.h"
#include "player/Player.h"
#include "settings/Management.h"
#include "settings/Settings.h"
#include "settings/Tags.h"
#include "world/Markers.h"
#include "world/objPickup.h"

namespace nw {
namespace {

constexpr float kRayLength = 100.0f;       // units
constexpr float kEnemyDwellDivisor = 3.55f;  // an enemy is fired at 3.55 times as often as an object acts

SceneObject* ObjectOf(const Component* c) { return c ? c->Object() : nullptr; }

}  // namespace

std::uint32_t Interactions::NormalLayers() const {
    return GetWorld().Layers().GetMask({"Default", "Enemies", "Tool", "Ignore Player"});
}

// Leaves out "Default" and "Enemies", so during a pause the aim passes through everything on those
// layers and can only meet the remaining two.
std::uint32_t Interactions::PauseLayers() const { return GetWorld().Layers().GetMask({"Tool", "Ignore Player"}); }

void Interactions::Start() {
    World& world = GetWorld();
    SceneObject* self = Object();
    cam = Camera::Main(world);
    // Without a main camera the object removes itself and started_ stays false, so an Update that
    // still arrives returns at once.
    if (!cam) {
        Log("Main camera tag not found in scene!");
        world.Destroy(self);
        return;
    }
    _Player = self->GetComponentInParent<Player>();
    SceneObject* player = ObjectOf(_Player.Get());
    if (player) {
        // The names must match the player's hierarchy exactly. If the slot is not found the rest
        // still works, and PickupObject logs why nothing can be carried.
        _PickupSlot = player->Find("Body/UpperBody/RightArm/RightHand/PickupSlot");
        if (SceneObject* upper = player->Find("Body/UpperBody")) {
            _RightHand = upper->GetComponentInChildren<RightHand>(true);
            _LeftHand = upper->GetComponentInChildren<LeftHand>(true);
        }
    }
    _ReticleSprite = self->GetComponentInChildren<ReticleSprite>(true);
    _Reticle = self->GetComponentInChildren<Reticle>(true);
    myUnderline = self->GetComponentInChildren<Underline>(true);
    myAutoWalk = self->GetComponentInParent<VRMovement>();

    layerMasks = NormalLayers();

    _ItemTray = world.FindWithTag(tags::ItemTray);
    _PostProcessing = cam->Object()->GetComponent<PostEffectSettings>();

    if (player) _TouchControls = player->GetComponentInChildren<TouchControls>(true);
    if (TouchControls* touch = _TouchControls.Get()) touch->Mode_Standard();

    // Dropped objects are put under this parent, whatever parent they had before they were picked
    // up.
    _PickupParent = world.FindWithTag(tags::Pickupables);
    // Must come after the camera is set: when no slot exists, a new one is created beneath the
    // camera's object.
    SetUpWatchSlot();

    if (SceneObject* man = world.FindWithTag(tags::Management)) _Management = man->GetComponent<Management>();
    if (SceneObject* settings = world.FindWithTag(tags::Settings)) {
        _Settings = settings->GetComponent<Settings>();
        // A settings object without an action key (no gamepad set up yet) keeps
        // the scene's key rather than leaving the scheme with no way to act.
        if (const Settings* s = _Settings.Get(); s && s->btnFire1 != KeyCode::None) btnFire1 = s->btnFire1;
    }
    // Set last, so that Update never runs on half-filled references.
    started_ = true;
}

void Interactions::Update() {
    if (!started_) return;
    World& world = GetWorld();
    // The flag is switched on here and not cleared again in this method.
    if (InputMode == ControlScheme::VR) VRAutoClick = true;
    // Runs before aiming and acting, so a held object that has vanished cannot keep the selection
    // blocked or be acted on this frame.
    RecoverLostLookObject();

    hitObject = nullptr;
    hitDistance = 0;
    if (const Camera* camera = cam.Get()) {
        // The view's centre line, measured from the camera itself (not its near plane).
        const Ray ray{camera->GetTransform().Position(), camera->ViewportPointToRay({0.5f, 0.5f}).direction};
        // Trigger volumes (hint ranges, event volumes) do not stop the aim; a
        // contact object's own volume does, so that it shows as usable.
        for (const Physics::RaycastHit& h :
             Physics::RaycastAll(world, ray.origin, ray.direction, kRayLength, layerMasks, QueryTriggers::Collide)) {
            // The first hit that passes this test wins, which relies on RaycastAll returning the
            // nearest hit first. For example, a hint's trigger volume at 1 unit is passed over and
            // a door behind it at 2 units is taken.
            if (h.collider && h.collider->isTrigger && !(h.object && h.object->CompareTag(tags::Interactable))) continue;
            hitObject = h.object;
            hitDistance = h.distance;
            break;
        }
    }

    SceneObject* hit = hitObject.Get();
    // A carriedObject that is held up or still gliding home suspends all selection, so its own
    // colliders or those behind it cannot be picked.
    if (!hit || carriedObject) {
        Deselect();
    } else if (hit->CompareTag(tags::Interactable) && hitDistance <= rayDistance) {
        const ReticleSprite* sprite = _ReticleSprite.Get();
        // Staying on the same object does not recognise it again, which lets its dwell run on. A
        // sprite with _Status 1 is the exception: the object is then recognised afresh and any
        // dwell starts over.
        if (!lastRecognized || lastRecognized.Get() != hit || (sprite && sprite->_Status == 1)) Recognize(hit);
    } else if (hit->CompareTag(tags::Enemy) && hitDistance <= enemyDistance) {
        if (!lastRecognized || lastRecognized.Get() != hit) Recognize(hit);
    } else {
        Deselect();
    }

    // Takes the selection just made, so it has to follow the aiming above.
    fightHints_.Update(world, lastRecognized && lastRecognized->CompareTag(tags::Enemy));
    // Acting after the selection means a press applies to what is under the reticle in this frame,
    // not in the last one.
    if (ActionInputFired(world, InputMode, btnFire1)) Action();
    // If the lock, the needed item or the stage changes while the player keeps looking, only the
    // display is renewed. Going through Present and not Recognize spares a second ReticleFocus and
    // a restarted dwell.
    if (Interactable* shown = _LastRecognizedInteractable.Get(); shown && lastRecognized && shown->Enabled() &&
        PresentedState(*shown) != presented_)
        Present(*shown);
    if (carriedObject && _LookObjDropable && rotateOnPickup) RotateLookObject();

    target = lastRecognized ? ObjectPath(lastRecognized.Get()) : std::string();
}

void Interactions::Recognize(SceneObject* trans) {
    // The old target has to be released first: this stops its dwell, tells it the focus is gone
    // and gives walking back.
    if (lastRecognized) Deselect();
    if (!trans) return;
    lastRecognized = trans;
    Interactable* interactable = trans->GetComponent<Interactable>();
    // The hit collider may be a direct child of the object carrying the Interactable; only one
    // level up is searched.
    if (!interactable && trans->Parent()) interactable = trans->Parent()->GetComponent<Interactable>();
    if (interactable && !interactable->Enabled()) interactable = nullptr;  // a used placement
    if (interactable) {
        // Look-at objects are not offered under head-gaze auto-click.
        if (!(VRAutoClick && interactable->Object()->GetComponent<objWatchable>())) Recognition(interactable);
        // Returns even when a look-at object was not offered. It stays lastRecognized, so it is
        // not tried again every frame, but no dwell starts on it.
        return;
    }
    if (trans->CompareTag(tags::Enemy)) {
        RightHand* right = _RightHand.Get();
        // An unarmed player gets the positive reticle without the hand, and no dwell starts, so
        // head gaze does not act on the enemy.
        if (!right || !right->armed) {
            ReticlePositive(false);
            return;
        }
        ReticleEnemy(true);
        right->AimEnemy();
        right->ShowHand();
        // The second argument makes the dwell deselect after firing. The next Update then
        // recognises the same enemy again and starts a new dwell, which gives repeated shots for
        // as long as the gaze rests there.
        if (VRAutoClick) CRAutoClick = StartRoutine(AutoClick(true, true));
        if (VRMovement* walk = myAutoWalk.Get()) {
            // Walking is held back while aiming; Deselect sets allowMovement again but does not
            // restart the walk.
            walk->allowMovement = false;
            if (walk->moveForward) walk->SetMove(false);
        }
    }
}

void Interactions::Recognition(Interactable* interactable) {
    _LastRecognizedInteractable = interactable;
    interactable->ReticleFocus();
    // The dwell and the halt apply only with useVR set. Objects with interactOnCollision let the
    // player walk on, and Action does not trigger them.
    if (const Settings* s = _Settings.Get(); s && s->useVR) {
        if (VRAutoClick) CRAutoClick = StartRoutine(AutoClick(false, false));
        if (VRMovement* walk = myAutoWalk.Get(); walk && !interactable->interactOnCollision) {
            walk->allowMovement = false;
            if (walk->moveForward) walk->SetMove(false);
        }
    }

    Present(*interactable);
}

// A snapshot of everything outside the object's texts that decides how it is shown. Update
// compares it with presented_. The inventory is searched only for objects that depend on an item,
// and a scene without Management counts as stage 0.
Interactions::Presented Interactions::PresentedState(const Interactable& interactable) const {
    const Management* man = _Management.Get();
    return {interactable.locked, interactable.dependOnItem && CheckInvForItem(interactable.itemName), man ? man->Stage : 0};
}

void Interactions::Present(Interactable& interactable) {
    // Stored first because the item branch below reads gotItem from it, and so that Update sees no
    // difference until something really changes.
    presented_ = PresentedState(interactable);
    const auto positiveWithHand = [this] {
        ReticlePositive(true);
        if (LeftHand* left = _LeftHand.Get()) {
            left->Animation_Push();
            left->ShowHand();
        }
    };
    std::string label = interactable._Name;
    if (!interactable.locked) {
        if (interactable.interactOnCollision) ReticlePositive(false);
        else positiveWithHand();
    } else if (interactable.dependOnItem) {
        gotItem = presented_.gotItem;
        if (gotItem) {
            label = interactable._UnlockText;
            positiveWithHand();
        } else {
            ReticleNegative();
        }
    } else {
        // Only a stage lock opens by acting; a plain lock (no stage) never shows as openable.
        const Management* man = _Management.Get();
        // The stage must match exactly. With stageNumber 3 the object shows as locked at stage 2,
        // turns to _UnlockText at stage 3, and shows as locked again at stage 4 if it is still
        // locked.
        if (man && interactable.dependOnStage && interactable.stageNumber == man->Stage) {
            label = interactable._UnlockText;
            positiveWithHand();
        } else {
            ReticleNegative();
        }
    }
    if (Underline* underline = myUnderline.Get()) {
        underline->UpdateText(label);
        underline->ShowText();
    }
}

void Interactions::StopAutoClick() {
    StopRoutine(CRAutoClick);
    CRAutoClick = {};
    // A new generation number marks every earlier dwell as outdated, so one that still gets to run
    // ends without acting.
    ++dwellGeneration_;
    autoClickProgress = 0;
}

void Interactions::Deselect() {
    // Deselect is called in every frame with nothing in reach. This test limits the resetting of
    // reticle, hands and walking to the moment a selection ends, while the text is hidden each
    // time.
    if (lastRecognized || _LastRecognizedInteractable) {
        StopAutoClick();
        if (Interactable* i = _LastRecognizedInteractable.Get()) i->ReticleDeFocus();
        _LastRecognizedInteractable = nullptr;
        lastRecognized = nullptr;
        ReticleIdle();
        if (VRMovement* walk = myAutoWalk.Get()) walk->allowMovement = true;
    }
    if (Underline* underline = myUnderline.Get()) underline->HideText();
}

// Handles one press in a fixed order: a held object first, then an empty aim, then the markers on
// the selected object. Several markers on one object all take effect in the same press.
void Interactions::Action() {
    if (carriedObject) {
        // A looked-at object is held or on its way back: the press can only put it back.
        if (_LookObjDropable && _Watching) DropLookObject();
        return;
    }
    SceneObject* recognised = lastRecognized.Get();
    if (!recognised) {
        // Sitting in a fixed-camera spot, a press at nothing stands the player up: the
        // spot's own object may be gone or out of sight, and the player must never be stuck.
        if (fixedCam) FixedCamOff();
        else if (_PickupObject && _Pickup) DropObject();
        return;
    }
    // Markers sit on the hit object itself. They are looked up before the interactable
    // acts: one that removes its object (an ammunition box with _DestroyAfter) still counts.
    const auto* watch = recognised->GetComponent<objWatchable>();
    // Unlike the Interactable, which may sit on the parent, a marker is looked up only on the hit
    // object.
    const auto* pickup = recognised->GetComponent<objPickup>();
    const auto* spot = recognised->GetComponent<objCameraMove>();
    const auto* hide = recognised->GetComponent<objCrouch>();
    const auto* teleporter = recognised->GetComponent<objTeleporter>();
    const auto* ammo = recognised->GetComponent<objAmmo>();
    if (Interactable* i = _LastRecognizedInteractable.Get(); i && !i->interactOnCollision) {
        Log("Interactions:Interact");
        i->Action();
    }
    if (watch) {
        Log("Interactions:LookUp");
        LookAtObject(recognised);
        rotateOnPickup = watch->rotateOnPickup;
    }
    if (pickup) {
        // With something already in the hand, the press only tries to put it down. Taking the new
        // object needs another press, and DropObject may refuse, for example when a wall is in
        // between.
        if (_Pickup) {
            DropObject();
        } else {
            Log("Interactions:PickUp");
            PickupObject(recognised, pickup->_PickupEulerAngles);
        }
    }
    if (spot) {
        // The same spot works both ways: the first press moves the view there and the next one
        // brings it back.
        if (fixedCam) FixedCamOff();
        else FixedCam(spot->_CamTransform.Get());
    }
    if (hide) {
        const SceneObject* stand = hide->StandPosition.Get();
        const SceneObject* crouch = hide->CrouchPosition.Get();
        if (Player* player = _Player.Get(); player && stand && crouch)
            player->CrouchTeleport(stand->transform.Position(), crouch->transform.Position(),
                                   hide->modifyYPositionForStand, hide->modifyYPositionForCrouch);
        else if (!stand || !crouch)
            Log("Interactions: the hiding spot " + recognised->Name() + " has lost its stand or crouch spot");
    }
    if (teleporter)
        if (Player* player = _Player.Get()) player->SetNewPosition(teleporter->targetPosition, teleporter->modifyYPosition);
    if (ammo) {
        if (RightHand* right = _RightHand.Get()) {
            right->AddAmmo(ammo->_AmmunitionAmount);
            right->Animation_Reload();
        }
    }
    // An enemy: its hit volume is tagged "Enemy", its Enemy sits on it or above it.
    Enemy* enemy = recognised->GetComponentInParent<Enemy>();
    // An object tagged as enemy without an Enemy component still leads to a shot, with a null
    // target. Damage is dealt only if Shoot reports success and there is an enemy to receive it.
    if (enemy || recognised->CompareTag(tags::Enemy)) {
        RightHand* right = _RightHand.Get();
        if (right && right->Shoot(enemy) && enemy) enemy->GetHitFrom(1, GetTransform().Position());
    }
}

bool Interactions::CheckInvForItem(const std::string& UnlockItem) const { return ItemInTray(_ItemTray.Get(), UnlockItem); }

Routine Interactions::AutoClick(bool FastMode, bool _deselect) {
    // With a wait of 1.3 s and speed 1 an object acts after 1.3 s and an enemy is fired at after
    // 1.3 / 3.55, about 0.37 s. The time is fixed at the start, so a later change of speed affects
    // only the next dwell.
    const float wait = FastMode ? VRAutoClickWait / kEnemyDwellDivisor / speed : VRAutoClickWait / speed;
    // Kept for comparison: if StopAutoClick raises the counter meanwhile, this dwell neither draws
    // on the ring nor acts.
    const unsigned generation = dwellGeneration_;
    // The dwell fills the reticle's ring as it runs, so the player can look away in time.
    co_await tween::Timed(wait, [this, generation](float t) {
        if (generation != dwellGeneration_) return false;
        autoClickProgress = t;
        if (ReticleSprite* sprite = _ReticleSprite.Get()) sprite->SetDwell(t);
        return true;
    });
    if (generation != dwellGeneration_) co_return;
    // The ring is emptied before acting, so the action starts from a cleared display.
    autoClickProgress = 0;
    if (ReticleSprite* sprite = _ReticleSprite.Get()) sprite->SetDwell(0);
    Log("AutoClick!");
    Action();
    if (_deselect) Deselect();
    co_await NextFrame();
}

// Reticle forwarding -------------------------------------------------------

void Interactions::ReticlePositive(bool _ShowHand) {
    if (ReticleSprite* sprite = _ReticleSprite.Get()) sprite->PositiveReticle();
    if (TouchControls* touch = _TouchControls.Get(); touch && _ShowHand) touch->Mode_Interact();
}

// An enemy gets the same sprite state as a locked object, but the touch controls can switch to
// interacting.
void Interactions::ReticleEnemy(bool _ShowHand) {
    if (ReticleSprite* sprite = _ReticleSprite.Get()) sprite->NegativeReticle();
    if (TouchControls* touch = _TouchControls.Get(); touch && _ShowHand) touch->Mode_Interact();
}

void Interactions::ReticleNegative() {
    if (ReticleSprite* sprite = _ReticleSprite.Get()) sprite->NegativeReticle();
}

void Interactions::ReticleIdle() {
    if (ReticleSprite* sprite = _ReticleSprite.Get()) sprite->IdleReticle();
    if (LeftHand* left = _LeftHand.Get()) left->HideHand();
    if (RightHand* right = _RightHand.Get()) right->HideHand();
    // During a look the touch controls keep their mode; DropLookObject returns them to standard.
    if (TouchControls* touch = _TouchControls.Get(); touch && !_Watching) touch->Mode_Standard();
}

// Resets the sprite alone, whereas ReticleIdle also hides both hands and may change the touch
// controls.
void Interactions::ReticleHighlight() {
    if (ReticleSprite* sprite = _ReticleSprite.Get()) sprite->IdleReticle();
}

void Interactions::ReticleHide() {
    if (ReticleSprite* sprite = _ReticleSprite.Get()) sprite->HideReticle();
    if (TouchControls* touch = _TouchControls.Get()) touch->Mode_Watching();
}

// Does not undo the touch mode set by ReticleHide; the caller has to choose the next one.
void Interactions::ReticleShow() {
    if (ReticleSprite* sprite = _ReticleSprite.Get()) sprite->ShowReticle();
}

void Interactions::ModForPauseEnter() {
    // Shortens dwells that start during the pause to almost nothing: 1.3 s becomes 0.0000013 s.
    // Each enter needs exactly one exit, because the factors multiply and a second enter would
    // leave speed a million times too high.
    speed *= 1000000.0f;
    if (ReticleSprite* sprite = _ReticleSprite.Get()) sprite->ModReticleVRPause();
    layerMasks = PauseLayers();
}

void Interactions::ModForPauseExit() {
    speed /= 1000000.0f;
    if (ReticleSprite* sprite = _ReticleSprite.Get()) sprite->ModReticleVRNormal();
    // Built anew instead of restored from a saved value, so the mask is right whatever it was
    // before.
    layerMasks = NormalLayers();
}

NW_COMPONENT(Interactions) {
    // btnFire1 is the key used where there are no settings to copy it from.
    NW_FIELDS(type, rayDistance, enemyDistance, btnFire1, VRAutoClickWait, speed, _WatchSlot);
    // Run-time state: read-only.
    NW_PROPERTIES(type, lastRecognized, VRAutoClick, gotItem, _Watching, _Pickup, _LookObjDropable, rotateOnPickup);
    NW_PROPERTIES(type, carriedObject, _PickupObject, fixedCam, _HeadPosition, hitDistance, InputMode, target);
    NW_PROPERTIES(type, autoClickProgress);
    NW_OPS(type, Action);
    NW_OPS(type, Deselect);
    NW_OPS(type, ReticleNegative);
    NW_OPS(type, ReticleIdle);
    NW_OPS(type, ReticleHighlight);
    NW_OPS(type, ReticleHide);
    NW_OPS(type, ReticleShow);
    NW_OPS(type, ModForPauseEnter);
    NW_OPS(type, ModForPauseExit);
    // Called by name, this skips the _LookObjDropable and _Watching tests that Action makes before
    // putting an object back.
    NW_OPS(type, DropLookObject);
    NW_OPS(type, FixedCamOff);
    NW_OPS(type, ResetWatchSlotPosition);
}

}  // namespace nw
