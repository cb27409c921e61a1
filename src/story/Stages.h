#pragma once
// The stage director: starts the stage script "Stage" + number and offers the
// timed operations the scripts are built from (named audio, master volume
// fades, player placement, leaving the scene, the death sequence). The scripts
// themselves live in story/stages/, one file per level scene (StageScript.h).
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "settings/GameParts.h"

namespace nw {

class Management;
class Player;
class Settings;
class AdService;
class TouchMenu;

class Stages : public Component, public StageDirector {
public:
    Ref<Management> _Management;
    Ref<SceneObject> _GoPlayer;
    Ref<Player> _Player;
    int _Difficulty = 0;
    Ref<Settings> _Settings;
    bool _VRMode = false;
    Ref<AdService> _AdService;
    Ref<TouchMenu> _TouchMenu;

    void Awake() override;
    void Start() override;

    // Starts the stage script "Stage" + stage on the director; 0 or less does nothing.
    void NextStage(int stage) override;
    void PlayerDied() override { StartRoutine(Death()); }

    Routine Startup();
    Routine StartAudio(std::string name, float _Time);
    Routine StopAudio(std::string name, float _Time);
    Routine FadeAudio(Ref<AudioSource> volSource, float myValue, float myTime);
    Routine FadeAudioListener(bool enable, float myTime);
    Routine SetPosition(Vec3 newPosition);
    Routine Death();
    Routine LoadLevel(std::string _Name);
    // The analytics service's named event, with no parameters.
    void SendEvent(const std::string& eventName);

    // The steps stage scripts are written in. The timed ones run alongside the
    // script, which waits for nothing unless it waits itself.
    void Save();                                           // the game manager saves
    void StartSound(std::string name, float overSeconds);  // StartAudio
    void StopSound(std::string name, float overSeconds);   // StopAudio
    void PlacePlayer(Vec3 position);                       // SetPosition: also opens the eyes
    void GoToLevel(std::string sceneName);                 // LoadLevel
    void GoToNextStage();                                  // the game manager's next stage
    Player* ThePlayer() const;                             // may be empty

private:
    AudioSource* FindEmitter(const std::string& name);
};

}  // namespace nw
