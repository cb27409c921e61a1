/*
 * Runs the controls lesson as one long coroutine over counters that Update keeps filling from the
 * touchpad, the buttons and, in debug, the keyboard. Tutorial notes a counter's value, waits for
 * it to grow, shows the confirmation, shuts the eyes and lets NextTask change panel and position
 * in the dark. Start has to come before StartTutorial, since it collects the panels and the
 * position the player is put back to. The lesson ends by handing control to the headset menu.
 * TutorialLerp works apart from this and only places and turns its own object.
 */
#include "menus/OculusTutorial.h"

#include "input/OculusMovement.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/CameraComponent.h"
#include "platform/vr/VRRuntime.h"
#include "player/Player.h"
#include "player/PlayerView.h"
#include "settings/Tags.h"
#include "menus/OculusMainMenu.h"

namespace nw {
namespace {

constexpr double kAfterTaskDone = 1.5;  // seconds the confirmation shows before the eyes close
constexpr double kEyesClosed = 0.7;     // seconds between tasks with the eyes shut
constexpr double kTurnSettles = 0.05;   // a snap's blink runs first
constexpr float kWalkSeconds = 2.0f;    // touching the pad this long is task 1
// Two panels per task, 2 * 7 = 14: task n sits at index n - 1 of _tuts and its confirmation at
// index n + 6.
constexpr int kPanels = 2 * OculusTutorial::kTasks;

void SetShown(const Ref<SceneObject>& o, bool shown) {
    if (SceneObject* s = o.Get()) s->SetActive(shown);
}

}  // namespace

void OculusTutorial::Start() {
    _audSrc = Object()->GetComponent<AudioSource>();
    _Playr = GetWorld().FindWithTag<Player>(tags::Playr);
    // Taken once, before any walking; each ResetPlayr returns to this spot.
    if (Player* p = _Playr.Get()) _InitialPlayrPos = p->GetTransform().Position();
    else Log("OculusTutorial: no player (tag Playr); the tutorial cannot put the player back");
    _tuts.clear();
    // The order of the children decides the panel numbers, so moving one in the scene changes
    // which task it belongs to.
    for (SceneObject* child : Object()->Children()) {
        _tuts.emplace_back(child);
        child->SetActive(false);
    }
    if (_tuts.size() < static_cast<std::size_t>(kPanels))
        Log("OculusTutorial: " + std::to_string(_tuts.size()) + " panels below TutorialDialogues, " +
            std::to_string(kPanels) + " expected; the missing ones stay blank");
    SetShown(TutorialObject, false);
}

std::string OculusTutorial::CheckLoadedScene(const std::vector<SceneObject*>&) const {
    // Task 6 waits for the tutorial object: without one the player would wait for ever.
    if (!TutorialObject) return "TutorialObject is not set: task 6 (acting on it) could never be completed";
    return {};
}

// Counts input whether or not a tutorial runs. The counters are not reset between tasks, which is
// why Tutorial compares against a value it noted itself.
void OculusTutorial::Update() {
    World& world = GetWorld();
    const Input& in = world.GetInput();
    VRRuntime* vr = VRRuntime::Of(world);
    // Stands in for the controller when there is no VR runtime, so the code below needs no null
    // checks. It must outlive pad, which may refer to it.
    const VRControllerState none;
    const VRControllerState& pad = vr ? vr->Controller() : none;
    bool touched = pad.touchpadTouched;
    const bool clicked = pad.touchpadPressed;
    if (debug) {
        if (in.GetKeyDown(KeyCode::W)) ++ClicksUp;
        if (in.GetKeyDown(KeyCode::A)) ++ClicksLeft;
        if (in.GetKeyDown(KeyCode::D)) ++ClicksRight;
        if (in.GetKeyDown(KeyCode::S)) ++ClicksDown;
        if (in.GetKeyDown(KeyCode::E)) ++ClicksTrigger;
        if (in.GetKeyDown(KeyCode::Q)) ++ClicksBack;
        if (in.GetKey(KeyCode::W)) touched = true;
    }
    // One press counts once, in the zone where it began. While the pad stays pressed _newPress is
    // false, so sliding into another zone adds nothing; a press that began in no zone is used up
    // as well until the pad is released.
    if (clicked && _newPress) {
        switch (PadZoneAt(pad.touchpadPosition)) {
            case PadZone::Left: ++ClicksLeft; break;
            case PadZone::Right: ++ClicksRight; break;
            case PadZone::Up: ++ClicksUp; break;
            case PadZone::Down: ++ClicksDown; break;
            case PadZone::None: break;
        }
    }
    if (pad.backDown) ++ClicksBack;
    if (pad.triggerDown) ++ClicksTrigger;
    // Adds up over separate touches: two touches of one second each are enough for the walking
    // task.
    if (touched) touchTime += world.GetTime().deltaTime;
    _newPress = !clicked;
}

void OculusTutorial::StartTutorial() {
    // Nothing here clears started_ again, so a call after the lesson has ended is ignored too.
    if (started_) return;  // one tutorial at a time
    started_ = true;
    StartRoutine(Tutorial());
}

void OculusTutorial::ResetPlayr() {
    if (Player* p = _Playr.Get()) p->SetNewPosition(_InitialPlayrPos, false);
}

// Takes panel numbers from 1. The index is stored even when that panel is missing, so
// DisableDialogue checks the range again. It does not hide the panel shown before; callers do that
// first.
void OculusTutorial::EnableTutDialogue(int number) {
    _activeDialogue = number - 1;
    if (number >= 1 && static_cast<std::size_t>(number) <= _tuts.size()) SetShown(_tuts[static_cast<std::size_t>(number - 1)], true);
}

void OculusTutorial::DisableDialogue() {
    if (_activeDialogue >= 0 && static_cast<std::size_t>(_activeDialogue) < _tuts.size())
        SetShown(_tuts[static_cast<std::size_t>(_activeDialogue)], false);
}

// Swaps the task's panel for its confirmation, for example task 3 for panel 3 + 7 = 10. Hiding
// comes first because EnableTutDialogue overwrites the index that DisableDialogue relies on. The
// task number stays as it is until NextTask.
Routine OculusTutorial::TaskDone() {
    if (AudioSource* a = _audSrc.Get(); a && !_TaskDoneSnd.Empty()) a->PlayOneShot(_TaskDoneSnd.name);
    DisableDialogue();
    EnableTutDialogue(task + kTasks);
    co_return;
}

// Leaves the eyes shut: the caller changes panel and position first and then opens them.
Routine OculusTutorial::EyesClosed() {
    if (Player* p = _Playr.Get()) p->CloseEyesFast();
    co_await Wait(kEyesClosed);
}

// Expects shut eyes. The task number has to rise before EnableTutDialogue reads it, and the eyes
// open last so the jump back to the start is not seen.
void OculusTutorial::NextTask() {
    DisableDialogue();
    ++task;
    ResetPlayr();
    EnableTutDialogue(task);
    if (Player* p = _Playr.Get()) p->OpenEyes();
}

Routine OculusTutorial::Tutorial() {
    if (Player* p = _Playr.Get()) p->CloseEyes();
    co_await Wait(1.0);
    if (Player* p = _Playr.Get()) p->EnableControls();
    task = 1;
    ResetPlayr();
    EnableTutDialogue(1);
    if (Player* p = _Playr.Get()) p->OpenEyes();

    // 1: walking, two seconds of the thumb on the pad.
    const float touchedFrom = touchTime;
    co_await WaitUntil{[&] { return touchTime - touchedFrom >= kWalkSeconds; }};
    co_await TaskDone();
    co_await Wait(kAfterTaskDone);
    co_await EyesClosed();
    NextTask();

    // 2 to 5: a click in one zone each; the snap turns get their blink first.
    struct Click {
        int* counter;
        bool turns;
        double confirm;
    };
    // The order must match panels 2 to 5: up is run mode, left and right are the snap turns, down
    // is turning around.
    const Click clicks[] = {{&ClicksUp, false, kAfterTaskDone}, {&ClicksLeft, true, 2.0}, {&ClicksRight, true, 2.0},
                            {&ClicksDown, true, 2.5}};
    for (const Click& c : clicks) {
        // Noted anew for each task, so clicks made during the previous confirmation do not count:
        // with three left clicks so far, the wait ends at the fourth.
        const int from = *c.counter;
        co_await WaitUntil{[&] { return *c.counter > from; }};
        if (c.turns) co_await Wait(kTurnSettles);
        co_await TaskDone();
        co_await Wait(c.confirm);
        co_await EyesClosed();
        // After the last click task the eyes stay shut, because task 6 also has to show the
        // tutorial object before they open.
        if (c.counter != &ClicksDown) NextTask();
    }

    // 6: acting on the tutorial object.
    DisableDialogue();
    task = 6;
    ResetPlayr();
    EnableTutDialogue(6);
    SetShown(TutorialObject, true);
    if (Player* p = _Playr.Get()) p->OpenEyes();
    // A flag that stays set, not a counter, so no earlier value is noted; the wait ends at once if
    // TriggerInteractionDone has already run.
    co_await WaitUntil{[&] { return InteractionDone; }};
    co_await TaskDone();
    co_await Wait(kAfterTaskDone);
    co_await EyesClosed();
    NextTask();

    // 7: the Back button.
    const int backFrom = ClicksBack;
    co_await WaitUntil{[&] { return ClicksBack > backFrom; }};
    co_await TaskDone();
    co_await Wait(2.0);
    co_await EyesClosed();

    DisableDialogue();
    // One past the last task marks the lesson as finished. The eyes are still shut here, and what
    // follows is up to the menu.
    task = kTasks + 1;
    SceneObject* menuObject = GetWorld().Find("OculusMenu");
    OculusMainMenu* menu = menuObject ? menuObject->GetComponent<OculusMainMenu>() : nullptr;
    if (!menu) {
        Log("OculusTutorial: no OculusMainMenu on \"OculusMenu\"; the tutorial ends here");
        co_return;
    }
    menu->TutorialFinished();
}

void TutorialLerp::Start() {
    _Playr = GetWorld().FindWithTag<Player>(tags::Playr);
    if (Player* p = _Playr.Get())
        if (Camera* cam = FindPlayerCamera(p->Object())) _CamTransform = cam->Object();
}

void TutorialLerp::Update() {
    Transform& t = GetTransform();
    if (const SceneObject* cam = _CamTransform.Get()) {
        const Vec3 own = t.EulerAngles();
        // Only the heading comes from the camera; the object keeps its own pitch and roll, so
        // looking up or down does not tilt the panels.
        const Quat target = Quat::Euler(own.x, cam->transform.EulerAngles().y, own.z);
        // Covers a share of the remaining turn per frame: at 0.02 s that is 2 * 0.02 = 4 %, fast
        // at first and slower near the target. Blending quaternions part by part shortens them,
        // hence the normalizing.
        t.SetRotation(Quat::Lerp(t.Rotation(), target, 2.0f * GetWorld().GetTime().deltaTime).Normalized());
    }
    if (const Player* p = _Playr.Get()) {
        const Vec3 at = p->GetTransform().Position();
        // The position follows without lag, but the height stays the object's own.
        t.SetPosition({at.x, t.Position().y, at.z});
    }
}

NW_COMPONENT(OculusTutorial) {
    NW_FIELDS(type, _InitialPlayrPos, ClicksLeft, ClicksRight, ClicksUp, ClicksDown, ClicksTrigger, ClicksBack);
    NW_FIELDS(type, touchTime);  // seconds
    NW_FIELDS(type, debug, _activeDialogue, InteractionDone, TutorialObject, _newPress, _TaskDoneSnd, task);
    NW_OPS(type, StartTutorial, ClickUp, ClickLeft, ClickRight, ClickDown, ClickTrigger, ClickBack,
           TriggerInteractionDone, ResetPlayr, EnableTutDialogue, DisableDialogue);
}

NW_COMPONENT(TutorialLerp) {}

}  // namespace nw
