#include "world/objItem.h"

#include "platform/core/SceneObject.h"

#include "world/FlyToPos.h"

namespace nw {

void objItem::Start() {}
void objItem::Action() {}
void objItem::DestroyThisItem() {}
Routine objItem::FadeAndDestroy() { co_return; }

NW_COMPONENT(objItem) {
    type.Op("Action", &objItem::Action);
    type.Op("DestroyThisItem", &objItem::DestroyThisItem);
}

}  // namespace nw
