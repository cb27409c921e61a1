#pragma once
// Weak, generation-checked references to engine objects (scene objects and
// components). A reference to a destroyed object reads as empty; it never dangles.
#include <cstddef>
#include <cstdint>

#include "platform/core/SlotTable.h"

namespace nw {

class EngineObject;

struct ObjectHandle {
    std::uint32_t index = ~0u;
    std::uint32_t generation = 0;
    bool operator==(const ObjectHandle&) const = default;
};

// Every live engine object has a slot here; destroying it bumps the slot's
// generation, which empties every outstanding reference at once.
class ObjectTable {
public:
    static ObjectHandle Register(EngineObject* object);
    static void Unregister(ObjectHandle handle);
    static EngineObject* Lookup(ObjectHandle handle) {
        EngineObject* const* object = Table().Get(handle);
        return object ? *object : nullptr;
    }

private:
    static SlotTable<EngineObject*, ObjectHandle>& Table();
};

class EngineObject {
public:
    EngineObject() : handle_(ObjectTable::Register(this)) {}
    virtual ~EngineObject() { ObjectTable::Unregister(handle_); }
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    ObjectHandle Handle() const { return handle_; }

private:
    ObjectHandle handle_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT: implicit on purpose, refs are assigned from pointers everywhere
        if (object) handle_ = object->Handle();
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return static_cast<T*>(ObjectTable::Lookup(handle_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { handle_ = {}; }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* object) const { return Get() == object; }

    ObjectHandle Handle() const { return handle_; }

private:
    ObjectHandle handle_;
};

}  // namespace nw
