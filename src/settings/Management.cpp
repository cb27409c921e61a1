/*
 * Finds the player, the stage director and the settings object in Awake, then starts the scene in
 * one of two ways. Without a settings object, Start sets up the developer scheme and runs the
 * opening stage. With one, InitializeGame applies the chosen scheme, restores a save if asked, and
 * then hands the stage number to the director. Save and Load share the slot number held by the
 * settings object, and both do nothing in developer play or in a scene that is not loadable.
 */
#include "settings/Management.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/services/Application.h"
#include "platform/storage/SaveStorage.h"
#include "platform/vr/VRRuntime.h"
#include "settings/ControlScheme.h"
#include "settings/GameParts.h"
#include "settings/SaveRecords.h"
#include "settings/SaveSlots.h"
#include "settings/Settings.h"
#include "settings/Tags.h"

namespace nw {
namespace {
AmmoStore* PlayerGun(SceneObject* player) { return player ? player->GetComponentInChildren<AmmoStore>(true) : nullptr; }

// The first component of the object implementing I, or null.
template <class I>
Component* FirstAs(SceneObject* object) {
    return object ? dynamic_cast<Component*>(object->GetComponent<I>()) : nullptr;
}

template <class I>
I* As(const Ref<Component>& ref) {
    return dynamic_cast<I*>(ref.Get());
}
}  // namespace

void Management::Awake() {
    World& world = GetWorld();
    world.GetTime().timeScale = 1.0f;
    _GoPlayer = world.FindWithTag(tags::Playr);
    _Player = FirstAs<PlayerBody>(_GoPlayer.Get());
    _Objects = world.FindWithTag(tags::Objects);
    _Stages = FirstAs<StageDirector>(Object());
    _Settings = world.FindWithTag<Settings>(tags::Settings);
    Log(Application::PersistentDataPath().string());
}

void Management::Start() {
    if (!_Settings) {
        Log("DevMode");
        _DevMode = true;
        if (PlayerBody* p = As<PlayerBody>(_Player)) p->SetUpControls(ControlScheme::Developer);
        if (StageDirector* s = As<StageDirector>(_Stages)) s->NextStage(Stage);
        return;
    }
    InitializeGame();
    _DevMode = false;
}

void Management::InitializeGame() {
    Settings* settings = _Settings.Get();
    if (!settings) return;
    const SchemeSetup setup = ChooseScheme(settings->OculusVR, settings->useVR, settings->useController, settings->useVRTouch);
    // The routine spans several frames and is not waited for, so the control set-up, the load and
    // the opening stage go on before it ends.
    StartRoutine(LoadDevice(setup.device, setup.display));
    if (PlayerBody* p = As<PlayerBody>(_Player); p && setup.hasPlayerSetup) p->SetUpControls(setup.scheme);
    // Load comes before NextStage so that the opening stage starts with the restored health and
    // rounds. The request is cleared even when Load returns early, so one request leads to one
    // attempt.
    if (settings->loadNextStage && loadableStage) {
        Load();
        settings->loadNextStage = false;
    }
    if (StageDirector* s = As<StageDirector>(_Stages)) s->NextStage(Stage);
}

// The name is taken by value because the coroutine outlives the call that started it: a reference
// to the caller's local set-up would dangle after the first wait.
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
    // Parts that are not found keep the record's default values; a missing head or gun does not
    // stop the save.
    SaveTypePlayer player;
    if (SceneObject* p = _GoPlayer.Get()) {
        player._PlayerPosition = p->transform.Position();
        if (SceneObject* body = p->FindChild("Body")) player._BodyRotation = body->transform.EulerAngles();
        if (SceneObject* head = p->Find("Body/UpperBody/Head")) player._HeadRotation = head->transform.EulerAngles();
        if (AmmoStore* gun = PlayerGun(p)) player.Ammunition = gun->GetAmmo();
    }
    if (const PlayerBody* p = As<PlayerBody>(_Player)) player.HP = p->Health();
    SaveTypeGame game;
    game._Scene = GetWorld().ActiveSceneName();
    game._Stage = Stage;
    // Read once so that date and time belong to the same moment; two readings around midnight
    // could pair the old date with the new time.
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
    // Both records are read before anything is changed, so an unreadable one leaves health and
    // rounds as they were.
    const auto player = SaveStorage::Load<SaveTypePlayer>(SlotId(slot, "/Player"));
    if (!player) return;
    if (PlayerBody* p = As<PlayerBody>(_Player)) p->SetHealth(player->HP);
    if (AmmoStore* gun = PlayerGun(_GoPlayer.Get())) gun->SetAmmo(player->Ammunition);
    Log("Loaded!");
}

// From the default Stage of -1 the first call asks for 0, which does nothing by the StageDirector
// contract; the second asks for 1.
void Management::GoToNextStage() { GoToStage(Stage + 1); }

void Management::GoToStage(int nextStage) {
    // Stored before the director runs, so a Save made while the new stage starts records the new
    // number.
    Stage = nextStage;
    if (StageDirector* s = As<StageDirector>(_Stages)) s->NextStage(Stage);
}

void Management::OnApplicationPause(bool paused) {
    if (paused && loadableStage) Log("Paused");
}

NW_COMPONENT(Management) {
    NW_FIELDS(type, Stage);
    NW_FIELDS(type, loadableStage);
    NW_PROPERTIES(type, _DevMode);  // run-time state: read-only
    NW_OPS(type, Save);
    NW_OPS(type, Load);
    NW_OPS(type, InitializeGame);
    NW_OPS(type, GoToNextStage);
    NW_OPS(type, GoToStage);
}

}  // namespace nw
