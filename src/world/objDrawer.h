#pragma once
// A drawer: its first child is the moving part, which slides out and back in.
// It lives with an Interactable (the lock and the name; its call list calls
// Action) and an audio emitter. One slide at a time; the player's body stops a
// slide where it is.
//
// The slide direction comes from the moving part's world axes when the scene
// starts (its right axis when it faces along x, its forward axis otherwise)
// and is used as the part's local offset: with the drawer's rotation on the
// root and none on the part, the drawer opens along the root's -z.
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace nw {

class AudioSource;
class Interactable;

class objDrawer : public Component {
public:
    // Within this distance of its goal a slide ends (without snapping on).
    static constexpr float kArriveDistance = 0.01f;  // units

    bool _State = false;          // open; the scene value is the state at start
    float _OpenDistance = 0.6f;   // units the drawer slides out
    float speed = 7.0f;           // ease-out rate: the share of the remaining slide per second
    SoundRef doorOpenSound, doorOpenSound2, doorCloseSound, doorCloseSound2;
    Ref<AudioSource> audSource;
    bool _Moving = false;
    RoutineHandle _MoveRoutine;
    Vec3 _OpenPosition, _ClosedPosition;  // local positions of the moving part
    Ref<SceneObject> _DrawerModel;         // the first child

    void Start() override;
    void OnCollisionEnter(const ContactInfo& contact) override;

    void Action();
    void UnlockDrawer();
    void LockDrawer();

    // A body touched the drawer (itself or its moving part).
    void Touched(SceneObject* body);

    // Scene check: the moving part exists, the lock has its Interactable.
    std::string CheckLoadedScene(const std::vector<SceneObject*>& sceneRoots) const override;

private:
    Routine Slide(Vec3 target);
    void PlayOneOf(const AssetRef& a, const AssetRef& b);
    Interactable* TheInteractable() const;
};

// Put on the moving part by the drawer at scene start: the part's own contacts
// reach the drawer, whose collider it usually carries.
class objDrawerContact : public Component {
public:
    Ref<objDrawer> drawer;
    void OnCollisionEnter(const ContactInfo& contact) override;
};

}  // namespace nw
