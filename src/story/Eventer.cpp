/*
 * Gates and fires scripted events. The two sub-triggers each find an Eventer above them in Start
 * and switch on the condition they will report; later they set or clear its flag and, when setting
 * it, ask the gate again. Action checks the conditions and the stage, DoIt runs the effects, and
 * the Destroy routine hides the object afterwards. The activated flag is never cleared here, so
 * the gate opens once.
 */
#include "story/Eventer.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "settings/Management.h"
#include "settings/Tags.h"
#include "story/EventActions.h"

namespace nw {
void Eventer::Start() {
    SceneObject* self = Object();
    SceneObject* management = GetWorld().FindWithTag(tags::Management);
    myMan = management ? management->GetComponent<Management>() : nullptr;
    if (!myMan) {
        Log("Component Missing!");
        GetWorld().Destroy(self);
        return;
    }
    _AudioSource = self->GetComponent<AudioSource>();
    _EventActions.Collect(*self, {UseKind::Animation, UseKind::Audio, UseKind::Door, UseKind::GameObject,
                                  UseKind::MoveObject, UseKind::SpawnAmmo});
    _Event_Teleport = self->GetComponent<Event_Teleport>();
}

void Eventer::Action() {
    // A condition no sub-trigger switched on counts as met. With both on, whichever comes true
    // second opens the gate, as each asks again when it changes.
    const bool volume = !_UseCollision || _Collision;
    const bool gaze = !_UseRaycast || _Raycast;
    if (!volume || !gaze || activated) return;
    // goToNextStage counts only with a stage set: atStage 3 fires in stage 3 and moves on to 4,
    // while atStage 0 never touches the stage.
    if (atStage > 0) {
        Management* man = myMan.Get();
        if (!man || man->Stage != atStage) return;
        // The next stage script starts before this trigger's own actions.
        if (goToNextStage) man->GoToStage(atStage + 1);
    }
    DoIt();
}

void Eventer::DoIt() {
    Log("Event called " + Object()->Name() + " Activated");
    // Set before any effect runs, so an effect that calls Action again is turned back at the gate.
    activated = true;
    _Action.Invoke();
    _EventActions.RunAll();
    if (Event_Teleport* t = _Event_Teleport.Get()) t->Action();
    // The call list or an action may have switched the trigger off or removed it.
    if (!IsDestroying() && Object()->ActiveInHierarchy()) StartRoutine(Destroy());
}

// Polls once a frame, first the sound and then the teleport, looking both up afresh because either
// may vanish while it waits.
Routine Eventer::Destroy() {
    for (;;) {
        const AudioSource* source = _AudioSource.Get();
        if (!source || !source->IsPlaying()) break;
        co_await NextFrame();
    }
    for (;;) {
        const Event_Teleport* teleport = _Event_Teleport.Get();
        if (!teleport || !teleport->_Active) break;
        co_await NextFrame();
    }
    Object()->SetActive(false);
}

void EventerCollision::Start() {
    _Event = Object()->GetComponentInParent<Eventer>();
    // Switching the condition on here is what makes the gate wait for the volume; without an
    // Eventer there is nothing to report to.
    if (Eventer* e = _Event.Get()) e->_UseCollision = true;
    else Object()->SetActive(false);
}

void EventerCollision::OnTriggerEnter(const ContactInfo& contact) {
    if (contact.other && contact.other->CompareTag(tags::Playr)) Activate();
}

void EventerCollision::OnTriggerExit(const ContactInfo& contact) {
    if (contact.other && contact.other->CompareTag(tags::Playr) && _Activated) Deactivate();
}

void EventerCollision::Activate() {
    if (_Activated) return;
    _Activated = true;
    if (Eventer* e = _Event.Get()) {
        // The flag must be up before Action, which reads it.
        e->_Collision = true;
        e->Action();
    }
}

void EventerCollision::Deactivate() {
    if (!_Activated) return;
    _Activated = false;
    if (Eventer* e = _Event.Get()) e->_Collision = false;
}

void EventerRaycast::Start() {
    _Event = Object()->GetComponentInParent<Eventer>();
    if (Eventer* e = _Event.Get()) e->_UseRaycast = true;
    else Object()->SetActive(false);
}

void EventerRaycast::Activate() {
    if (_Activated) return;
    _Activated = true;
    if (Eventer* e = _Event.Get()) {
        e->_Raycast = true;
        e->Action();
    }
}

void EventerRaycast::Deactivate() {
    if (!_Activated) return;
    _Activated = false;
    if (Eventer* e = _Event.Get()) e->_Raycast = false;
}

NW_COMPONENT(Eventer) {
    NW_FIELDS(type, atStage, goToNextStage, _Action);
    // Run-time state: read-only.
    NW_PROPERTIES(type, myMan, activated, _UseRaycast, _Raycast, _UseCollision, _Collision, _AudioSource, _Event_Teleport);
    NW_OPS(type, Action, DoIt);
}

NW_COMPONENT(EventerCollision) {
    NW_PROPERTIES(type, _Activated, _Event);
    NW_OPS(type, Activate, Deactivate);
}

NW_COMPONENT(EventerRaycast) {
    NW_PROPERTIES(type, _Activated, _Event);
    NW_OPS(type, Activate, Deactivate);
}

}  // namespace nw
