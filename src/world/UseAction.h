#pragma once
// "When used, do X": an event action that does its part when the object it
// sits on is used (an Interactable acts, an event trigger fires). The actions
// live above this folder (story); an Interactable finds them through this
// interface and runs them kind by kind in UseKind order, then in component
// order, the same order an event trigger keeps.
#include <initializer_list>
#include <vector>

#include "platform/core/Component.h"

namespace nw {

enum class UseKind { Animation, Audio, Door, GameObject, MoveObject, SpawnAmmo, Teleport };

class UseAction {
public:
    virtual ~UseAction() = default;
    virtual UseKind Kind() const = 0;
    virtual void Action() = 0;
};

// The use actions of one object of the given kinds, found once (at start) and
// run in kind order; one that has gone since is skipped.
class UseActions {
public:
    void Collect(const SceneObject& object, std::initializer_list<UseKind> kinds);
    void RunAll() const;
    bool Empty() const { return actions_.empty(); }

private:
    std::vector<Ref<Component>> actions_;
};

}  // namespace nw
