#include "player/PlayerView.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/CameraComponent.h"
#include "settings/Tags.h"

namespace nw {

Camera* FindPlayerCamera(SceneObject* player) {
    if (!player) return nullptr;
    // Look under the whole player, whichever part asks (the arms, the body).
    SceneObject* root = player;
    for (SceneObject* o = player; o; o = o->Parent())
        if (o->CompareTag(tags::Playr)) root = o;
    Camera* any = nullptr;
    for (Camera* c : root->GetComponentsInChildren<Camera>(true)) {
        if (c->Object()->CompareTag(tags::MainCamera)) return c;
        if (!any) any = c;
    }
    return any ? any : Camera::Main(player->GetWorld());
}

}  // namespace nw
