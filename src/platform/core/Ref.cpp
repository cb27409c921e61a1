#include "platform/core/Ref.h"

namespace nw {

std::vector<ObjectTable::Slot>& ObjectTable::Slots() {
    static std::vector<Slot> slots;
    return slots;
}

std::vector<std::uint32_t>& ObjectTable::FreeList() {
    static std::vector<std::uint32_t> free;
    return free;
}

ObjectHandle ObjectTable::Register(EngineObject* object) {
    auto& slots = Slots();
    auto& free = FreeList();
    std::uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].object = object;
    return {index, slots[index].generation};
}

void ObjectTable::Unregister(ObjectHandle handle) {
    auto& slots = Slots();
    if (handle.index >= slots.size() || slots[handle.index].generation != handle.generation) return;
    Slot& slot = slots[handle.index];
    slot.object = nullptr;
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;  // zero never names a live object
    FreeList().push_back(handle.index);
}

}  // namespace nw
