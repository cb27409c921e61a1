/*
 * Turns one action on an object into a one-time switch. Start caches the renderer, collider and
 * audio source; Action plays the sound, hides the object and activates goToEnable, then hands over
 * to RemoveWhenQuiet, which destroys the whole object. The taken_ flag keeps a second Action from
 * repeating this while that routine waits.
 */
#include "world/objEnabler.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "world/Renderers.h"

namespace nw {

void objEnabler::Start() {
    SceneObject* self = Object();
    myRen = renderers::FirstColoured(*self);  // a switch is often a model under it
    myCol = self->GetComponent<Collider>();
    audSource = self->GetComponent<AudioSource>();
    if (!myRen || !myCol) {
        Log("Renderer or Collider is missing on Item!");
        GetWorld().Destroy(this);
    }
}

std::string objEnabler::CheckLoadedScene(const std::vector<SceneObject*>&) const {
    if (!goToEnable) return "goToEnable: not set (the object this switches on)";
    return {};
}

void objEnabler::Action() {
    if (taken_) return;
    taken_ = true;
    AudioSource* source = audSource.Get();
    if (!pickupSound.Empty() && source) source->PlayOneShot(pickupSound.name);
    // Only the renderer and collider go off here: the object has to outlive the sound, whose
    // source sits on it.
    if (RenderComponent* r = myRen.Get()) r->SetEnabled(false);
    if (Collider* c = myCol.Get()) c->SetEnabled(false);
    if (SceneObject* target = goToEnable.Get()) target->SetActive(true);
    else Log("objEnabler: the object to switch on is gone (" + Object()->Name() + ")");
    StartRoutine(RemoveWhenQuiet());
}

Routine objEnabler::RemoveWhenQuiet() {
    if (!pickupSound.Empty()) {
        for (;;) {
            // Looked up again on each pass, because the source can be destroyed while the routine
            // is suspended; a missing source ends the wait.
            const AudioSource* source = audSource.Get();
            if (!source || !source->IsPlaying()) break;
            co_await NextFrame();
            co_await NextFrame();
        }
    }
    GetWorld().Destroy(Object());
}

NW_COMPONENT(objEnabler) {
    NW_FIELDS(type, pickupSound);
    NW_FIELDS(type, goToEnable);
    NW_OPS(type, Action);
}

}  // namespace nw
