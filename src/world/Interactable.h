#pragma once
// What makes a scene object actable: its display name, its lock (an item in the
// item tray, a stage number, or a plain lock that only an outside call clears),
// whether it acts once or again and again, and what it does when it acts (the
// scene's call list, the companions and event actions on the same object).
// Interactions calls Action on the aimed object; a contact object
// (interactOnCollision) acts when the player's body enters its trigger volume.
#include <string>
#include <vector>

#include "platform/core/CallList.h"
#include "platform/core/Component.h"
#include "world/UseAction.h"

namespace nw {

class Collider;
class AudioSource;
class RenderComponent;
class Management;
class InteractionHint;
class Interactable_Animation;
class Interactable_Audio;
class Interactable_UnlockRemove;

// The one tray check: the tray's child of that name, unless it is on its way
// out; null without a tray.
SceneObject* ItemInTray(const SceneObject* tray, const std::string& itemName);

class Interactable : public Component {
public:
    bool interactOnCollision = false;  // acts on body contact instead of the action input
    std::string _Name;                 // label text; the object's name when empty
    std::string _UnlockText;           // "Unlock " + _Name, set at scene start
    bool locked = false;
    bool dependOnItem = false;   // derived: itemName is set
    std::string itemName;        // the tray child that opens the lock
    bool _UseUpItem = false;     // the opening item fades out of the tray
    bool dependOnStage = false;  // derived: stageNumber > 0
    int stageNumber = 0;         // the stage at which the lock opens
    bool _PermanentUnlock = true;  // false: acts once only
    bool _used = false;            // a one-shot object has acted
    bool _DestroyAfter = false;    // removes itself once its sound has finished
    Ref<AudioSource> audSource;
    Ref<Management> myMan;
    Ref<SceneObject> myItems;  // the item tray
    Ref<RenderComponent> ren;
    Ref<Collider> _Collider;
    bool avCollision = false;  // the player's body is inside the trigger volume
    CallList actionEvent;
    Ref<InteractionHint> _InteractionHint;
    // Event actions on the same object, by kind, in component order (all kinds
    // but the ammunition box).
    UseActions _EventActions;
    std::vector<Ref<Interactable_Audio>> _Interactable_Audio;
    std::vector<Ref<Interactable_Animation>> _Interactable_Animation;
    std::vector<Ref<Interactable_UnlockRemove>> _Interactable_UnlockRemove;

    void Start() override;
    std::string CheckLoadedScene(const std::vector<SceneObject*>& sceneRoots) const override;
    void OnTriggerEnter(const ContactInfo& contact) override;
    void OnTriggerExit(const ContactInfo& contact) override;

    void Action();
    void ReticleFocus();
    void ReticleDeFocus();

    // The tray child named itemName, or null; and whether the stage condition
    // holds (true without a stage dependency).
    SceneObject* TrayItem() const;
    bool StageReached() const;

private:
    Routine DestroyAfterSound();
};

}  // namespace nw
