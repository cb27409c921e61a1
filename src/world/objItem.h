#pragma once
// A collectable item. Acted on (its Interactable's call list binds Action), it
// glides into the item tray when the tray is empty; from there it opens every
// item lock whose itemName is this object's name, until it is used up
// (DestroyThisItem: a 0.5 s fade-out) or taken by a placement.
#include "platform/core/Component.h"

namespace nw {

class RenderComponent;
class Collider;
class FlyToPos;
class Settings;

class objItem : public Component {
public:
    Ref<RenderComponent> _Renderer;  // its own, or the first in its subtree
    Ref<Collider> _Collider;         // its own, or the first in its subtree
    Color origCol = Color::White();  // the renderer's colour at scene start
    Ref<FlyToPos> _FlyToPosition;
    Ref<Settings> _Settings;

    void Start() override;
    void Action();
    void DestroyThisItem();

private:
    Routine FadeAndDestroy();
};

}  // namespace nw
