/*
 * Keeps a gun's loaded rounds and reserve, and turns a trigger pull into sound, flash and alarm.
 * Shoot spends a round, lets UpdateAmmo refill an emptied magazine, rouses the zombies nearby and
 * starts ShotRoutine, whose cooldown blocks the next shot. Changes to the counts made here end in
 * UpdateAmmo, which also refreshes the text on screen.
 */
#include "equipment/Gun.h"

#include <algorithm>

#include "enemies/Enemy.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MuzzleFlash.h"
#include "platform/ui/UiText.h"
#include "settings/Settings.h"
#include "settings/Tags.h"

namespace nw {

void Gun::Awake() {
    _Renderer = Object()->GetComponent<MeshRenderer>();
    _AudSource = Object()->GetComponent<AudioSource>();
    // A positive count from the settings replaces the gun's own rounds; zero keeps them. It all
    // goes into the reserve, and UpdateAmmo below loads the first magazine from it.
    if (const Settings* settings = GetWorld().FindWithTag<Settings>(tags::Settings); settings && settings->_Ammunition > 0) {
        _Ammo = 0;
        _AmmoBackup = settings->_Ammunition;
    }
    UpdateAmmo();
}

void Gun::Start() {
    GatherEnemies();
    UpdateAmmoText();
}

// The list is a snapshot: a zombie added under the tagged object later hears no shots until this
// runs again.
void Gun::GatherEnemies() {
    _Enemies.clear();
    if (const SceneObject* objects = GetWorld().FindWithTag(tags::Objects))
        for (Enemy* enemy : objects->GetComponentsInChildren<Enemy>(true))
            if (enemy->Object() != objects) _Enemies.emplace_back(enemy);
}

bool Gun::Shoot(Enemy* _Enemy) {
    if (_GunCooldown) return false;
    if (_Ammo > 0) {
        // Firing the last round brings this to 0, and UpdateAmmo below reloads in the same call,
        // so an empty magazine with rounds in reserve does not normally last until the next shot.
        --_Ammo;
    } else if (_AmmoBackup > 0) {
        --_AmmoBackup;
    } else {
        PlayAudio(_Empty.name);
        return false;
    }
    UpdateAmmo();
    AlarmEnemiesNearby(_Enemy);
    StartRoutine(ShotRoutine());
    return true;
}

Routine Gun::ShotRoutine() {
    _GunCooldown = true;
    // Draws 0, 1 or 2 again until it differs from the last pick, so no sound plays twice running:
    // after 1, only 0 or 2 can follow.
    int pick = Random::Range(0, 3);
    while (pick == _SunSndRNG) pick = Random::Range(0, 3);
    _SunSndRNG = pick;
    const AssetRef* sounds[] = {&_Shoot_1, &_Shoot_2, &_Shoot_3};
    PlayAudio(sounds[pick]->name);
    if (MuzzleFlash* flash = _MuzzleFlash.Get()) flash->Emit();
    co_await Wait(kFlashTime);
    // The reference is resolved again after the wait instead of keeping a pointer across it, as
    // the flash may be gone by then.
    if (MuzzleFlash* flash = _MuzzleFlash.Get()) flash->Stop();
    co_await Wait(kRecoverTime);
    _GunCooldown = false;
}

void Gun::AlarmEnemiesNearby(Enemy* _ShotEnemy) {
    const Vec3 gun = GetTransform().Position();
    for (const Ref<Enemy>& ref : _Enemies) {
        Enemy* enemy = ref.Get();
        // The zombie passed in is left out of the alarm; with null, each one in range of the gun
        // is roused.
        if (!enemy || enemy == _ShotEnemy) continue;
        if (Vec3::Distance(enemy->GetTransform().Position(), gun) <= kAlarmDistance) enemy->AttackPlayer();
    }
}

void Gun::AddAmmo(int _Amount) {
    // A box with a negative count would leave the reserve below zero.
    if (_Amount < 0) {
        Log("Gun: ignoring a negative amount of ammunition (" + std::to_string(_Amount) + ")");
        return;
    }
    PlayAudio(_Reload.name);
    // New rounds join the reserve and are loaded only if the magazine is empty: 3/0 plus 10
    // becomes 3/10.
    _AmmoBackup += _Amount;
    UpdateAmmo();
}

void Gun::SetAmmo(int _Amount) {
    if (_Amount < 0) {
        Log("Gun: a negative amount of ammunition (" + std::to_string(_Amount) + ") counts as none");
        _Amount = 0;
    }
    _Ammo = 0;
    _AmmoBackup = _Amount;
    UpdateAmmo();
}

void Gun::UpdateAmmo() {
    // A partly used magazine is never topped up. A reserve smaller than kMagazine is loaded whole,
    // leaving 0 behind.
    if (_Ammo <= 0 && _AmmoBackup > 0) {
        const int take = std::min(_AmmoBackup, kMagazine);
        _Ammo = take;
        _AmmoBackup -= take;
    }
    UpdateAmmoText();
}

std::string Gun::AmmoText() const { return std::to_string(_Ammo) + "/" + std::to_string(_AmmoBackup); }

void Gun::UpdateAmmoText() {
    if (UiText* text = _AmmoText.Get()) text->SetText(AmmoText());
}

void Gun::Activate() {
    _Active = true;
    // Covers a call that comes before Awake has filled in the renderer.
    if (!_Renderer) _Renderer = Object()->GetComponent<MeshRenderer>();
    if (MeshRenderer* model = _Renderer.Get()) model->SetEnabled(true);
    if (UiText* text = _AmmoText.Get()) text->SetEnabled(true);
}

void Gun::Deactivate() {
    _Active = false;
    if (MeshRenderer* model = _Renderer.Get()) model->SetEnabled(false);
    if (UiText* text = _AmmoText.Get()) text->SetEnabled(false);
    // ShotRoutine is not stopped here, so a cooldown already begun runs on while the gun is
    // hidden; only the burning flash is cut short.
    if (MuzzleFlash* flash = _MuzzleFlash.Get(); flash && flash->IsBurning(GetWorld().GetTime().time)) flash->Stop();
}

void Gun::PlayAudio(const std::string& _AudClip) {
    AudioSource* source = _AudSource.Get();
    if (source && !_AudClip.empty()) source->PlayOneShot(_AudClip);
}

NW_COMPONENT(Gun) {
    NW_FIELDS(type, _Ammo, _AmmoBackup);
    NW_FIELDS(type, _Shoot_1, _Shoot_2, _Shoot_3, _Empty, _Reload);
    NW_FIELDS(type, _MuzzleFlash, _AmmoText);
    NW_PROPERTIES(type, _GunCooldown, _Active, _SunSndRNG);  // run-time: read-only
    type.Property("ammoText", &Gun::AmmoText);
    NW_OPS(type, AddAmmo, SetAmmo, UpdateAmmo, UpdateAmmoText, Activate, Deactivate, PlayAudio);
}

}  // namespace nw
