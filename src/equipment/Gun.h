#pragma once
// The pistol's ammunition: an eight-bullet magazine and a reserve. Firing comes
// with the interaction engine; this part keeps, carries and restores the count.
#include "platform/core/Component.h"

namespace nw {

class Gun : public Component {
public:
    static constexpr int kMagazine = 8;
    int _Ammo = 0;        // bullets in the magazine
    int _AmmoBackup = 0;  // bullets in reserve

    // Takes over ammunition carried from the previous level (the settings object's
    // _Ammunition). Done at creation rather than at scene start so that a restored
    // save and the opening stage's save, which both run at scene start, see it.
    void Awake() override;

    int GetAmmo() const { return _Ammo + _AmmoBackup; }
    // Everything into the reserve, then the magazine refills from it.
    void SetAmmo(int amount);
    void AddAmmo(int amount);
    // The refill rule: an empty magazine takes up to 8 from the reserve.
    void UpdateAmmo();
};

}  // namespace nw
