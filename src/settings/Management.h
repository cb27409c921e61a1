#pragma once
// The per-scene game manager: applies the control scheme chosen in the
// settings object, continues from a save when asked, owns the stage number and
// writes and reads the save slot.
#include "platform/core/Component.h"

namespace nw {

class PlayerBody;
class Settings;
class StageDirector;

class Management : public Component {
public:
    Ref<SceneObject> _GoPlayer;
    Ref<Component> _Player;  // the body (a PlayerBody) on the object tagged "Playr"
    int Stage = -1;  // the scene gives each level its opening stage
    Ref<Settings> _Settings;
    Ref<Component> _Stages;  // the stage director (a StageDirector) on this object
    Ref<SceneObject> _Objects;
    bool loadableStage = false;  // this scene takes part in saving and continuing
    bool _DevMode = false;       // no settings object: a developer started the scene directly

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    void InitializeGame();
    void Save();
    void Load();
    void GoToNextStage();
    void GoToStage(int nextStage);
    Routine LoadDevice(std::string newDevice, bool vr);
};

}  // namespace nw
