#include "equipment/Gun.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "settings/Settings.h"
#include "settings/Tags.h"

namespace nw {

void Gun::Awake() {
    if (const Settings* settings = GetWorld().FindWithTag<Settings>(tags::Settings); settings && settings->_Ammunition > 0) {
        _Ammo = 0;
        _AmmoBackup = settings->_Ammunition;
    }
    UpdateAmmo();
}

void Gun::SetAmmo(int amount) {
    _Ammo = 0;
    _AmmoBackup = amount;
    UpdateAmmo();
}

void Gun::AddAmmo(int amount) {
    _AmmoBackup += amount;
    UpdateAmmo();
}

void Gun::UpdateAmmo() {
    if (_Ammo <= 0 && _AmmoBackup > 0) {
        const int take = std::min(_AmmoBackup, kMagazine);
        _Ammo = take;
        _AmmoBackup -= take;
    }
}

NW_COMPONENT(Gun) {
    NW_FIELDS(type, _Ammo);
    NW_FIELDS(type, _AmmoBackup);
    NW_OPS(type, SetAmmo);
    NW_OPS(type, AddAmmo);
    NW_OPS(type, UpdateAmmo);
}

}  // namespace nw
