#pragma once
// Walking and snap turns with the headset's handheld controller. Resting the
// thumb on the touchpad walks straight ahead where the player looks (running
// once run mode is on); lifting it, or clicking, stops. A click at the pad's
// left or right edge snaps the view by the snap angle (45 degrees unless the
// comfort options say otherwise), at the lower middle turns it around, at the
// upper middle toggles run mode for the next start. Every snap hides behind a
// very fast close and open of the eyes. Enabled by the headset's control set-up.
// With the comfort vignette on, the view's edges darken while walking or turning.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nw {

class Player;
class RBCharacterController;

// What a click at a point of the touchpad does (the pad's zones, tested in this order).
enum class PadZone { None, Left, Right, Up, Down };
PadZone PadZoneAt(Vec2 position);

class OculusMovement : public Component {
public:
    Vec3 moveDirection;  // (0, 1, 0) forwards, zero for none
    Ref<RBCharacterController> _RBCC;
    bool active = true;
    Ref<Player> _Player;
    bool _isRunning = false;
    RoutineHandle _TurnLeftRoutine, _TurnRightRoutine, _TurnBackwardRoutine;
    bool wait = false;
    bool _isMoving = false;
    RoutineHandle StopMovingRoutine, WaitStopDirRoutine, StartMovingRoutine;
    bool _newPress = true;
    float snapAngle = 45;  // degrees of a left or right snap (comfort option)
    bool comfortVignette = false;  // narrow the view while walking and turning (comfort option)
    float vignette = 0;            // 0 open .. 1 narrowed, eased in real time

    static constexpr float kZoneEdge = 0.55f;  // |x| past this clicks a side zone

    void Start() override;
    void Update() override;

    void TurnLeft();
    void TurnRight();
    void TurnBackwards();
    void StopMoving();

    Routine StartMoving();
    Routine WaitStopMoving();
    Routine WaitStopDir();
    Routine Turn(float degrees);

private:
    void UpdateVignette();
    void Restart(RoutineHandle& handle, Routine routine);
    void Stop(RoutineHandle& handle);
    bool connected_ = true;
};

}  // namespace nw
