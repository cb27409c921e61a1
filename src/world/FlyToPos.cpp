#include "world/FlyToPos.h"

#include "platform/core/SceneObject.h"

namespace nw {

void FlyToPos::Action(bool) {}
void FlyToPos::CustomAction(bool, Vec3, Vec3, float) {}
void FlyToPos::Stop() {}
Routine FlyToPos::Glide() { co_return; }

NW_COMPONENT(FlyToPos) {
    type.Field("lerpSpeed", &FlyToPos::lerpSpeed);
    type.Field("_Speed", &FlyToPos::_Speed);
    type.Field("_TargetPosition", &FlyToPos::_TargetPosition);
    type.Field("_TargetRotation", &FlyToPos::_TargetRotation);
    type.Field("_isLerping", &FlyToPos::_isLerping);
    type.Op("Action", &FlyToPos::Action);
    type.Op("Stop", &FlyToPos::Stop);
}

}  // namespace nw
