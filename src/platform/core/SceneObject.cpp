/*
 * Keeps the object tree and drives component callbacks from it. Each object has its own active
 * flag and a cached one that also depends on its ancestors; SetActive and SetParent both end in
 * PropagateActive, which updates the cache and calls Awake, OnEnable or OnDisable where it
 * changed. Attach runs the same start-up for a component added to an active object. Children are
 * plain pointers, while components are owned by their object.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace nw {

SceneObject::SceneObject(World& world, std::string name) : world_(world), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
    // A bad layer is logged and the old one kept.
    if (layer < 0 || layer >= LayerTable::kCount) {
        Log("Layer " + std::to_string(layer) + " is out of range on " + ObjectPath(this));
        return;
    }
    layer_ = layer;
}

void SceneObject::SetTag(std::string tag) {
    // The version rises on each call, even if the tag is the same as before.
    tag_ = std::move(tag);
    ++world_.tagsVersion_;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    PropagateActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::PropagateActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // If this object's state is unchanged, its children's is too, so the walk stops. An object
    // switched off by itself thus shields its subtree from changes above.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Index loop: a callback may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroying_) continue;
        if (now) {
            if (!c->awoken_) {
                // Set before the call, so that a callback which leads back here does not run Awake
                // twice. The same goes for onEnableCalled_.
                c->awoken_ = true;
                c->Awake();
            }
            if (c->enabled_ && !c->onEnableCalled_) {
                c->onEnableCalled_ = true;
                c->OnEnable();
                world_.QueueStart(c);
            }
        } else {
            // Deactivating an object ends the routines of all its components.
            c->StopAllRoutines();
            if (c->onEnableCalled_) {
                c->onEnableCalled_ = false;
                c->OnDisable();
            }
        }
    }
    // Children follow after this object's own components, in both directions.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->PropagateActive(now);
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf does not count the object itself, hence the separate test. Without them the tree
    // could become a loop and Root would never end.
    if (parent && (parent == this || parent->IsChildOf(this))) {
        Log("Cannot parent " + ObjectPath(this) + " under its own descendant " + ObjectPath(parent));
        return;
    }
    // Read before the link changes, since world values depend on the current parent.
    const Vec3 position = transform.Position();
    const Quat rotation = transform.Rotation();
    const Vec3 scale = transform.LossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    transform.MarkChanged();
    if (parent_) {
        parent_->children_.push_back(this);
        sceneId_ = parent_->sceneId_;
    }
    if (worldPositionStays) {
        transform.SetPosition(position);
        transform.SetRotation(rotation);
        const Vec3 ps = parent_ ? parent_->transform.LossyScale() : Vec3::One();
        // World scale 6 under a parent of scale 2 gives local 3; under a parent of scale 0 it
        // stays 6 and avoids the division.
        auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        transform.SetLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    }
    // Under an inactive parent this turns the subtree off, and moving it out again turns it back
    // on.
    PropagateActive(parent_ ? parent_->activeInHierarchy_ : true);
}

SceneObject* SceneObject::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int SceneObject::SiblingIndex() const {
    // A root gets an empty list and so index 0. The conditional yields a copy, which the reference
    // keeps alive until the return.
    const auto& siblings = parent_ ? parent_->children_ : std::vector<SceneObject*>{};
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? 0 : static_cast<int>(it - siblings.begin());
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (SceneObject* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

// An empty path gives this object. Each step takes the first child of that name and does not go
// back to try a later one.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        at = at->FindChild(part);
        if (!at) return nullptr;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

SceneObject* SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

// Works from the root whichever object it is called on, so a tree is marked as a whole.
// SceneBuilder's lookup finds such roots by id 0.
void SceneObject::MarkPersistent() {
    SceneObject* root = Root();
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->sceneId_ = 0;
        stack.insert(stack.end(), o->children_.begin(), o->children_.end());
    }
}

Component* SceneObject::AddComponent(const TypeInfo& type) {
    if (!type.create) {
        Log("Cannot add component " + type.name + " to " + ObjectPath(this) + ": the type is abstract");
        return nullptr;
    }
    return Attach(type.create(), type, true);
}

// Takes ownership. With runAwake false, or on an inactive object, Awake is left for later.
Component* SceneObject::Attach(std::unique_ptr<Component> component, const TypeInfo& type, bool runAwake) {
    Component* c = component.get();
    c->object_ = this;
    c->type_ = &type;
    components_.push_back(std::move(component));
    ++componentsVersion_;
    world_.Register(c);
    if (runAwake && activeInHierarchy_) {
        c->awoken_ = true;
        c->Awake();
        // Tested again because Awake may have disabled or destroyed the component, switched the
        // object off, or already caused OnEnable.
        if (c->enabled_ && !c->destroying_ && activeInHierarchy_ && !c->onEnableCalled_) {
            c->onEnableCalled_ = true;
            c->OnEnable();
            world_.QueueStart(c);
        }
    }
    return c;
}

// Matches derived types too, in the order components were attached, and skips those being
// destroyed.
Component* SceneObject::GetComponent(std::string_view typeName) const {
    const TypeInfo* wanted = TypeRegistry::Find(typeName);
    if (!wanted) return nullptr;
    for (const auto& c : components_)
        if (!c->destroying_ && c->type_->IsA(*wanted)) return c.get();
    return nullptr;
}

}  // namespace nw
