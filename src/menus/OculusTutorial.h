#pragma once
// The controls tutorial of the headset menu, on the object "TutorialDialogues"
// whose fourteen children are its panels: 1 to 7 teach walking, run mode, the
// two snap turns, turning around, acting on the tutorial object and the Back
// button; 8 to 14 confirm them (n + 7 confirms n). One panel shows at a time;
// each task waits for its input, plays the task-done sound, shows its
// confirmation, closes the eyes and puts the player back at the start. After
// the seventh the headset menu loads the first level.
//
// TutorialLerp keeps the panel holder on the player and swings it after the
// view with a lag.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"

namespace nw {

class AudioSource;
class Player;

class OculusTutorial : public Component {
public:
    Ref<Player> _Playr;
    Vec3 _InitialPlayrPos;
    std::vector<Ref<SceneObject>> _tuts;
    int ClicksLeft = 0, ClicksRight = 0, ClicksUp = 0, ClicksDown = 0, ClicksTrigger = 0, ClicksBack = 0;
    float touchTime = 0;  // seconds the touchpad has been touched
    bool debug = false;   // keys stand in for the controller
    int _activeDialogue = 0;
    bool InteractionDone = false;
    Ref<SceneObject> TutorialObject;
    bool _newPress = true;
    Ref<AudioSource> _audSrc;
    SoundRef _TaskDoneSnd;
    int task = 0;  // the task shown (1..7); 0 before the tutorial, 8 once it has finished

    static constexpr int kTasks = 7;

    void Start() override;
    void Update() override;
    std::string CheckLoadedScene(const std::vector<SceneObject*>& sceneRoots) const override;

    void StartTutorial();
    void ClickUp() { ++ClicksUp; }
    void ClickLeft() { ++ClicksLeft; }
    void ClickRight() { ++ClicksRight; }
    void ClickDown() { ++ClicksDown; }
    void ClickTrigger() { ++ClicksTrigger; }
    void ClickBack() { ++ClicksBack; }
    void TriggerInteractionDone() { InteractionDone = true; }
    void ResetPlayr();
    void EnableTutDialogue(int number);
    void DisableDialogue();

    Routine Tutorial();

private:
    Routine TaskDone();
    Routine EyesClosed();
    void NextTask();
    bool started_ = false;
};

class TutorialLerp : public Component {
public:
    Ref<SceneObject> _CamTransform;
    Ref<Player> _Playr;

    void Start() override;
    void Update() override;
};

}  // namespace nw
