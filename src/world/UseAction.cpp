/*
 * Picks the wanted kinds of use action off one object into a fixed order, then fires them in that
 * order on each run.
 */
#include "world/UseAction.h"

#include <algorithm>

#include "platform/core/SceneObject.h"

namespace nw {

void UseActions::Collect(const SceneObject& object, std::initializer_list<UseKind> kinds) {
    actions_.clear();
    std::vector<UseAction*> found;
    for (UseAction* a : object.GetComponents<UseAction>())
        if (std::find(kinds.begin(), kinds.end(), a->Kind()) != kinds.end()) found.push_back(a);
    // Enum order puts Animation before Audio before Door; the stable sort keeps two of one kind in
    // component order.
    std::stable_sort(found.begin(), found.end(), [](const UseAction* a, const UseAction* b) { return a->Kind() < b->Kind(); });
    for (UseAction* a : found) actions_.emplace_back(dynamic_cast<Component*>(a));
}

void UseActions::RunAll() const {
    for (const Ref<Component>& ref : actions_)
        if (auto* action = dynamic_cast<UseAction*>(ref.Get())) action->Action();
}

}  // namespace nw
