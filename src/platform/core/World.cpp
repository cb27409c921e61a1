/*
 * Runs the life of a world: owns its objects, drives component callbacks frame by frame, and swaps
 * scenes. Step is the heart: it advances the clock, runs queued starts, fixed steps, Update,
 * LateUpdate and routines, then carries out the destructions and scene loads requested meanwhile.
 * Objects and components sit in two flat lists and know their own slot; removal only nulls the
 * slot, so indices hold until Compact closes the gaps. Destroy marks and queues, DestroyNow runs
 * the handlers and frees. A scene load builds the new scene beside the old one, removes the old,
 * then awakens the new objects.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"

namespace nw {
namespace {

World*& CurrentWorld() {
    static World* current = nullptr;
    return current;
}

// A function-local static, so the list exists for a registrar constructed during static
// initialisation, whatever order the translation units are initialised in.
std::vector<std::pair<std::string, SystemFactory>>& SystemFactories() {
    static std::vector<std::pair<std::string, SystemFactory>> factories;
    return factories;
}

// An environment variable that is set but empty counts as unset, and the path compiled in is used.
std::string DefaultContentDir() {
    if (const char* env = std::getenv("NIGHTWARD_CONTENT"); env && *env) return env;
    return NW_CONTENT_DIR;
}

}  // namespace

SystemRegistrar::SystemRegistrar(const char* name, SystemFactory factory) {
    SystemFactories().emplace_back(name, factory);
}

// The new world becomes the current one and remembers the one before it, so nested worlds must be
// destroyed in reverse order of creation. A layers file that is absent passes silently; one that
// fails to load is logged and construction goes on.
World::World(WorldOptions options)
    : options_(std::move(options)),
      contentDir_(options_.contentDir.empty() ? DefaultContentDir() : options_.contentDir),
      routines_(time_) {
    previousCurrent_ = CurrentWorld();
    CurrentWorld() = this;
    const std::string layerFile = contentDir_ + "/layers.json";
    std::error_code missing;  // a content path that is a link loop must not throw here
    if (std::filesystem::exists(layerFile, missing))
        if (std::string err = layers_.LoadFile(layerFile); !err.empty()) Log(err);
    // Systems come last, so a factory already finds the content path set, the layers read and this
    // world current. They are kept in registration order, which is also the order of their
    // per-frame calls.
    for (auto& [name, factory] : SystemFactories()) systems_.push_back(factory(*this));
}

// Destroying the roots takes their subtrees along. Systems outlive the objects, so OnDisable and
// OnDestroy handlers run while the systems still exist.
World::~World() {
    CurrentWorld() = this;
    // Index loop: OnDestroy handlers may still create objects.
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i] && !objects_[i]->parent_) DestroyNow(objects_[i].get());
    objects_.clear();
    ++tagsVersion_;
    systemCache_.clear();
    systems_.clear();
    CurrentWorld() = previousCurrent_;
}

World* World::Current() { return CurrentWorld(); }

// Hands out a different number on each call, counted from 0 and shared by all worlds of the
// process.
std::size_t World::NextSystemSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

// The object takes the last slot of the list and the active scene's id. With a parent, its local
// pose is kept, so its world pose follows from the parent.
SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = object.get();
    raw->worldIndex_ = objects_.size();
    raw->sceneId_ = activeSceneId_;
    objects_.push_back(std::move(object));
    ++tagsVersion_;
    if (parent) raw->SetParent(parent, false);
    return raw;
}

// Appending makes registration order the order of the Update, LateUpdate and FixedUpdate calls.
void World::Register(Component* component) {
    component->worldIndex_ = components_.size();
    components_.push_back(component);
}

// Start runs once in a component's life: one that has started or is already waiting is not queued
// again.
void World::QueueStart(Component* component) {
    if (component->started_ || component->startQueued_) return;
    component->startQueued_ = true;
    pendingStarts_.emplace_back(component);
}

void World::RunPendingStarts() {
    while (!pendingStarts_.empty()) {
        // The batch is moved out because a Start may queue further components, which would disturb
        // the list being walked. The outer loop picks those up, so they start in this same call.
        auto batch = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (Ref<Component>& ref : batch) {
            Component* c = ref.Get();
            if (!c) continue;
            // Cleared before the active check, so that a component skipped here as inactive can be
            // queued again by a later enable.
            c->startQueued_ = false;
            if (c->started_ || !c->IsActiveAndEnabled()) continue;  // queued again when enabled
            // Set before the call, so that a QueueStart from inside Start does nothing.
            c->started_ = true;
            c->Start();
        }
    }
}

void World::Step(float realSeconds) {
    CurrentWorld() = this;
    // A long stall counts for at most maximumDeltaTime: with the default, a 2 second hitch
    // advances the world by a third of a second. Negative input counts as 0.
    const float real = std::clamp(realSeconds, 0.0f, time_.maximumDeltaTime);
    time_.unscaledDeltaTime = real;
    time_.deltaTime = real * time_.timeScale;
    time_.time += static_cast<double>(time_.deltaTime);
    time_.unscaledTime += static_cast<double>(real);
    ++time_.frameCount;

    input_.NewFrame();
    // Starts run before the fixed steps and again after them, so components queued during a fixed
    // step have started before this frame's Update pass.
    RunPendingStarts();
    RunFixedSteps();
    RunPendingStarts();

    // The count is taken once and serves both passes, so components added during Update get
    // neither call this frame. One destroyed on the way leaves a null slot, hence the null checks.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && !(c->noCallbacks_ & Component::kNoUpdate) && c->IsActiveAndEnabled()) c->Update();
    }
    for (auto& s : systems_) s->AfterUpdate(*this);
    // Frame routines resume between Update and LateUpdate, so LateUpdate sees what they changed.
    routines_.Resume(RoutineScheduler::Phase::Frame);
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && !(c->noCallbacks_ & Component::kNoLateUpdate) && c->IsActiveAndEnabled())
            c->LateUpdate();
    }
    for (auto& s : systems_) s->AfterLateUpdate(*this);
    routines_.Resume(RoutineScheduler::Phase::EndOfFrame);

    // Removal waits until the passes are over. Requested destructions go before a scene load, and
    // Compact comes last because it renumbers the slots the passes walk.
    ProcessDestroyed();
    ProcessSceneRequests();
    Compact();
}

// Turns scaled frame time into whole fixed steps and carries the rest over. With a step of 0.02, a
// frame of 0.05 runs two steps and leaves about 0.01 for the next frame; a time scale of 0 adds
// nothing.
void World::RunFixedSteps() {
    fixedAccumulator_ += static_cast<double>(time_.deltaTime);
    const double step = static_cast<double>(time_.fixedDeltaTime);
    // A step of 0 or less would never use up the accumulator, and the loop below would not end.
    if (step <= 0) return;
    const float frameDelta = time_.deltaTime;
    while (fixedAccumulator_ >= step) {
        fixedAccumulator_ -= step;
        time_.fixedTime += step;
        // Code run inside the step reads the fixed step as deltaTime; the frame's own value is put
        // back after each step.
        time_.deltaTime = time_.fixedDeltaTime;
        time_.inFixedStep = true;
        const std::size_t count = components_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = components_[i];
            if (c && c->started_ && !(c->noCallbacks_ & Component::kNoFixedUpdate) && c->IsActiveAndEnabled())
                c->FixedUpdate();
        }
        for (auto& s : systems_) s->FixedStep(*this);
        routines_.Resume(RoutineScheduler::Phase::FixedStep);
        time_.inFixedStep = false;
        time_.deltaTime = frameDelta;
    }
}

// Marks the whole subtree at once, so component lookups skip it from now on, while the handlers
// and the freeing wait for ProcessDestroyed. Only the top object is queued, since DestroyNow goes
// down to the children itself. Null or an object already marked is ignored.
void World::Destroy(SceneObject* object) {
    if (!object || object->destroying_) return;
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->destroying_ = true;
        for (auto& c : o->components_) c->destroying_ = true;
        ++o->componentsVersion_;
        stack.insert(stack.end(), o->children_.begin(), o->children_.end());
    }
    destroyObjects_.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    component->destroying_ = true;
    // Tells holders of a cached component lookup on this object to look again.
    ++component->object_->componentsVersion_;
    destroyComponents_.emplace_back(component);
}

void World::ProcessDestroyed() {
    // OnDestroy handlers may destroy more; keep going until nothing is queued.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // Each queue is moved to a local first, as handlers may append to the member while the
        // batch is walked. An entry whose target has gone by its turn, such as a child removed
        // with its parent, reads as null and is skipped.
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& ref : components)
            if (Component* c = ref.Get()) DestroyComponentNow(c);
        auto objects = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& ref : objects)
            if (SceneObject* o = ref.Get()) DestroyNow(o);
    }
}

void World::DestroyComponentNow(Component* c) {
    c->destroying_ = true;
    ++c->object_->componentsVersion_;
    c->StopAllRoutines();
    // OnDisable answers an earlier OnEnable, and OnDestroy an earlier Awake; a component that had
    // neither gets neither. The flag is cleared before the call so that OnDisable is not run
    // twice.
    if (c->onEnableCalled_) {
        c->onEnableCalled_ = false;
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    SceneObject* o = c->object_;
    // The slot is nulled while the component still exists, because the erase below frees it and
    // its index with it.
    components_[c->worldIndex_] = nullptr;
    needsCompaction_ = true;
    auto& list = o->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
    ++o->componentsVersion_;
}

// Runs the object's own handlers first, then destroys the children, then frees the object. The
// pointer is dead on return. parentGoesToo is true when the caller clears the parent's child list
// itself.
void World::DestroyNow(SceneObject* object, bool parentGoesToo) {
    object->destroying_ = true;
    ++object->componentsVersion_;
    // Indexed, with the size read anew each time, because a handler may add components to the
    // list.
    for (std::size_t i = 0; i < object->components_.size(); ++i) {
        Component* c = object->components_[i].get();
        c->destroying_ = true;
        c->StopAllRoutines();
        if (c->onEnableCalled_) {
            c->onEnableCalled_ = false;
            c->OnDisable();
        }
        if (c->awoken_) c->OnDestroy();
    }
    // Children go with their parent's list at once: erasing each from it would be quadratic.
    auto children = object->children_;
    for (SceneObject* child : children) DestroyNow(child, true);
    object->children_.clear();
    if (object->parent_ && !parentGoesToo) std::erase(object->parent_->children_, object);
    object->parent_ = nullptr;
    for (auto& c : object->components_) components_[c->worldIndex_] = nullptr;
    // Read before the reset, which frees the object. The emptied slot stays in place so that the
    // other objects' indices still hold.
    const std::size_t index = object->worldIndex_;
    objects_[index].reset();
    ++tagsVersion_;
    needsCompaction_ = true;
}

// Removes a subtree as DestroyNow does, but calls no OnDisable or OnDestroy, so it fits only
// objects on which no Awake or OnEnable has run.
void World::DiscardUnawakened(SceneObject* root, bool parentGoesToo) {
    auto children = root->children_;
    for (SceneObject* child : children) DiscardUnawakened(child, true);
    root->children_.clear();
    if (root->parent_ && !parentGoesToo) std::erase(root->parent_->children_, root);
    root->parent_ = nullptr;
    for (auto& c : root->components_) components_[c->worldIndex_] = nullptr;
    objects_[root->worldIndex_].reset();
    ++tagsVersion_;
    needsCompaction_ = true;
}

// Closes the gaps and renumbers, keeping the order: of slots A, null, B, the last moves from index
// 2 to 1. It must not run while a loop walks either list by index.
void World::Compact() {
    if (!needsCompaction_) return;
    needsCompaction_ = false;
    std::erase(components_, nullptr);
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->worldIndex_ = i;
    std::erase_if(objects_, [](const auto& o) { return !o; });
    for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->worldIndex_ = i;
}

// A path starts at a root: "Rig/Arm/Hand" tries each active root named "Rig" and looks for
// "Arm/Hand" below it, moving on to the next such root when that fails. A name without a slash
// matches at any depth, first in list order. Inactive objects are not found.
SceneObject* World::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        const auto slash = nameOrPath.find('/');
        const std::string_view rootName = nameOrPath.substr(0, slash);
        for (const auto& o : objects_)
            if (o && !o->parent_ && o->name_ == rootName && o->activeInHierarchy_)
                if (SceneObject* found = o->Find(nameOrPath.substr(slash + 1)); found && found->activeInHierarchy_)
                    return found;
        return nullptr;
    }
    for (const auto& o : objects_)
        if (o && o->activeInHierarchy_ && o->name_ == nameOrPath) return o.get();
    return nullptr;
}

const std::vector<SceneObject*>& World::Tagged(std::string_view tag) const {
    auto it = tagLists_.find(tag);
    if (it == tagLists_.end()) it = tagLists_.emplace(std::string(tag), TagList{}).first;
    TagList& list = it->second;
    // The list is rebuilt only when the tags version has moved on, as it does on creation and
    // removal of objects. It holds inactive objects too, so callers filter, and the returned
    // reference changes content at the next rebuild.
    if (list.builtFor != tagsVersion_) {
        list.objects.clear();
        for (const auto& o : objects_)
            if (o && o->tag_ == tag) list.objects.push_back(o.get());
        list.builtFor = tagsVersion_;
    }
    return list.objects;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    for (SceneObject* o : Tagged(tag))
        if (o->activeInHierarchy_) return o;
    return nullptr;
}

std::vector<SceneObject*> World::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (SceneObject* o : Tagged(tag))
        if (o->activeInHierarchy_) out.push_back(o);
    return out;
}

std::vector<SceneObject*> World::Roots() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (o && !o->parent_) out.push_back(o.get());
    return out;
}

std::size_t World::ObjectCount() const {
    return static_cast<std::size_t>(std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o != nullptr; }));
}

std::string World::ScenePath(std::string_view name) const { return contentDir_ + "/scenes/" + std::string(name) + ".json"; }

std::string World::PrefabPath(std::string_view name) const {
    return contentDir_ + "/prefabs/" + std::string(name) + ".json";
}

// Only notes the name; the load happens near the end of Step, after the component passes. A second
// request before then replaces the first.
void World::LoadScene(std::string name) { requestedScene_ = std::move(name); }

std::shared_ptr<AsyncSceneLoad> World::LoadSceneAsync(std::string name) {
    auto op = std::make_shared<AsyncSceneLoad>();
    op->sceneName = std::move(name);
    asyncLoads_.push_back(op);
    return op;
}

// Loads at once, without waiting for the end of the frame, and returns the error text, empty on
// success.
std::string World::LoadSceneNow(const std::string& name) {
    CurrentWorld() = this;
    SceneLoader loader(*this);
    SceneLoader::Result built = loader.Build(name);
    return FinishSceneLoad(built, name);
}

std::string World::LoadSceneJson(const nlohmann::json& scene, const std::string& name) {
    CurrentWorld() = this;
    SceneLoader loader(*this);
    SceneLoader::Result built = loader.BuildFromJson(scene, name + ".json");
    return FinishSceneLoad(built, name);
}

std::string World::FinishSceneLoad(SceneLoader::Result& built, const std::string& name) {
    // The running scene has not been touched at this point, so a refused scene leaves it as it
    // was.
    if (!built.error.empty()) return built.error;
    // The new scene is complete; only now does the old one go. A handler may unparent an object while its
    // parent goes (the player stepping off a lift car being destroyed), so look again until no root of an
    // old scene is left: one that slipped out would live on in the new scene.
    for (bool again = true; again;) {
        again = false;
        std::vector<Ref<SceneObject>> old;
        // Scene id 0 is spared, and so is the scene just built, whose objects already stand in the
        // same list.
        for (SceneObject* root : Roots())
            if (root->sceneId_ != 0 && root->sceneId_ != built.sceneId) old.emplace_back(root);
        for (const Ref<SceneObject>& root : old)
            if (SceneObject* o = root.Get(); o && !o->parent_) {
                DestroyNow(o);
                again = true;
            }
    }
    Compact();
    // The new scene is made active before the handlers run. Systems hear of it after the Awake
    // pass, while the Starts queued there wait for the next RunPendingStarts.
    SetActiveScene(name, built.sceneId);
    AwakeObjects(built.roots);
    for (auto& s : systems_) s->SceneLoaded(*this, built.settings);
    return "";
}

void World::AwakeObjects(const std::vector<SceneObject*>& roots) {
    // Every object exists; now every Awake (and OnEnable) in scene order.
    std::vector<Ref<SceneObject>> order;
    // Pushing in reverse makes the stack yield parents before children and siblings in order:
    // roots A (with children B and C) and D give A, B, C, D. The order is fixed before any handler
    // can change the hierarchy.
    std::vector<SceneObject*> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        order.emplace_back(o);
        stack.insert(stack.end(), o->children_.rbegin(), o->children_.rend());
    }
    for (auto& ref : order) {
        SceneObject* o = ref.Get();
        if (!o || !o->activeInHierarchy_) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroying_) continue;
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            // Checked after Awake, which may have disabled or destroyed the component or
            // deactivated its object. OnEnable thus follows its own Awake directly, before the
            // next component's Awake.
            if (c->enabled_ && !c->onEnableCalled_ && !c->destroying_ && o->activeInHierarchy_) {
                c->onEnableCalled_ = true;
                c->OnEnable();
                QueueStart(c);
            }
        }
    }
}

void World::ProcessSceneRequests() {
    for (auto& op : asyncLoads_) {
        if (op->isDone) continue;
        // Progress is a per-frame count, not a measure of work: from 0 it reads 0.45, then 0.9,
        // and the whole load runs in that second frame. While allowSceneActivation is false it
        // stays at 0.9. A failed load also ends as done, with its error set.
        op->progress = std::min(0.9f, op->progress + 0.45f);
        if (op->progress >= 0.9f && op->allowSceneActivation) {
            op->error = LoadSceneNow(op->sceneName);
            if (!op->error.empty()) Log(op->error);
            op->progress = 1.0f;
            op->isDone = true;
            requestedScene_.reset();  // the background load wins over an older request
        }
    }
    std::erase_if(asyncLoads_, [](const auto& op) { return op->isDone; });
    if (requestedScene_) {
        // The request is taken out before loading, so a LoadScene called from an Awake of the new
        // scene is kept for the next frame.
        const std::string name = std::move(*requestedScene_);
        requestedScene_.reset();
        if (std::string err = LoadSceneNow(name); !err.empty()) Log(err);
    }
}

}  // namespace nw
