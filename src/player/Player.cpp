/*
 * Turns hits, slow healing and scene calls into changes of the player's health, pose, view and
 * animation. Awake looks the parts up once and keeps references, which the later methods test
 * before use, so a missing part costs only its own effect. GetHit lowers HP and the routine
 * started by Awake raises it again; both drive the same overlays and heartbeat, so a change to one
 * side needs its mirror in the other. Once Die clears alive, further hits, regeneration and the
 * animation speed updates stop. Control set-ups are functions installed from outside in a table
 * shared by the whole program.
 */
#include "player/Player.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/PostEffectSettings.h"
#include "platform/vr/ScreenFade.h"
#include "player/ImageFade.h"
#include "player/PlayerView.h"
#include "player/RBCharacterController.h"
#include "settings/Settings.h"
#include "settings/Tags.h"

namespace nw {

namespace {

// One-point hits from 4 down to 1 add this twice, 0.4 in total; regeneration takes it off once on
// leaving 1 and once on reaching 3.
constexpr float kHeartbeatStep = 0.2f;   // heartbeat volume per point of health lost
constexpr float kRegenerationWait = 10;  // game seconds per point regained
constexpr float kCrouchHeadHeight = 0.4f;  // head pivot's local height crouching, units

Animator* AnimatorOf(SceneObject* object) { return object ? object->GetComponent<Animator>() : nullptr; }

void FadeIn(const Ref<ImageFade>& overlay) {
    if (ImageFade* o = overlay.Get()) o->FadeIn();
}
void FadeOut(const Ref<ImageFade>& overlay) {
    if (ImageFade* o = overlay.Get()) o->FadeOut();
}
void AddVolume(const Ref<AudioSource>& source, float delta) {
    if (AudioSource* s = source.Get()) s->SetVolume(s->Volume() + delta);
}

}  // namespace

// The order matters: the head pivot and the damage overlays are reached through the camera, and
// the settings decide whether the body animators are looked up at all.
void Player::Awake() {
    SceneObject* self = Object();
    const std::string where = "Player on " + ObjectPath(self) + ": ";

    cam = FindPlayerCamera(self);
    SceneObject* camObject = cam ? cam->Object() : nullptr;
    if (!camObject) Log(where + "no main camera beneath the player");
    _HeadTransform = camObject ? camObject->Parent() : nullptr;
    // Must be read before the first Crouch, which overwrites the pivot's height; Stand returns to
    // this value.
    if (SceneObject* head = _HeadTransform.Get()) _InitialYHeadPosition = head->transform.LocalPosition().y;

    _CC = self->GetComponent<CharacterController>();
    _RBCC = self->GetComponent<RBCharacterController>();
    SceneObject* body = self->FindChild("Body");
    SceneObject* upperBody = self->Find("Body/UpperBody");
    _Interface = self->FindChild("Interface");
    if (!_CC) Log(where + "no CharacterController on the player");
    if (!_RBCC) Log(where + "no RBCharacterController on the player");
    if (CharacterController* cc = _CC.Get()) _StandHeight = cc->height;

    if (SceneObject* fx = camObject ? camObject->FindChild("FXCanvas") : nullptr) {
        Ref<ImageFade>* overlays[] = {&_DmgFX1, &_DmgFX2, &_DmgFX3};
        for (int i = 0; i < 3; ++i) {
            const std::string name = "Damage" + std::to_string(i + 1);
            SceneObject* image = fx->FindChild(name);
            *overlays[i] = image ? image->GetComponent<ImageFade>() : nullptr;
            if (!*overlays[i]) Log(where + "no ImageFade on FXCanvas/" + name);
        }
    } else {
        Log(where + "no FXCanvas under the main camera; no damage overlays");
    }

    // The list is rebuilt from empty, so running this again would not enter a fade twice.
    _ScreenFades.clear();
    for (ScreenFade* fade : self->GetComponentsInChildren<ScreenFade>(true)) _ScreenFades.emplace_back(fade);
    // EyesFollower is not itself a Component, so the object is cast across to one for the
    // reference to hold; SetEyes casts it back.
    _Reticle = dynamic_cast<Component*>(self->GetComponentInChildren<EyesFollower>(true));

    if (SceneObject* s = GetWorld().FindWithTag(tags::Settings)) _Settings = s->GetComponent<Settings>();
    // In VR, or without settings, these three references stay empty: the body plays neither walk
    // nor death animation and WakeEnd has nothing to show. The hand animators below are looked up
    // either way.
    if (const Settings* settings = _Settings.Get(); settings && !settings->useVR) {
        playrAnimator = AnimatorOf(body);
        camAnimator = AnimatorOf(upperBody);
        _TouchControls = _Interface ? _Interface->FindChild("TouchControls") : nullptr;
    }
    auto handAnimator = [&](const char* path) -> Animator* {
        SceneObject* hand = self->Find(path);
        return hand ? hand->GetComponentInChildren<Animator>(true) : nullptr;
    };
    leftHandAnimator = handAnimator("Body/UpperBody/LeftArm/LeftHand");
    rightHandAnimator = handAnimator("Body/UpperBody/RightArm/RightHand");

    // Started once here; the loop has no exit of its own and idles while health is full.
    StartRoutine(HealthRegeneration());
}

// Playback follows the capsule's velocity at half scale: 2 units per second gives normal speed 1,
// 3 gives 1.5. Without a controller the speed is 0, which freezes the walk. While isMoving is
// false the animators keep the last speed set.
void Player::Update() {
    if (!alive || !isMoving) return;
    const CharacterController* cc = _CC.Get();
    const float speed = 0.5f * (cc ? cc->Velocity().Magnitude() : 0.0f);
    for (const Ref<Animator>* a : {&playrAnimator, &camAnimator, &leftHandAnimator, &rightHandAnimator})
        if (Animator* animator = a->Get()) animator->SetSpeed(speed);
}

// Difficulty 3 adds a point and difficulty 1 removes one, but never brings a hit down to nothing:
// strength 2 costs 3 or 1 point, strength 1 costs 2 or 1. Other difficulties, or no settings,
// leave the strength as given.
void Player::GetHit(int _Strength) {
    if (!alive) return;
    int damage = _Strength;
    if (const Settings* settings = _Settings.Get()) {
        if (settings->difficulty == 3) damage += 1;
        else if (settings->difficulty == 1 && damage > 1) damage -= 1;
    }
    HP -= damage;
    // Returns before the hit cries, so a fatal hit is heard only as DeathSound. HP can end below
    // 0, hence the comparison rather than a test for 0.
    if (HP <= 0) {
        Die();
        return;
    }
    const AssetRef* cries[] = {&HitSound1, &HitSound2, &HitSound3};
    const AssetRef& cry = *cries[Random::Range(0, 3)];
    if (AudioSource* voice = _Voice.Get(); voice && !cry.Empty()) voice->PlayOneShot(cry.name);
    // Only the value reached counts: a hit of 2 from full health shows the second
    // overlay and raises the heartbeat's volume without starting it.
    switch (HP) {
        case 3:
            FadeIn(_DmgFX1);
            if (AudioSource* heart = _Heartbeat.Get()) heart->Play();
            break;
        case 2:
            FadeIn(_DmgFX2);
            AddVolume(_Heartbeat, kHeartbeatStep);
            break;
        case 1:
            FadeIn(_DmgFX3);
            AddVolume(_Heartbeat, kHeartbeatStep);
            break;
        default: break;
    }
}

void Player::Die() {
    // Cleared first, so a later hit cannot start a second death and a regeneration wait already
    // under way ends without a point.
    alive = false;
    DisableControls(false);  // the interface stays visible
    if (AudioSource* voice = _Voice.Get(); voice && !DeathSound.Empty()) voice->PlayOneShot(DeathSound.name);
    if (AudioSource* heart = _Heartbeat.Get()) heart->Stop();
    // The three overlays are set whatever the health was before: a hit from 4 straight to 0 has
    // shown none of them yet.
    for (const Ref<ImageFade>* overlay : {&_DmgFX1, &_DmgFX2, &_DmgFX3}) {
        if (ImageFade* o = overlay->Get()) {
            // A regeneration fade-out still running would otherwise pull an overlay back down.
            o->StopAllRoutines();
            o->SetAlpha(1.0f);
        }
    }
    // Update may have left the body at a slow or zero speed, so it is reset for the death state.
    // This comes after DisableControls because the StopMoving inside it asks the same animator for
    // Idle; CamDeath has to be the last request.
    if (Animator* body = playrAnimator.Get()) {
        body->SetSpeed(1.0f);
        body->CrossFade("CamDeath", 0.2f);
    }
    CloseEyes();
    SceneObject* management = GetWorld().FindWithTag(tags::Management);
    StageDirector* stages = management ? management->GetComponent<StageDirector>() : nullptr;
    if (!stages) {
        Log("Player: no Stages on the object tagged Management; no death sequence");
        return;
    }
    // On the director, not the player: deactivating the body must not cut the sequence short.
    stages->PlayerDied();
}

// Gives back one point per wait. From 1, health is 2 after about 10 seconds, 3 after 20 and 4
// after 30, if no hit lands in between.
Routine Player::HealthRegeneration() {
    for (;;) {
        if (HP > 3 || !alive) {
            // Yields even when there is nothing to do; without it the loop would spin inside one
            // frame and never return.
            co_await NextFrame();
            continue;
        }
        // Hits during the wait do not restart it.
        co_await Wait(kRegenerationWait);
        if (!alive) continue;  // a dead body regains nothing
        // Read after the wait, so hits taken meanwhile count: if HP was 3 when the wait began and
        // is 1 now, the point leads to 2 and the heaviest overlay fades.
        const int before = HP;
        HP += 1;
        // These three tests undo the cases of GetHit in reverse, and a single point meets at most
        // one of them: 1 to 2, 2 to 3, or 3 to 4.
        if (before == 1) {
            AddVolume(_Heartbeat, -kHeartbeatStep);
            FadeOut(_DmgFX3);
        }
        if (HP == 3) {
            AddVolume(_Heartbeat, -kHeartbeatStep);
            FadeOut(_DmgFX2);
        }
        if (HP == 4) {
            if (AudioSource* heart = _Heartbeat.Get()) heart->Stop();
            FadeOut(_DmgFX1);
        }
        co_await NextFrame();
    }
}

// For a ScreenFade, FadeIn brings the view back, whereas FadeIn on a damage overlay makes that
// image appear. The reticle is told at once, without waiting for the fade to end.
void Player::SetEyes(bool open, float seconds) {
    for (const Ref<ScreenFade>& f : _ScreenFades) {
        ScreenFade* fade = f.Get();
        if (!fade) continue;
        fade->SetFadeTime(seconds);
        if (open) fade->FadeIn();
        else fade->FadeOut();
    }
    if (auto* reticle = dynamic_cast<EyesFollower*>(_Reticle.Get())) reticle->EyesChanged(open);
}

// The flag only concerns hiding the interface; movement input and the walk animation stop in both
// cases.
void Player::DisableControls(bool _disableInterface) {
    if (_disableInterface)
        if (SceneObject* ui = _Interface.Get()) ui->SetActive(false);
    if (RBCharacterController* mover = _RBCC.Get()) mover->active = false;
    StopMoving();
}

void Player::EnableControls() {
    if (SceneObject* ui = _Interface.Get(); ui && !ui->ActiveSelf()) ui->SetActive(true);
    if (RBCharacterController* mover = _RBCC.Get()) mover->active = true;
    // Sets the flag directly, so Update scales the animators again but no cross-fade to Motion is
    // requested; StartMoving does that.
    isMoving = true;
}

// Changes only the head pivot and the capsule, as Crouch does; _IsStanding is kept by
// SwitchStanding. The pivot's local x and z are set to 0, so an offset there would be lost.
void Player::Stand() {
    if (SceneObject* head = _HeadTransform.Get()) head->transform.SetLocalPosition({0, _InitialYHeadPosition, 0});
    if (CharacterController* cc = _CC.Get()) cc->height = _StandHeight;
}

void Player::Crouch() {
    if (SceneObject* head = _HeadTransform.Get()) head->transform.SetLocalPosition({0, kCrouchHeadHeight, 0});
    if (CharacterController* cc = _CC.Get()) cc->height = _CrouchHeight;
}

void Player::SwitchStanding() {
    if (_IsStanding) {
        Crouch();
        _IsStanding = false;
    } else {
        Stand();
        _IsStanding = true;
    }
}

// Without the flag the current height is kept: from (1, 2, 3) a target of (5, 0, 7) gives (5, 2,
// 7).
void Player::SetNewPosition(Vec3 _NextPosition, bool _ModifyYPosition) {
    Transform& t = GetTransform();
    t.SetPosition(_ModifyYPosition ? _NextPosition : Vec3(_NextPosition.x, t.Position().y, _NextPosition.z));
}

void Player::CrouchTeleport(Vec3 _StandPosition, Vec3 _CrouchPosition, bool _ModifyYForStand, bool _ModifyYForCrouch) {
    StartRoutine(CrouchTeleportRoutine(_StandPosition, _CrouchPosition, _ModifyYForStand, _ModifyYForCrouch));
}

Routine Player::CrouchTeleportRoutine(Vec3 _StandPosition, Vec3 _CrouchPosition, bool _ModifyYForStand,
                                      bool _ModifyYForCrouch) {
    DisableControls(false);
    CloseEyes();
    // Matches the one-second fade of CloseEyes, so the change of pose and place happens behind a
    // closed view. The wait after OpenEyes matches its fade in the same way; changing either fade
    // time means changing its wait.
    co_await Wait(1.0);
    // Has to come before the test below, which reads the new pose: a player who was standing now
    // crouches and goes to _CrouchPosition.
    SwitchStanding();
    if (_IsStanding) SetNewPosition(_StandPosition, _ModifyYForStand);
    else SetNewPosition(_CrouchPosition, _ModifyYForCrouch);
    OpenEyes();
    co_await Wait(1.0);
    EnableControls();
}

// The upper body follows only when the body has an animator too; the hands are independent of
// both, so they still animate in VR.
void Player::CrossFadeWalk(const char* state, float seconds) {
    if (Animator* body = playrAnimator.Get()) {
        body->CrossFade(state, seconds);
        if (Animator* sway = camAnimator.Get()) sway->CrossFade(state, seconds);
    }
    if (Animator* left = leftHandAnimator.Get()) left->CrossFade(state, seconds);
    if (Animator* right = rightHandAnimator.Get()) right->CrossFade(state, seconds);
}

void Player::StartMoving() {
    isMoving = true;
    CrossFadeWalk("Motion", 0.06f);
}

void Player::StopMoving() {
    isMoving = false;
    CrossFadeWalk("Idle", 0.1f);
}

void Player::WakeEnd() {
    if (SceneObject* touch = _TouchControls.Get()) touch->SetActive(true);
}

// Control set-up ----------------------------------------------------------

void Player::RemovePostProcessing() {
    for (PostEffectSettings* effect : Object()->GetComponentsInChildren<PostEffectSettings>(true))
        GetWorld().Destroy(effect);
}

void Player::ShowInterfaceChild(const char* name) {
    if (SceneObject* child = _Interface ? _Interface->FindChild(name) : nullptr) child->SetActive(true);
}

namespace {
// One slot per scheme, indexed by the enum's value, so a new scheme may need a larger array. The
// null pointers are in place before any start-up code runs, so an installation made during static
// initialisation is not wiped afterwards.
Player::ControlSetup controlSetups[6] = {};
}  // namespace

// Installing again for the same scheme replaces the earlier function, for whichever player is set
// up next.
void Player::InstallControlSetup(ControlScheme scheme, ControlSetup setup) {
    controlSetups[static_cast<int>(scheme)] = setup;
}

// An empty slot is logged and leaves the controls as they were.
void Player::SetUpControls(ControlScheme scheme) {
    if (ControlSetup setup = controlSetups[static_cast<int>(scheme)]) setup(*this);
    else Log(std::string("Player: no control set-up installed for ") + ControlSchemeName(scheme));
}

// These fix the scheme so that each set-up can be registered below as an operation without an
// argument.
void Player::InitControlsDeveloper() { SetUpControls(ControlScheme::Developer); }
void Player::InitControlsTouchscreen() { SetUpControls(ControlScheme::Touchscreen); }
void Player::InitControlsVR() { SetUpControls(ControlScheme::VR); }
void Player::InitControlsVRTouch() { SetUpControls(ControlScheme::VRTouch); }
void Player::InitControlsVRGamepad() { SetUpControls(ControlScheme::VRGamepad); }
void Player::InitControlsOculusVR() { SetUpControls(ControlScheme::OculusVR); }

// The audio sources and sounds are listed as fields because Awake looks none of them up; without a
// value the code stays silent. The standing height is left out because Awake reads it from the
// capsule.
NW_COMPONENT(Player) {
    NW_FIELDS(type, HP);
    NW_FIELDS(type, _CrouchHeight);  // units
    NW_FIELDS(type, _Voice);
    NW_FIELDS(type, _Heartbeat);
    NW_FIELDS(type, DeathSound);
    NW_FIELDS(type, HitSound1);
    NW_FIELDS(type, HitSound2);
    NW_FIELDS(type, HitSound3);
    // Run-time state: read-only.
    NW_PROPERTIES(type, alive, _IsStanding, isMoving);
    NW_OPS(type, GetHit);
    NW_OPS(type, OpenEyes);
    NW_OPS(type, OpenEyesFast);
    NW_OPS(type, OpenEyesSuperFast);
    NW_OPS(type, CloseEyes);
    NW_OPS(type, CloseEyesFast);
    NW_OPS(type, CloseEyesSuperFast);
    NW_OPS(type, DisableControls);
    NW_OPS(type, EnableControls);
    NW_OPS(type, SwitchStanding);
    NW_OPS(type, Crouch);
    NW_OPS(type, Stand);
    NW_OPS(type, StartMoving);
    NW_OPS(type, StopMoving);
    NW_OPS(type, WakeEnd);
    NW_OPS(type, InitControlsDeveloper);
    NW_OPS(type, InitControlsTouchscreen);
    NW_OPS(type, InitControlsVR);
    NW_OPS(type, InitControlsVRTouch);
    NW_OPS(type, InitControlsVRGamepad);
    NW_OPS(type, InitControlsOculusVR);
}

}  // namespace nw
