/*
 * Holds the player's choices in one object that survives scene changes, and stores graphics and
 * difficulty from it. Awake settles which instance stays, sets up the storage and then reads the
 * record; pausing and quitting write it back. The Step functions move the two stored values within
 * 1 to 3, and the label functions turn them into text.
 */
#include "settings/Settings.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/services/Application.h"
#include "platform/storage/SaveStorage.h"
#include "platform/vr/VRRuntime.h"
#include "settings/SaveRecords.h"
#include "settings/Tags.h"

namespace nw {

void Settings::ConfigureStorage() {
    // Starts from the current defaults so that members not named here keep their values.
    SaveDefaults defaults = SaveStorage::Defaults();
    defaults.format = SaveFormat::Binary;
    defaults.encrypt = true;
    defaults.password = SaveStorage::BuildPassword();
    SaveStorage::SetDefaults(defaults);
}

void Settings::Awake() {
    Object()->MarkPersistent();
    // The menu scene brings a new settings object every time it loads; the first one stays.
    if (Settings* first = instance_.Get(); first && first != this) GetWorld().Destroy(Object());
    else instance_ = this;
    if (OculusVR) useVR = true;
    // Must come before LoadSettings, so that the record is read with these storage defaults in
    // force.
    ConfigureStorage();
    LoadSettings();
    Log("Path : " + Application::PersistentDataPath().string());
}

void Settings::Update() {
    // The phone's back key quits from the menus; in play (a scene with a game
    // manager) it is the pause menus' key.
    World& world = GetWorld();
    if (!OculusVR && world.GetInput().GetKeyDown(KeyCode::Escape) && !world.FindWithTag(tags::Management))
        Application::Quit();
}

void Settings::OnApplicationQuit() {
    // A development run leaves the stored record alone when it quits.
    if (!Application::IsDevelopmentRun()) SaveSettings();
}

void Settings::OnApplicationPause(bool paused) {
    // A phone may end a paused app without a quit call, so the choices are stored now.
    if (paused) SaveSettings();
}

void Settings::LoadSettings() {
    // With no record, or one that cannot be read, graphics and difficulty stay as they are.
    if (!SaveStorage::Exists("Settings")) return;
    if (auto record = SaveStorage::Load<SaveTypeSettings>("Settings")) {
        graphics = record->_Graphics;
        difficulty = record->_Difficulty;
    }
}

void Settings::SaveSettings() {
    // Only these two values are stored; the control flags, bindings, slot and carried ammunition
    // last no longer than the object.
    SaveTypeSettings record;
    record._Graphics = graphics;
    record._Difficulty = difficulty;
    SaveStorage::Save("Settings", record);
}

Routine Settings::LoadDevice(std::string newDevice, bool enabled) {
    VRRuntime* vr = VRRuntime::Of(GetWorld());
    // Loads without asking which device is current, where Management::LoadDevice skips a repeat.
    if (vr) vr->LoadDeviceByName(newDevice);
    co_await NextFrame();
    if (vr) vr->SetDisplayEnabled(enabled);
    Log("Loaded " + newDevice);
    co_await NextFrame();
}

const char* DifficultyLabel(int difficulty) {
    switch (difficulty) {
        case 1: return "easy";
        case 2: return "medium";
        case 3: return "hard";
        default: return "";
    }
}

namespace {
void StepWithin1To3(int& value, int direction) {
    // Only the sign of direction counts, and the ends do not wrap: 3 with direction 1 stays 3, and
    // 2 with direction -5 becomes 1.
    if (direction < 0 && value > 1) --value;
    if (direction > 0 && value < 3) ++value;
}
}  // namespace

void StepGraphics(Settings* settings, int direction) {
    if (settings) StepWithin1To3(settings->graphics, direction);
}

void StepDifficulty(Settings* settings, int direction) {
    if (settings) StepWithin1To3(settings->difficulty, direction);
}

const char* GraphicsLabel(int graphics) {
    switch (graphics) {
        case 1: return "low";
        case 2: return "mid";
        case 3: return "high";
        default: return "";
    }
}

NW_COMPONENT(Settings) {
    NW_FIELDS(type, OculusVR);
    NW_FIELDS(type, useVR);
    NW_FIELDS(type, useController);
    NW_FIELDS(type, useVRTouch);
    NW_FIELDS(type, xAxis);
    NW_FIELDS(type, yAxis);
    NW_FIELDS(type, xAxisInv);
    NW_FIELDS(type, yAxisInv);
    NW_FIELDS(type, btnFire1);
    NW_FIELDS(type, btnFire2);
    NW_FIELDS(type, btnUp);
    NW_FIELDS(type, btnDown);
    NW_FIELDS(type, btnLeft);
    NW_FIELDS(type, btnRight);
    NW_FIELDS(type, loadNextStage);
    NW_FIELDS(type, difficulty);
    NW_FIELDS(type, graphics);
    NW_FIELDS(type, _SavegameSlot);
    NW_FIELDS(type, _Ammunition);
    NW_OPS(type, LoadSettings);
    NW_OPS(type, SaveSettings);
}

}  // namespace nw
