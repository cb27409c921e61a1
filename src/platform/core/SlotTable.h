#pragma once
// The engine's one handle table: values live in slots that a free list reuses,
// and each slot has a generation that is bumped when its value is removed, so a
// handle to a removed value reads as null even after its slot holds another.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace nw {

// The plain handle. A table may hand out its user's own handle type instead:
// any aggregate of {index, generation} (both std::uint32_t) works. Generation 0
// is never live, so a default handle is always null.
struct SlotHandle {
    std::uint32_t index = ~0u;
    std::uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const SlotHandle&) const = default;
};

template <class T, class Handle = SlotHandle>
class SlotTable {
    struct Slot {
        T value{};
        std::uint32_t generation = 1;  // never 0
        bool live = false;
    };

public:
    Handle Insert(T value) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& slot = slots_[index];
        slot.value = std::move(value);
        slot.live = true;
        ++size_;
        return Handle{index, slot.generation};
    }

    // False (and nothing happens) for a stale, null or out-of-range handle.
    // The value is destroyed after its slot is free, so its destructor may use
    // the table (and never finds itself in it).
    bool Remove(Handle handle) {
        if (Get(handle) == nullptr) return false;
        Slot& slot = slots_[handle.index];
        [[maybe_unused]] T old = std::move(slot.value);
        slot.value = T{};
        slot.live = false;
        if (++slot.generation == 0) slot.generation = 1;
        free_.push_back(handle.index);
        --size_;
        return true;
    }

    // Null for a stale, null or out-of-range handle. The pointer holds until
    // the next Insert (which may grow the table).
    T* Get(Handle handle) {
        if (handle.index >= slots_.size()) return nullptr;
        Slot& slot = slots_[handle.index];
        return slot.live && slot.generation == handle.generation ? &slot.value : nullptr;
    }
    const T* Get(Handle handle) const { return const_cast<SlotTable*>(this)->Get(handle); }
    bool Contains(Handle handle) const { return Get(handle) != nullptr; }

    // By slot index, for users that keep indices (start order, ray grids):
    // null / a null handle when the slot is free or out of range.
    T* At(std::uint32_t index) {
        if (index >= slots_.size() || !slots_[index].live) return nullptr;
        return &slots_[index].value;
    }
    const T* At(std::uint32_t index) const { return const_cast<SlotTable*>(this)->At(index); }
    Handle HandleAt(std::uint32_t index) const {
        if (index >= slots_.size() || !slots_[index].live) return Handle{};
        return Handle{index, slots_[index].generation};
    }

    // Removes every value; every handle handed out reads as null afterwards.
    void Clear() {
        for (std::uint32_t i = 0; i < slots_.size(); ++i) Remove(HandleAt(i));
    }

    std::size_t Size() const { return size_; }  // live values
    // Every index handed out is below this.
    std::uint32_t SlotCount() const { return static_cast<std::uint32_t>(slots_.size()); }

    // Live values in slot order. Removing values while iterating is fine;
    // inserting is not (the slots may move).
    template <bool Const>
    class Iterator {
        using SlotPtr = std::conditional_t<Const, const Slot*, Slot*>;

    public:
        using Reference = std::conditional_t<Const, const T&, T&>;
        Iterator(SlotPtr at, SlotPtr end) : at_(at), end_(end) { SkipFree(); }
        Reference operator*() const { return at_->value; }
        auto* operator->() const { return &at_->value; }
        Iterator& operator++() {
            ++at_;
            SkipFree();
            return *this;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        void SkipFree() {
            while (at_ != end_ && !at_->live) ++at_;
        }
        SlotPtr at_;
        SlotPtr end_;
    };
    Iterator<false> begin() { return {slots_.data(), slots_.data() + slots_.size()}; }
    Iterator<false> end() { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }
    Iterator<true> begin() const { return {slots_.data(), slots_.data() + slots_.size()}; }
    Iterator<true> end() const { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }

private:
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t size_ = 0;
};

}  // namespace nw
