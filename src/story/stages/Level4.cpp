// The stages of "Level_4".
#include "equipment/RightHand.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "settings/Tags.h"
#include "story/StageScript.h"

namespace nw {

// Opening stage: the front door falls shut behind the player.
NW_STAGE(13) {
    director.Save();
    director.SendEvent("Level_4");
    director.StartSound("Music1", 3);
    co_await Wait(1.0);
    director.StartSound("CloseDoor", 0);
}

// Armed: the gun taken from the tray goes into the right hand.
NW_STAGE(14) {
    SceneObject* player = director.GetWorld().FindWithTag(tags::Playr);
    Ref<RightHand> hand = player ? player->GetComponentInChildren<RightHand>(true) : nullptr;
    co_await Wait(0.3);
    if (RightHand* right = hand.Get()) right->Armed();
    director.StopSound("Music1", 3);
    director.StartSound("Music2", 3);
}

// Gates for the house's triggers.
NW_STAGE(15) { co_return; }
NW_STAGE(16) { co_return; }

// Down the cellar shaft: a pause, then "Level_5".
NW_STAGE(17) {
    co_await Wait(7.0);
    director.GoToLevel("Level_5");
}

}  // namespace nw
