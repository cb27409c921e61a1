#pragma once
// A hinged door. It lives on the hinge pivot together with its Interactable
// (which holds the lock and the name; its call list calls Action) and an audio
// emitter. Action opens a closed door away from the player or closes an open
// one; OpenDoorManual and Action2 open and close it for enemies, scene events
// and stage scripts. A contact door (the Interactable's interactOnCollision)
// opens when the player's body walks into it, ignores actions while open, and
// closes by itself once the player is more than 1.7 away.
//
// Doors are authored closed: the closed hinge angle is read from the pose when
// the scene starts, rounded to whole degrees, and the two open positions lie
// 90 degrees to either side of it.
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace nw {

class AudioSource;
class Interactable;
class LegacyAnimation;

// Which local Euler angle turns on the hinge: Y for models authored y-up, Z
// for models authored z-up.
enum class rotOrient { Y_Axis_Up = 0, Z_Axis_Up = 1 };

class objDoor : public Component {
public:
    // How near the player's horizontal distance may be before a contact door
    // closes behind them, and how often it looks.
    static constexpr float kAutoCloseDistance = 1.7f;  // units
    static constexpr float kAutoCloseInterval = 0.1f;  // seconds
    // The handle's press before the first swing.
    static constexpr float kHandleDelay = 0.4f;  // seconds
    // Closer than this the swing snaps onto its goal.
    static constexpr float kArriveAngle = 0.03f;  // degrees

    rotOrient rotationOrientation = rotOrient::Y_Axis_Up;
    float doorOpenAngle = 0;    // degrees, hinge angle of the first open position
    float doorOpenAngle2 = 0;   // degrees, of the second
    float doorClosedAngle = 0;  // degrees, of the closed position
    float speed = 7.0f;         // ease-out rate: the share of the remaining swing per second
    SoundRef doorOpenSound, doorOpenSound2;
    SoundRef doorCloseSound, doorCloseSound2;
    Ref<AudioSource> audSource;
    Quat doorOpen, doorOpen2, doorClosed;  // local rotations
    int doorStatus = 0;  // 0 closed, 1 open at doorOpen, 2 open at doorOpen2
    bool moving = false;  // a swing is under way (from after the handle's press until arrival)
    Ref<SceneObject> _GoPlayer;
    RoutineHandle moveRoutine;
    RoutineHandle closeDoorAutoRoutine;
    int direct = 1;  // which way the door's forward axis points: 1 +z, 2 -z, 3 -x, 4 +x
    bool invertDoorOpen = false;  // swap the sides of +90 and -90
    bool onCollision = false;     // a contact door
    bool _OnlyOneWay = false;     // both open positions are the same

    void Awake() override;
    void Start() override;

    void Action();
    void OpenDoorManual();
    void Action2();
    void UnlockDoor();
    void LockDoor();

    // Scene check: doors lock through their Interactable. They start closed:
    // doorStatus is run-time state, which no scene can set.
    std::string CheckLoadedScene(const std::vector<SceneObject*>& sceneRoots) const override;

    // `direct` for a forward axis in world space.
    static int DirectionOf(Vec3 forward);

    // The door a ray from origin along direction finds within length: the
    // first thing the ray hits is a door's collider on an object tagged
    // Interactable. Null when the ray hits something else first or nothing. The
    // ray is cast only when the segment crosses a door's box.
    static objDoor* FirstAlong(World& world, Vec3 origin, Vec3 direction, float length);
    // Whether the segment from a to b passes a closed door's doorway: through
    // its leaf or within kDoorwayMargin of the leaf's edges, where a doorway a
    // little wider than the leaf would leave a gap. Sight stops there.
    static constexpr float kDoorwayMargin = 0.2f;  // units
    static bool ClosedDoorBetween(World& world, Vec3 a, Vec3 b);

private:
    void StopSwing();
    void StartSwing(Quat target, bool autoClose);
    void PlayOpenSound();
    void PlayCloseSound();
    void PlayOneOf(const AssetRef& a, const AssetRef& b);
    Routine MoveDoor(Quat target, float rate, bool autoClose);
    Routine CloseDoorAuto();
    Interactable* TheInteractable() const;

    Ref<LegacyAnimation> handle_;  // the handle's press, if the door has one
};

}  // namespace nw
