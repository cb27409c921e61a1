/*
 * Start(), where an action has one, looks up the components or works out the direction that
 * Action() will use; Action() then applies the effect. Targets are held as Ref and fetched with
 * Get() at the moment of use, so an action whose main target is empty does nothing. Eventer calls
 * Action() on the actions that share its object. The teleport is the one action that lasts beyond
 * its call: its routine keeps _Active set until it ends, and Eventer polls that flag before hiding
 * the object. The codec at the top turns direction flags in JSON into the struct that the push
 * action reads.
 */
#include "story/EventActions.h"

#include "equipment/Gun.h"
#include "platform/anim/LegacyAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "player/Player.h"
#include "settings/Tags.h"
#include "world/Markers.h"
#include "world/objDoor.h"

namespace nw {

// The comma expressions set err first and then return false. On failure out may already hold the
// flags read before the bad key, so the caller must go by the return value.
bool FieldCodec<Direction>::Read(const nlohmann::json& j, Direction& out, LoadContext&, std::string& err) {
    if (!j.is_object()) return err = "expected an object of direction flags", false;
    // Clearing first means that a key left out of the JSON reads as off, whatever out held before.
    out = {};
    for (const auto& [key, value] : j.items()) {
        bool* flag = key == "forward" ? &out.forward
                     : key == "back"  ? &out.back
                     : key == "left"  ? &out.left
                     : key == "right" ? &out.right
                     : key == "up"    ? &out.up
                     : key == "down"  ? &out.down
                                      : nullptr;
        if (!flag) return err = "unknown direction '" + key + "'", false;
        if (!value.is_boolean()) return err = "direction '" + key + "': expected true or false", false;
        *flag = value.get<bool>();
    }
    return true;
}

// Names come out in the fixed order of the list, parted by spaces: up and forward both on gives
// "forward up".
std::string FieldCodec<Direction>::Text(const Direction& d) {
    std::string s;
    for (const auto& [on, name] : {std::pair{d.forward, "forward"}, {d.back, "back"}, {d.left, "left"},
                                   {d.right, "right"}, {d.up, "up"}, {d.down, "down"}})
        if (on) s += (s.empty() ? "" : " ") + std::string(name);
    return s.empty() ? "none" : s;
}

// Reuses the target's animation player or adds one, then makes sure the clip is on it under its
// name, because Action() plays by name. With no target this returns early.
void Event_Animation::Start() {
    SceneObject* target = _AnimationObject.Get();
    if (!target) return;
    LegacyAnimation* player = target->GetComponent<LegacyAnimation>();
    if (!player) player = target->AddComponent<LegacyAnimation>();
    _Animation = player;
    if (!_AnimationClip.Empty() && !player->HasClip(_AnimationClip.name)) player->AddClipNamed(_AnimationClip.name);
}

void Event_Animation::Action() {
    if (_AnimationClip.Empty()) return;
    if (LegacyAnimation* player = _Animation.Get()) player->Play(_AnimationClip.name);
}

// The source must sit on this same object. Without one the whole object is destroyed, along with
// any other actions and the trigger on it. _Volume is applied here once, so changing it later has
// no effect on the source.
void Event_Audio::Start() {
    _AudioSource = Object()->GetComponent<AudioSource>();
    if (!_AudioSource) {
        Log("Component Missing!");
        GetWorld().Destroy(Object());
        return;
    }
    _AudioSource->volume = _Volume;
}

void Event_Audio::Action() {
    AudioSource* source = _AudioSource.Get();
    if (source && !_AudioClip.Empty()) source->PlayOneShot(_AudioClip.name);
}

// Unlocking comes first, so the door is no longer locked when it is told to move. The door moves
// only if its status differs from the wanted state: status 1 with _Open off calls Action2(),
// status 0 with _Open on calls OpenDoorManual(). Any other status leaves it where it is, but the
// lock setting still applies.
void Event_Door::Action() {
    objDoor* door = _Door.Get();
    if (!door) return;
    if (!_Lock) door->UnlockDoor();
    if (door->doorStatus == 1 && !_Open) door->Action2();
    else if (door->doorStatus == 0 && _Open) door->OpenDoorManual();
    // Locking after the move: one trigger can slam a door shut and lock it.
    if (_Lock) door->LockDoor();
}

void Event_GameObject::Action() {
    if (SceneObject* target = _GameObject.Get()) target->SetActive(_State);
}

// Each flag overwrites the one before, so the axes are not summed: forward and up together give
// (0, 1, 0), not a diagonal. With no flag on, _Direction keeps the value it already had. The flags
// are read only here, so later changes to them do not alter the push.
void Event_MoveObject::Start() {
    const Direction& d = selectDirection;
    if (d.forward) _Direction = {0, 0, 1};
    if (d.back) _Direction = {0, 0, -1};
    if (d.left) _Direction = {-1, 0, 0};
    if (d.right) _Direction = {1, 0, 0};
    if (d.up) _Direction = {0, 1, 0};
    if (d.down) _Direction = {0, -1, 0};
}

void Event_MoveObject::Action() {
    SceneObject* target = _GameObject.Get();
    if (!target) return;
    Rigidbody* body = target->GetComponent<Rigidbody>();
    // A target without a rigid body gets one on its first push and keeps it afterwards.
    if (!body) body = target->AddComponent<Rigidbody>();
    // The force is relative, so the direction follows the target's own axes: forward means the way
    // the target faces, not the world's z axis.
    body->AddRelativeForce(_Direction * _MovePower, ForceMode::Force);
}

// The gun is looked up before the box is checked, and a missing gun is accepted: Action() then
// counts it as holding no rounds. A missing box switches this object off.
void Event_SpawnAmmo::Start() {
    if (SceneObject* player = GetWorld().FindWithTag(tags::Playr)) _Gun = player->GetComponentInChildren<Gun>(true);
    SceneObject* box = _TargetAmmoBox.Get();
    if (!box) {
        Log("AmmoBox target missing!");
        Object()->SetActive(false);
        return;
    }
    _Renderer = box->GetComponent<MeshRenderer>();
    _objAmmo = box->GetComponent<objAmmo>();
    _TextMesh = box->GetComponentInChildren<TextMesh>(true);
}

// The bounds are inclusive: 8 rounds still use the first texture, 9 to 14 the second, 15 and more
// the third.
const AssetRef& Event_SpawnAmmo::TextureFor(int rounds) const {
    if (rounds <= 8) return _TexAmmoBox1;
    if (rounds <= 14) return _TexAmmoBox2;
    return _TexAmmoBox3;
}

void Event_SpawnAmmo::Action() {
    SceneObject* box = _TargetAmmoBox.Get();
    if (!box) return;
    const Gun* gun = _Gun.Get();
    // The box holds just what brings the gun up to TargetAmmo. With a target of 16 and 5 rounds in
    // the gun, missing is 11, which picks _TexAmmoBox2. A gun at or above the target gives 0 or
    // less, and the box is hidden instead.
    const int missing = TargetAmmo - (gun ? gun->GetAmmo() : 0);
    if (missing <= 0) {
        box->SetActive(false);
        return;
    }
    box->SetActive(true);
    if (objAmmo* ammo = _objAmmo.Get()) ammo->_AmmunitionAmount = missing;
    if (TextMesh* text = _TextMesh.Get()) text->SetText(std::to_string(missing));
    if (MeshRenderer* r = _Renderer.Get()) r->SetTexture(TextureFor(missing).name);
}

void Event_Teleport::Start() {
    SceneObject* player = GetWorld().FindWithTag(tags::Playr);
    _PlayerTransform = player;
    _Player = player ? player->GetComponent<Player>() : nullptr;
}

// _Active is set before the routine starts, so a second call during a teleport is ignored.
// Otherwise a second run could record the away position as the one to return to.
void Event_Teleport::Action() {
    if (!_TargetTransform || !_PlayerTransform || _Active) return;
    _Active = true;
    StartRoutine(Teleport());
}

// Blink, jump, blink, stay for Timer seconds, then the same blinks and a jump back. With Timer at
// 5 that is 0.1 + 0.1 + 5 + 0.1 + 0.1 = 5.4 seconds. Every way out must clear _Active, or this
// action would refuse to run again and Eventer would wait on it forever.
Routine Event_Teleport::Teleport() {
    SceneObject* target = _TargetTransform.Get();
    SceneObject* player = _PlayerTransform.Get();
    if (!target || !player) {
        _Active = false;
        co_return;
    }
    Vec3 goal = target->transform.Position();
    // With _StaticY the player keeps the current height and only x and z come from the target. The
    // goal is fixed before the blink, so a target that moves during it is not followed.
    if (_StaticY) goal.y = player->transform.Position().y;
    if (Player* p = _Player.Get()) p->CloseEyesFast();
    co_await Wait(kBlink);

    // Objects may vanish during a wait, so the player is fetched again after it and the old
    // pointer is not used.
    if (!(player = _PlayerTransform.Get())) {
        _Active = false;
        co_return;
    }
    // Recorded just before the jump, so the return leads to where the player stood after the
    // blink, not where the action was called.
    _OriginalPosition = player->transform.Position();
    _OriginalEulerAngles = player->transform.EulerAngles();
    player->transform.SetPosition(goal);
    if (Player* p = _Player.Get()) p->OpenEyesFast();
    co_await Wait(kBlink);
    if (Timer <= 0) {
        _Active = false;
        co_return;
    }

    co_await Wait(Timer);
    if (Player* p = _Player.Get()) p->CloseEyesFast();
    co_await Wait(kBlink);
    // If the player is gone by now the move is skipped, but the routine still runs to the end and
    // clears _Active.
    if ((player = _PlayerTransform.Get())) player->transform.SetPosition(_OriginalPosition);
    if (Player* p = _Player.Get()) p->OpenEyesFast();
    co_await Wait(kBlink);
    _Active = false;
}

NW_COMPONENT(Event_Animation) {
    NW_FIELDS(type, _AnimationObject, _AnimationClip, _Animation);
    NW_OPS(type, Action);
}

NW_COMPONENT(Event_Audio) {
    NW_FIELDS(type, _Volume, _AudioClip, _AudioSource);
    NW_OPS(type, Action);
}

NW_COMPONENT(Event_Door) {
    NW_FIELDS(type, _Door, _Open, _Lock);
    NW_OPS(type, Action);
}

NW_COMPONENT(Event_GameObject) {
    NW_FIELDS(type, _State, _GameObject);
    NW_OPS(type, Action);
}

NW_COMPONENT(Event_MoveObject) {
    NW_FIELDS(type, _MovePower, _GameObject, _Direction, selectDirection);
    NW_OPS(type, Action);
}

NW_COMPONENT(Event_SpawnAmmo) {
    NW_FIELDS(type, TargetAmmo, _TargetAmmoBox, _Renderer, _TexAmmoBox1, _TexAmmoBox2, _TexAmmoBox3, _Gun, _objAmmo,
              _TextMesh);
    NW_OPS(type, Action);
}

NW_COMPONENT(Event_Teleport) {
    NW_FIELDS(type, _TargetTransform, _StaticY, _PlayerTransform, Timer, _OriginalPosition, _OriginalEulerAngles,
              _Active, _Player);
    NW_OPS(type, Action);
}

}  // namespace nw
