#include "settings/Management.h"

#include "equipment/Gun.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/services/Application.h"
#include "platform/storage/SaveStorage.h"
#include "platform/vr/VRRuntime.h"
#include "player/Player.h"
#include "settings/ControlScheme.h"
#include "settings/SaveRecords.h"
#include "settings/SaveSlots.h"
#include "settings/Settings.h"
#include "settings/Tags.h"
#include "story/Stages.h"

namespace nw {
namespace {
Gun* PlayerGun(SceneObject* player) { return player ? player->GetComponentInChildren<Gun>(true) : nullptr; }
}  // namespace

void Management::Awake() {
    World& world = GetWorld();
    world.GetTime().timeScale = 1.0f;
    _GoPlayer = world.FindWithTag(tags::Playr);
    _Player = world.FindWithTag<Player>(tags::Playr);
    _Objects = world.FindWithTag(tags::Objects);
    _Stages = Object()->GetComponent<Stages>();
    _Settings = world.FindWithTag<Settings>(tags::Settings);
    Log(Application::PersistentDataPath().string());
}

void Management::Start() {
    if (!_Settings) {
        Log("DevMode");
        _DevMode = true;
        if (Player* p = _Player.Get()) p->InitControlsDeveloper();
        if (Stages* s = _Stages.Get()) s->NextStage(Stage);
        return;
    }
    InitializeGame();
    _DevMode = false;
}

void Management::InitializeGame() {
    Settings* settings = _Settings.Get();
    if (!settings) return;
    const SchemeSetup setup = ChooseScheme(settings->OculusVR, settings->useVR, settings->useController, settings->useVRTouch);
    StartRoutine(LoadDevice(setup.device, setup.display));
    if (Player* p = _Player.Get(); p && setup.hasPlayerSetup) {
        switch (setup.scheme) {
            case ControlScheme::OculusVR: p->InitControlsOculusVR(); break;
            case ControlScheme::Touchscreen: p->InitControlsTouchscreen(); break;
            case ControlScheme::VR: p->InitControlsVR(); break;
            case ControlScheme::VRTouch: p->InitControlsVRTouch(); break;
            case ControlScheme::VRGamepad: p->InitControlsVRGamepad(); break;
            case ControlScheme::Developer: p->InitControlsDeveloper(); break;
        }
    }
    if (settings->loadNextStage && loadableStage) {
        Load();
        settings->loadNextStage = false;
    }
    if (Stages* s = _Stages.Get()) s->NextStage(Stage);
}

Routine Management::LoadDevice(std::string newDevice, bool vr) {
    VRRuntime* runtime = VRRuntime::Of(GetWorld());
    if (runtime && runtime->LoadedDeviceName() != newDevice) {
        runtime->LoadDeviceByName(newDevice);
        co_await NextFrame();
        runtime->SetDisplayEnabled(vr);
        Log("Loaded " + newDevice);
        co_await NextFrame();
        co_await NextFrame();
    } else {
        co_await NextFrame();  // the same device: the display stays as it is
    }
}

void Management::Save() {
    if (!loadableStage || _DevMode) return;
    Settings* settings = _Settings.Get();
    if (!settings) return;
    const int slot = settings->_SavegameSlot;
    if (!IsSaveSlot(slot)) {
        Log("No save slot in use (" + std::to_string(slot) + "); nothing saved");
        return;
    }
    SaveTypePlayer player;
    if (SceneObject* p = _GoPlayer.Get()) {
        player._PlayerPosition = p->transform.Position();
        if (SceneObject* body = p->FindChild("Body")) player._BodyRotation = body->transform.EulerAngles();
        if (SceneObject* head = p->Find("Body/UpperBody/Head")) player._HeadRotation = head->transform.EulerAngles();
        if (Gun* gun = PlayerGun(p)) player.Ammunition = gun->GetAmmo();
    }
    if (Player* p = _Player.Get()) player.HP = p->HP;
    SaveTypeGame game;
    game._Scene = GetWorld().ActiveSceneName();
    game._Stage = Stage;
    const std::tm now = SaveClock::Now();
    game._Date = FormatSaveDate(now);
    game._Time = FormatSaveTime(now);
    // One commit for both: a crash never leaves the new level with the old health.
    SaveStorage::SaveGroup(SlotId(slot, ""), {GroupRecord("Player", player), GroupRecord("SaveGame", game)});
    // The records are written off the game thread; the line comes once both are on disk.
    SaveStorage::WhenWritten([](bool ok) { Log(ok ? "Saved!" : "Save failed: the last game is kept"); });
}

void Management::Load() {
    if (!loadableStage || _DevMode) return;
    Settings* settings = _Settings.Get();
    if (!settings) return;
    const int slot = settings->_SavegameSlot;
    if (!IsSaveSlot(slot)) return;  // played without a slot: nothing to restore
    const auto game = SaveStorage::Load<SaveTypeGame>(SlotId(slot, "/SaveGame"));
    if (!game) return;  // nothing restored: the opening stage runs as for a new game
    if (game->_Scene != GetWorld().ActiveSceneName()) {
        Log("Cant load Savegame, wrong scene. Savegame is Scene:" + game->_Scene);
        return;
    }
    const auto player = SaveStorage::Load<SaveTypePlayer>(SlotId(slot, "/Player"));
    if (!player) return;
    if (Player* p = _Player.Get()) p->HP = player->HP;
    if (Gun* gun = PlayerGun(_GoPlayer.Get())) gun->SetAmmo(player->Ammunition);
    Log("Loaded!");
}

void Management::GoToNextStage() { GoToStage(Stage + 1); }

void Management::GoToStage(int nextStage) {
    Stage = nextStage;
    if (Stages* s = _Stages.Get()) s->NextStage(Stage);
}

void Management::OnApplicationPause(bool paused) {
    if (paused && loadableStage) Log("Paused");
}

NW_COMPONENT(Management) {
    NW_FIELDS(type, Stage);
    NW_FIELDS(type, loadableStage);
    NW_FIELDS(type, _DevMode);
    NW_OPS(type, Save);
    NW_OPS(type, Load);
    NW_OPS(type, InitializeGame);
    NW_OPS(type, GoToNextStage);
    NW_OPS(type, GoToStage);
}

}  // namespace nw
