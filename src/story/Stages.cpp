/*
 * Directs the story's stages and the timed steps they are made of. Awake and Start collect
 * references to the settings, the player and the touch menu, and later steps test each for empty
 * before using it. NextStage builds a name and looks it up among the operations of the Stages
 * type, where StageRegistrar has put the scripts, each wrapped by RunStage. Audio steps find their
 * source by object name and leave the volume changes to the fade routines, which tween::Stepped
 * drives.
 */
#include "story/Stages.h"

#include <utility>

#include "ads/AdService.h"
#include "equipment/Gun.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"
#include "platform/core/World.h"
#include "platform/services/Analytics.h"
#include "player/Player.h"
#include "settings/Management.h"
#include "settings/Settings.h"
#include "settings/Tags.h"
#include "story/StageScript.h"
#include "menus/TouchMenu.h"

namespace nw {

void Stages::Awake() {
    _Management = Object()->GetComponent<Management>();
    if (SceneObject* s = GetWorld().FindWithTag(tags::Settings)) {
        if (auto* settings = s->GetComponent<Settings>()) {
            _Settings = settings;
            _Difficulty = settings->difficulty;
            _VRMode = settings->useVR;
        }
        _AdService = s->GetComponent<AdService>();
    } else {
        // Difficulty 0 lies outside the settings' 1 to 3 and marks that no settings object was
        // found.
        _Difficulty = 0;
    }
}

void Stages::Start() {
    _GoPlayer = GetWorld().FindWithTag(tags::Playr);
    if (SceneObject* p = _GoPlayer.Get()) {
        _Player = p->GetComponent<Player>();
        _TouchMenu = p->GetComponentInChildren<TouchMenu>(true);
    }
    StartRoutine(Startup());
}

void Stages::NextStage(int stage) {
    if (stage <= 0) return;
    const std::string name = "Stage" + std::to_string(stage);
    // Stage 4 looks for "Stage4". A number without a script starts nothing, yet the line below is
    // logged all the same.
    if (const OpInfo* op = Type().FindOp(name); op && op->isRoutine) StartRoutine(op->routine(*this, {}));
    Log("Go To Stage " + std::to_string(stage));
}

Routine Stages::Startup() {
    // Silences the scene at once, so the fade after the 0.2 second wait starts from 0.
    AudioListener::SetMasterVolume(0.0f);
    co_await Wait(0.2);
    StartRoutine(FadeAudioListener(true, 0.5f));
    co_await NextFrame();
}

AudioSource* Stages::FindEmitter(const std::string& name) {
    SceneObject* o = GetWorld().Find(name);
    if (!o) {
        Log("Cant find audio object " + name);
        return nullptr;
    }
    auto* source = o->GetComponent<AudioSource>();
    if (!source) Log("Audio object " + name + " has no audio source");
    return source;
}

Routine Stages::StartAudio(std::string name, float _Time) {
    AudioSource* source = FindEmitter(name);
    // A source that is already playing is left alone, so asking twice neither restarts the music
    // nor dips its volume.
    if (!source || source->IsPlaying()) co_return;
    source->Stop();
    // The source's own volume is the fade's target: one set to 0.8 is put to 0, started, and
    // raised towards 0.8 over _Time seconds.
    const float v = source->Volume();
    source->SetVolume(0);
    source->Play();
    if (_Time > 0) StartRoutine(FadeAudio(source, v, _Time));
    else source->SetVolume(v);
    co_await NextFrame();
}

Routine Stages::StopAudio(std::string name, float _Time) {
    AudioSource* found = FindEmitter(name);
    if (!found) co_return;
    Ref<AudioSource> source = found;
    const float v = found->Volume();
    if (_Time > 0) {
        StartRoutine(FadeAudio(source, 0, _Time));
        co_await Wait(2.0);  // whatever the fade's time: the fade may run on past the stop
    }
    // Fetched again because the emitter may have gone during the wait. The volume is put back
    // since StartAudio takes the current one as its target; left at 0, the next start would stay
    // silent.
    if (AudioSource* s = source.Get()) {
        s->Stop();
        s->SetVolume(v);
    }
    co_await NextFrame();
}

Routine Stages::FadeAudio(Ref<AudioSource> volSource, float myValue, float myTime) {
    AudioSource* s = volSource.Get();
    if (!s) return {};
    const float start = s->Volume();
    // Linear, stepped once per frame; it ends as soon as t reaches 1, short of the exact target.
    return tween::Stepped(myTime, [volSource, start, myValue](float t) {
        AudioSource* src = volSource.Get();
        if (!src) return false;
        src->SetVolume(mathf::Lerp(start, myValue, t));
        return true;
    });
}

Routine Stages::FadeAudioListener(bool enable, float myTime) {
    // Starts from the present master volume, not from full, so a fade begun halfway through
    // another does not jump.
    const float start = AudioListener::MasterVolume();
    const float target = enable ? 1.0f : 0.0f;
    return tween::Stepped(myTime, [start, target](float t) {
        AudioListener::SetMasterVolume(mathf::Lerp(start, target, t));
        return true;
    });
}

Routine Stages::SetPosition(Vec3 newPosition) {
    // The player is moved before the eyes open, so the jump itself is not seen.
    if (SceneObject* p = _GoPlayer.Get()) p->transform.SetPosition(newPosition);
    if (Player* player = _Player.Get()) player->OpenEyes();
    co_await Wait(1.0);
    co_await NextFrame();
}

Routine Stages::Death() {
    Log("Stages.Death: the player died; the level is lost");
    co_await Wait(1.0);
    // Sound and fade start together one second after the death and run side by side; the scene or
    // menu follows a second later.
    StartRoutine(StartAudio("Losing", 0));
    StartRoutine(FadeAudioListener(false, 1));
    co_await Wait(1.0);
    Settings* settings = _Settings.Get();
    // Missing settings are treated like VR: both load the death scene, and only a known non-VR
    // game uses the touch menu.
    if (!settings || settings->useVR) {
        GetWorld().LoadScene("Level_End_Death");
    } else if (TouchMenu* menu = _TouchMenu.Get()) {
        menu->LoadDeathMenu();
    } else {
        Log("Stages.Death: no TouchMenu under the player");
    }
}

// _Name is held by value because it is needed after the wait, when a caller's string could be
// gone.
Routine Stages::LoadLevel(std::string _Name) {
    if (Player* player = _Player.Get()) player->CloseEyes();
    StartRoutine(FadeAudioListener(false, 1));
    co_await Wait(1.0);
    // The ammunition has to be stored before the scene loads: the settings object outlives the
    // change, the gun's scene does not. Without a gun, 0 is carried over.
    if (Settings* settings = _Settings.Get()) {
        SceneObject* p = _GoPlayer.Get();
        Gun* gun = p ? p->GetComponentInChildren<Gun>(true) : nullptr;
        settings->_Ammunition = gun ? gun->GetAmmo() : 0;
    }
    GetWorld().LoadScene(_Name);
}

void Stages::SendEvent(const std::string& eventName) { Analytics::CustomEvent(eventName); }

void Stages::Save() {
    if (Management* m = _Management.Get()) m->Save();
}
void Stages::StartSound(std::string name, float overSeconds) { StartRoutine(StartAudio(std::move(name), overSeconds)); }
void Stages::StopSound(std::string name, float overSeconds) { StartRoutine(StopAudio(std::move(name), overSeconds)); }
void Stages::PlacePlayer(Vec3 position) { StartRoutine(SetPosition(position)); }
void Stages::GoToLevel(std::string sceneName) { StartRoutine(LoadLevel(std::move(sceneName))); }
Player* Stages::ThePlayer() const { return _Player.Get(); }
void Stages::GoToNextStage() {
    if (Management* m = _Management.Get()) m->GoToNextStage();
}

namespace {

Routine RunStage(Stages& director, StageScript script) {
    co_await script(director);
    co_await NextFrame();  // every stage ends one frame after its last step
}

}  // namespace

StageRegistrar::StageRegistrar(int number, StageScript script) {
    // Runs while the program starts, possibly before the director's own registration:
    // both land on the one type entry of Stages.
    TypeInfo& director = TypeRegistry::Add("Stages", typeid(Stages));
    OpInfo op;
    op.name = "Stage" + std::to_string(number);
    // The first script under a number stays; a later one is logged and dropped, so FindOp has one
    // answer per name.
    if (director.FindOp(op.name)) {
        Log("Stage script registered twice: " + op.name);
        return;
    }
    op.isRoutine = true;
    // Only the function pointer is captured, and the director arrives with each call. The cast
    // holds because the operation is added to the Stages type alone.
    op.routine = [script](Component& c, const Value&) { return RunStage(static_cast<Stages&>(c), script); };
    director.ops.push_back(std::move(op));
}

NW_COMPONENT(Stages) {
    NW_FIELDS(type, _Difficulty);
    NW_FIELDS(type, _VRMode);
    NW_OPS(type, NextStage);
    NW_OPS(type, Startup);
    NW_OPS(type, Death);
    NW_OPS(type, LoadLevel);
}

}  // namespace nw
