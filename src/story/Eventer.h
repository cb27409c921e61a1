#pragma once
// An event trigger: the gate and dispatcher of a scripted moment. It fires once
// when its sub-triggers hold (the player inside its volume, the gaze on its
// target, or both) at its stage, may move the story on first, then runs its
// call list and the event actions on its object, and hides itself once its
// sound and its teleport are over.
#include <string>
#include <vector>

#include "platform/core/CallList.h"
#include "platform/core/Component.h"
#include "world/UseAction.h"

namespace nw {

class AudioSource;
class Management;
class Event_Teleport;

class Eventer : public Component {
public:
    int atStage = 0;  // 0 or less: any stage
    bool goToNextStage = false;
    CallList _Action;
    Ref<Management> myMan;
    bool activated = false;
    bool _UseRaycast = false;
    bool _Raycast = false;
    bool _UseCollision = false;
    bool _Collision = false;
    Ref<AudioSource> _AudioSource;
    // The event actions on its object, kind by kind (the same runner as an
    // Interactable's), then the first teleport: a trigger runs one teleport.
    UseActions _EventActions;
    Ref<Event_Teleport> _Event_Teleport;

    void Start() override;

    void Action();  // the gate
    void DoIt();    // fires without the gate
    Routine Destroy();
};

// Reports the player's body entering and leaving the trigger volume on its object.
class EventerCollision : public Component {
public:
    bool _Activated = false;
    Ref<Eventer> _Event;

    void Start() override;
    void OnTriggerEnter(const ContactInfo& contact) override;
    void OnTriggerExit(const ContactInfo& contact) override;
    void Activate();
    void Deactivate();
};

// Reports the gaze resting on its object (tagged "EventRaycast"); the camera's
// gaze ray calls it.
class EventerRaycast : public Component {
public:
    bool _Activated = false;
    Ref<Eventer> _Event;

    void Start() override;
    void Activate();
    void Deactivate();
};

}  // namespace nw
