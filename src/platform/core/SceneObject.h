#pragma once
// A scene object: name, tag, layer, activation, an ordered list of children, a
// transform and its components. Objects are created and destroyed through World.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace nw {

class World;
struct TypeInfo;

class SceneObject final : public EngineObject {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    World& GetWorld() const { return world_; }
    Transform transform{*this};

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);
    // The part this object plays in its rig ("subtitle", "eyes"): scenes reach it as "@subtitle"
    // whatever the rig calls its parts (docs/scene-format.md).
    const std::string& Role() const { return role_; }
    void SetRole(std::string role) { role_ = std::move(role); }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Where the object stands in the world's object list (creation order).
    std::size_t WorldIndex() const { return worldIndex_; }
    void SetActive(bool active);

    // Hierarchy. SetParent keeps the world pose unless worldPositionStays is false
    // (then the local pose is kept and the world pose changes with the new parent).
    SceneObject* Parent() const { return parent_; }
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    SceneObject* Child(int index) const;
    const std::vector<SceneObject*>& Children() const { return children_; }
    int SiblingIndex() const;
    // A direct child by name, or null.
    SceneObject* FindChild(std::string_view name) const;
    // A path of direct-child names separated by "/", one level at a time.
    SceneObject* Find(std::string_view path) const;
    SceneObject* Root();
    bool IsChildOf(const SceneObject* ancestor) const;

    // Survives scene loads (moves to the persistent scene); applies to the root.
    void MarkPersistent();
    int SceneId() const { return sceneId_; }
    bool IsDestroying() const { return destroying_; }

    // Components, in the order they were added.
    template <class T>
    T* AddComponent();
    Component* AddComponent(const TypeInfo& type);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    // By registered type name (a base type name matches derived components).
    Component* GetComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // Changes whenever a component is added, marked for destruction or removed:
    // a component found on this object and kept stays right while it holds.
    std::uint32_t ComponentsVersion() const { return componentsVersion_; }

private:
    friend class World;
    friend class Component;
    friend class SceneBuilder;
    Component* Attach(std::unique_ptr<Component> component, const TypeInfo& type, bool runAwake);
    void PropagateActive(bool parentActive);
    template <class T, class F>
    void ForEachInTree(bool includeInactive, F&& f) const;

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::string role_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    int sceneId_ = 0;
    std::size_t worldIndex_ = 0;  // slot in the world's object list
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint32_t componentsVersion_ = 0;
};

template <class T>
T* SceneObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(Attach(std::make_unique<T>(), TypeRegistry::Of<T>(), true));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) out.push_back(t);
    return out;
}

template <class T, class F>
void SceneObject::ForEachInTree(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying())
            if (!f(t)) return;
    for (SceneObject* child : children_) child->ForEachInTree<T>(includeInactive, f);
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    ForEachInTree<T>(includeInactive, [&](T* t) {
        if (!found) found = t;
        return false;
    });
    return found;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    ForEachInTree<T>(includeInactive, [&](T* t) {
        out.push_back(t);
        return true;
    });
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class C>
C* FindComponentOn(SceneObject* object) {
    return object ? object->GetComponent<C>() : nullptr;
}

}  // namespace nw
