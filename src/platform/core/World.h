#pragma once
// The running engine: every scene object, the frame loop, game time, timed
// routines, input, the layer table, scene loading and the platform systems
// (physics, navigation, audio, rendering) that hook into the frame.
//
// One frame, in order:
//   input latched -> pending Starts -> fixed steps (FixedUpdate, then systems'
//   FixedStep, then routines waiting for the fixed step) as many times as game
//   time has advanced by 0.02 s -> Update -> systems' AfterUpdate -> routines
//   (game-time and real-time waits, next frame, conditions) -> LateUpdate ->
//   systems' AfterLateUpdate (audio, render) -> end-of-frame routines ->
//   destruction -> a requested scene load.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Input.h"
#include "platform/core/Layers.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace nw {

class World;

// A platform subsystem that takes part in the frame loop.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void FixedStep(World&) {}
    virtual void AfterUpdate(World&) {}
    virtual void AfterLateUpdate(World&) {}
    // A scene finished loading; settings is its "settings" section (may be null).
    virtual void SceneLoaded(World&, const nlohmann::json& /*settings*/) {}
};

using SystemFactory = std::unique_ptr<WorldSystem> (*)(World&);
// Platform folders register their systems at start-up; every World creates one of each.
struct SystemRegistrar {
    SystemRegistrar(const char* name, SystemFactory factory);
};

struct AsyncSceneLoad {
    std::string sceneName;
    bool isDone = false;
    float progress = 0;
    bool allowSceneActivation = true;  // false holds the load at 0.9 until set
    std::string error;                 // set when the scene could not be loaded
};

struct WorldOptions {
    std::string contentDir;  // empty: the built-in content folder
    bool headless = true;
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world whose frame is running (the last one created).
    static World* Current();

    const WorldOptions& Options() const { return options_; }
    const std::string& ContentDir() const { return contentDir_; }
    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    Input& GetInput() { return input_; }
    LayerTable& Layers() { return layers_; }
    RoutineScheduler& Routines() { return routines_; }

    // Runs one frame that lasted realSeconds of real time.
    void Step(float realSeconds);

    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // Takes effect at the end of the frame (with its subtree and components).
    void Destroy(SceneObject* object);
    void Destroy(Component* component);

    // Finding among active objects of the loaded scenes, in scene order. Find
    // also accepts a path "Root/Child/Grandchild".
    SceneObject* Find(std::string_view nameOrPath) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    // The T on the object FindWithTag finds; null when there is no such object or it has no T.
    template <class T>
    T* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // Root objects, in order (persistent ones included).
    std::vector<SceneObject*> Roots() const;
    const std::vector<Component*>& AllComponents() const { return components_; }
    std::size_t ObjectCount() const;

    // Scenes. LoadScene replaces the current scene at the end of this frame;
    // persistent objects stay. LoadSceneNow does it at once and reports errors.
    void LoadScene(std::string name);
    std::string LoadSceneNow(const std::string& name);  // "" on success
    // The same for a scene given as JSON (tests, tools); name becomes the active scene's name.
    std::string LoadSceneJson(const nlohmann::json& scene, const std::string& name);
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string name);
    const std::string& ActiveSceneName() const { return activeScene_; }
    int ActiveSceneId() const { return activeSceneId_; }
    // Where a scene's file lives.
    std::string ScenePath(std::string_view name) const;
    std::string PrefabPath(std::string_view name) const;

    // Looked up once per world and type: game code asks for its systems every frame.
    template <class T>
    T* GetSystem() const {
        const std::size_t slot = SystemSlot<T>();
        if (slot < systemCache_.size() && systemCache_[slot]) return static_cast<T*>(systemCache_[slot]);
        for (const auto& s : systems_) {
            if (auto* t = dynamic_cast<T*>(s.get())) {
                if (systemCache_.size() <= slot) systemCache_.resize(slot + 1, nullptr);
                systemCache_[slot] = t;
                return t;
            }
        }
        return nullptr;
    }

    // Runs Awake and OnEnable, in scene order, for freshly built objects.
    void AwakeObjects(const std::vector<SceneObject*>& roots);
    int NewSceneId() { return ++lastSceneId_; }
    void SetActiveScene(std::string name, int id) {
        activeScene_ = std::move(name);
        activeSceneId_ = id;
    }
    // Removes objects of a failed load at once, without any callbacks.
    void DiscardUnawakened(SceneObject* root, bool parentGoesToo = false);

private:
    static std::size_t NextSystemSlot();
    template <class T>
    static std::size_t SystemSlot() {
        static const std::size_t slot = NextSystemSlot();
        return slot;
    }

    friend class SceneObject;
    friend class Component;
    void Register(Component* component);
    void QueueStart(Component* component);
    void RunPendingStarts();
    void RunFixedSteps();
    void ProcessDestroyed();
    void DestroyNow(SceneObject* object, bool parentGoesToo = false);
    void DestroyComponentNow(Component* component);
    void Compact();
    void ProcessSceneRequests();
    std::string FinishSceneLoad(SceneLoader::Result& built, const std::string& name);

    WorldOptions options_;
    std::string contentDir_;
    Time time_;
    double fixedAccumulator_ = 0;
    Input input_;
    LayerTable layers_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    mutable std::vector<void*> systemCache_;  // by SystemSlot; only systems found

    std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order; null once destroyed
    // The objects of each tag asked for, in creation order, gathered again after
    // any object came, went or changed its tag: game code looks its objects up by
    // tag every frame.
    struct TagList {
        std::uint64_t builtFor = ~0ULL;
        std::vector<SceneObject*> objects;
    };
    const std::vector<SceneObject*>& Tagged(std::string_view tag) const;
    mutable std::map<std::string, TagList, std::less<>> tagLists_;
    std::uint64_t tagsVersion_ = 0;
    std::vector<Component*> components_;                 // creation order; null once destroyed
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<SceneObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    bool needsCompaction_ = false;

    std::string activeScene_;
    int activeSceneId_ = 0;
    int lastSceneId_ = 0;
    std::optional<std::string> requestedScene_;
    std::vector<std::shared_ptr<AsyncSceneLoad>> asyncLoads_;
    World* previousCurrent_ = nullptr;
};

template <class T>
T* World::FindWithTag(std::string_view tag) const {
    SceneObject* object = FindWithTag(tag);
    return object ? object->GetComponent<T>() : nullptr;
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (const auto& o : objects_)
        if (o && (includeInactive || o->ActiveInHierarchy()))
            if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& o : objects_)
        if (o && (includeInactive || o->ActiveInHierarchy()))
            for (T* t : o->GetComponents<T>()) out.push_back(t);
    return out;
}

}  // namespace nw

#define NW_SYSTEM(T)                                                                              \
    [[maybe_unused]] static const ::nw::SystemRegistrar nwSystem_##T{                             \
        #T, [](::nw::World& world) -> std::unique_ptr<::nw::WorldSystem> { return std::make_unique<T>(world); }}
