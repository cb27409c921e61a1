#include "input/DependOnInputMode.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "settings/GameParts.h"
#include "settings/Tags.h"

namespace nw {

// The player's control set-up writes the input mode when the game manager
// starts; starts run in scene order, so the check waits for the end of the
// first frame, by which every start of the scene has run.
void DependOnInputMode::Start() { StartRoutine(Check()); }

Routine DependOnInputMode::Check() {
    co_await EndOfFrame();
    if (SceneObject* player = GetWorld().FindWithTag(tags::Playr))
        _Interactions = dynamic_cast<Component*>(player->GetComponentInChildren<InputModeHolder>(true));
    const auto* interactions = dynamic_cast<const InputModeHolder*>(_Interactions.Get());
    if (!interactions || interactions->CurrentInputMode() != _InputMode) Deactivate();
}

void DependOnInputMode::Deactivate() { Object()->SetActive(false); }

NW_COMPONENT(DependOnInputMode) {
    NW_FIELDS(type, _InputMode);
    NW_OPS(type, Deactivate);
}

}  // namespace nw
