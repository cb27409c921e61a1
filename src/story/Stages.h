#pragma once
// The stage director: starts the stage script "Stage" + number and offers the
// timed operations the scripts are built from (named audio, master volume
// fades, player placement, leaving the scene, the death sequence).
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"

namespace nw {

class Management;
class Player;
class Settings;
class AdService;
class TouchMenu;

class Stages : public Component {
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

    // Starts the routine "Stage" + stage; 0 or less does nothing.
    void NextStage(int stage);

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

    // The story: one routine per stage number.
    Routine Stage1();

private:
    AudioSource* FindEmitter(const std::string& name);
};

}  // namespace nw
