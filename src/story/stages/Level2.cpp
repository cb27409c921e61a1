// The stages of "Level_2".
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "player/Player.h"
#include "settings/Tags.h"
#include "story/StageScript.h"
#include "world/objDoor.h"

namespace nw {

namespace {

// Switches the television on or off, if it is still there.
void Screen(const Ref<SceneObject>& tv, bool on) {
    if (SceneObject* t = tv.Get()) t->SetActive(on);
}

}  // namespace

// Opening stage: waking up; the television flickers four times, then the story moves on.
NW_STAGE(5) {
    director.Save();
    director.SendEvent("Level_2");
    director.StartSound("Wakeup", 0.1f);
    director.StartSound("Music1", 3);
    SceneObject* objects = director.GetWorld().FindWithTag(tags::Objects);
    const Ref<SceneObject> tv = objects ? objects->Find("Enable/TV_Asylum") : nullptr;  // looked up once
    co_await Wait(7.0);
    if (tv.Get()) {
        Screen(tv, true);
        co_await Wait(Random::Range(0.2f, 3.0f));
        Screen(tv, false);
        co_await Wait(Random::Range(0.2f, 1.0f));
        Screen(tv, true);
        co_await Wait(Random::Range(0.2f, 1.0f));
        Screen(tv, false);
    }
    co_await Wait(3.0);
    if (tv.Get()) {
        Screen(tv, true);
        co_await Wait(Random::Range(0.2f, 3.0f));
        Screen(tv, false);
    }
    co_await Wait(10.0);
    if (tv.Get()) {
        Screen(tv, true);
        co_await Wait(Random::Range(0.2f, 1.0f));
        Screen(tv, false);
        co_await Wait(Random::Range(0.2f, 1.0f));
        Screen(tv, true);
        co_await Wait(Random::Range(0.2f, 2.0f));
        Screen(tv, false);
    }
    co_await Wait(20.0);
    if (tv.Get()) {
        Screen(tv, true);
        co_await Wait(Random::Range(0.2f, 3.0f));
        Screen(tv, false);
    }
    co_await Wait(5.0);
    director.GoToNextStage();
}

// Gates for the scene's triggers.
NW_STAGE(6) { co_return; }
NW_STAGE(7) { co_return; }

// The radio: a voice for fifteen seconds.
NW_STAGE(8) {
    director.StartSound("Radio_Voice", 2);
    co_await Wait(15.0);
    director.GoToNextStage();
}

NW_STAGE(9) {
    if (SceneObject* door = director.GetWorld().Find("Door_2"))
        if (objDoor* d = door->GetComponentInChildren<objDoor>()) d->OpenDoorManual();
    co_return;
}

NW_STAGE(10) {
    if (Player* p = director.ThePlayer()) p->CloseEyes();
    director.StopSound("Radio_Voice", 1);
    co_await Wait(2.0);
    director.GoToLevel("Level_3");
}

}  // namespace nw
