#pragma once
// The components a system works on, in the order they joined. Components add
// themselves when enabled and leave when disabled; a destroyed one drops out on
// its own (its reference reads as empty).
#include <algorithm>
#include <vector>

#include "platform/core/Ref.h"

namespace nw {

template <class T>
class ComponentSet {
public:
    void Add(T* component) {
        if (std::find(items_.begin(), items_.end(), component) == items_.end()) items_.emplace_back(component);
    }
    void Remove(T* component) {
        std::erase_if(items_, [component](const Ref<T>& r) { return r.Get() == component || !r; });
    }
    // Calls f for every live member; members added by f wait for the next pass.
    template <class F>
    void ForEach(F&& f) {
        const std::size_t n = items_.size();
        bool stale = false;
        for (std::size_t i = 0; i < n && i < items_.size(); ++i) {
            if (T* t = items_[i].Get()) f(*t);
            else stale = true;
        }
        if (stale) std::erase_if(items_, [](const Ref<T>& r) { return !r; });
    }
    std::size_t Size() const { return items_.size(); }

private:
    std::vector<Ref<T>> items_;
};

}  // namespace nw
