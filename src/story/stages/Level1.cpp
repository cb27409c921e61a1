// The stages of "Level_1".
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "player/Player.h"
#include "settings/Settings.h"
#include "settings/Tags.h"
#include "story/StageScript.h"
#include "world/Movers.h"

namespace nw {

// Opening stage: first music.
NW_STAGE(1) {
    director.Save();
    director.SendEvent("Level_1");
    director.StartSound("Music1", 3);
    co_await Wait(1.0);
}

// The punching zombie: it steps out right in front of the player's body, then the lights go out.
NW_STAGE(2) {
    Player* player = director.ThePlayer();
    if (player) player->DisableControls(false);
    World& world = director.GetWorld();
    SceneObject* objects = world.FindWithTag(tags::Objects);
    SceneObject* zombie = objects ? objects->Find("Enable/Zombie_Animated_Punching_1") : nullptr;
    SceneObject* playerObject = director._GoPlayer.Get();
    SceneObject* body = playerObject ? playerObject->FindChild("Body") : nullptr;
    if (zombie && body) {
        const Settings* settings = director._Settings.Get();
        const float d = settings && settings->useVR ? 1.3f : 1.1f;  // a headset's view needs the extra room
        const Vec3 ahead = playerObject->transform.Position() + body->transform.Forward() * d;
        const float height = zombie->transform.Position().y;
        zombie->transform.SetPosition({ahead.x, height, ahead.z});
        const Vec3 face = body->transform.Position();
        zombie->transform.LookAt({face.x, height, face.z});  // at its own height: it stays upright
    }
    co_await Wait(1.1);
    if (player) {
        player->CloseEyesFast();
        player->DisableControls(true);
    }
    co_await Wait(2.0);
    director.PlacePlayer({-16.16f, -10.344f, -66.2f});
    co_await Wait(1.0);
    if (Player* p = director.ThePlayer()) p->EnableControls();
}

// The landscape moves off, the music turns, and ten seconds later the boom.
NW_STAGE(3) {
    if (SceneObject* canvas = director.GetWorld().Find("LandscapeCanvas"))
        for (MoveTo* mover : canvas->GetComponentsInChildren<MoveTo>()) mover->MoveToTargetPosition();
    director.StopSound("Music1", 4);
    co_await Wait(1.0);
    director.StartSound("Music2", 7);
    co_await Wait(9.0);
    director.StopSound("Music2", 0);
    director.PlacePlayer({-16.1f, -24.76f, -107.3f});
    director.StartSound("FX_Boom", 0);
    director.StartSound("Music3", 2);
}

// Black-out, and on to the second level.
NW_STAGE(4) {
    if (Player* p = director.ThePlayer()) {
        p->DisableControls(false);
        p->CloseEyesFast();
    }
    co_await Wait(2.0);
    director.GoToLevel("Level_2");
}

}  // namespace nw
