/*
 * Chooses between the two objects once, at Start, from the OculusVR setting, so a later change of
 * the setting is not followed.
 */
#include "input/OculusModeCheck.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "settings/Settings.h"
#include "settings/Tags.h"

namespace nw {

namespace {
void Show(const Ref<SceneObject>& object, bool shown) {
    // An unset reference is skipped.
    if (SceneObject* o = object.Get()) o->SetActive(shown);
}
}  // namespace

void OculusModeCheck::Start() {
    _Settings = GetWorld().FindWithTag<Settings>(tags::Settings);
    const Settings* settings = _Settings.Get();
    if (!settings) {
        // With no Settings the normal object is the fallback, and the component removes itself.
        Log("Can't find Settings for OculusActivate Script");
        Show(_OculusObject, false);
        Show(_NormalObject, true);
        GetWorld().Destroy(this);
        return;
    }
    Show(_OculusObject, settings->OculusVR);
    Show(_NormalObject, !settings->OculusVR);
}

NW_COMPONENT(OculusModeCheck) {
    NW_FIELDS(type, _NormalObject);
    NW_FIELDS(type, _OculusObject);
}

}  // namespace nw
