#pragma once
// The character mover: turns a two-axis movement request into motion of the
// capsule character controller on the same object, relative to where the main
// camera looks (flattened, so looking down does not slow the player), with a
// speed cap that switches or fades between walking and running, a constant
// downward pull, a ground probe and riding on "PlayerPlatform" volumes (the
// probe, fixed where the player started, is carried along by a ridden platform).
//
// Movement schemes call Move every frame; Player switches `active`. The mover
// moves once every component's Update of the frame has run (before the frame's
// routines), so a scheme's request counts in the frame it is made, whatever the
// order of the components on the player object.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace nw {

class CharacterController;
class Camera;

class RBCharacterController : public Component {
public:
    bool active = true;            // false: the capsule is moved by zero each frame
    float _acceleration = 5.0f;    // gain on the request
    float _maxSpeed = 2.9f;        // walking cap, units per second
    float _addMaxSpeedRun = 0.7f;  // added to the walking cap for running
    float _walkSpeed = 0;          // set when created
    float _runSpeed = 0;           // set when created
    float _actMaxSpeed = 0;        // current cap, units per second
    float GroundDistance = 0.2f;   // radius of the ground probe, units
    std::vector<std::string> Ground{"Default"};  // layers that count as ground
    Vec3 _GroundCheckPosition;     // world point of the probe, fixed when created (a ridden platform carries it)
    bool _isGrounded = true;
    Ref<CharacterController> _CC;
    Vec3 _MoveInput;               // x sideways (right positive), y forwards; z ignored
    float _Gravity = -200.0f;      // vertical speed added every frame, units per second
    bool _onPlatform = false;
    RoutineHandle FadeSpeedRoutine;
    bool _dampXMovement = false;   // halves sideways speed, divides backwards speed by 3

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(const ContactInfo& info) override;
    void OnTriggerExit(const ContactInfo& info) override;

    void Move(Vec3 _NewInput) { _MoveInput = _NewInput; }
    void SetSpeed(float NewSpeed);
    void RunSpeed();
    void WalkSpeed();
    void FadeToSpeed(bool walkSpeed, float aTime);
    void Enable() { active = true; }
    void Disable() { active = false; }
    // One frame of motion (steps 1 to 8); the world runs it after every Update.
    void Step();

    // The horizontal velocity a request asks for before it is turned by the
    // view: x sideways, z forwards, units per second (steps 3 to 5 of a frame).
    Vec3 RequestedVelocity() const;
    std::uint32_t GroundMask() const { return groundMask_; }

private:
    Routine FadeSpeed(float start, float target, float aTime);
    void StopSpeedFade();
    void Board(SceneObject* platform);
    Transform* ViewTransform();

    std::uint32_t groundMask_ = 0;
    Ref<Camera> camera_;
    std::vector<Ref<SceneObject>> platformsInside_;  // "PlayerPlatform" volumes the capsule is in
    Ref<SceneObject> ridden_;  // the platform boarded last, while riding
    Vec3 probeOnRide_;         // the ground probe in that platform's own space
};

}  // namespace nw
