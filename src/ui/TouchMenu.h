#pragma once
// The phone pause, death and game-end menu. This first version opens the death
// menu panel and freezes time; the buttons come with the menus.
#include "platform/core/Component.h"

namespace nw {

class TouchMenu : public Component {
public:
    Ref<SceneObject> _DeathMenu;
    Ref<SceneObject> _TouchControls;
    static constexpr float kFrozenTimeScale = 0.00001f;

    void LoadDeathMenu();
};

}  // namespace nw
