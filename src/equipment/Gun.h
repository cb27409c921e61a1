#pragma once
// The pistol in the player's right hand: an eight-bullet magazine and a reserve,
// shown as "magazine/reserve" in a small text, a short cooldown after each shot,
// shot and dry-click sounds, a muzzle flash, and waking waiting zombies within
// 18 units of the gun when it fires. It never decides whether a shot hits: the
// interaction engine fires only at the enemy under the reticle and deals the
// damage when Shoot returns true.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "settings/GameParts.h"

namespace nw {

class AudioSource;
class Enemy;
class MeshRenderer;
class MuzzleFlash;
class UiText;

class Gun : public Component, public AmmoStore {
public:
    static constexpr int kMagazine = 8;
    static constexpr float kAlarmDistance = 18.0f;  // units from the gun
    static constexpr float kFlashTime = 0.16f;      // seconds the muzzle flash burns
    static constexpr float kRecoverTime = 0.05f;    // then this long until the next shot

    int _Ammo = 0;        // bullets in the magazine
    int _AmmoBackup = 0;  // bullets in reserve
    SoundRef _Shoot_1, _Shoot_2, _Shoot_3;
    SoundRef _Empty;   // dry click
    SoundRef _Reload;  // ammunition added
    Ref<MuzzleFlash> _MuzzleFlash;  // optional
    Ref<UiText> _AmmoText;          // optional
    bool _GunCooldown = false;
    bool _Active = false;
    Ref<MeshRenderer> _Renderer;   // the gun model, on this object
    Ref<AudioSource> _AudSource;   // on this object
    std::vector<Ref<Enemy>> _Enemies;  // every Enemy under "Objects" when the scene starts
    int _SunSndRNG = 0;  // index of the last shot sound

    // Takes over ammunition carried from the previous level (the settings object's
    // _Ammunition). Done at creation rather than at scene start so that a restored
    // save and the opening stage's save, which both run at scene start, see it.
    void Awake() override;
    void Start() override;

    // True when a bullet was fired at the enemy (null for a bare "Enemy"-tagged target).
    bool Shoot(Enemy* _Enemy);
    void AddAmmo(int _Amount);
    int GetAmmo() const override { return _Ammo + _AmmoBackup; }
    // Everything into the reserve, then the magazine refills from it.
    void SetAmmo(int _Amount) override;
    // The refill rule (an empty magazine takes up to 8 from the reserve), then the text.
    void UpdateAmmo();
    void UpdateAmmoText();
    void Activate();
    void Deactivate();
    void PlayAudio(const std::string& _AudClip);
    void AlarmEnemiesNearby(Enemy* _ShotEnemy);

    // "8/16".
    std::string AmmoText() const;

private:
    Routine ShotRoutine();
    void GatherEnemies();
};

}  // namespace nw
