#pragma once
// A scene-bound call list: an ordered list of (target object, component type,
// operation, argument) stored in a scene file and invoked in order. A target
// that has gone is skipped with a log line.
//
// A list may pass a value when it is invoked (the joystick passes its stick
// position every frame): it is declared with the kind it passes,
//
//   CallList onMove{ArgKind::Vec2};   // onMove.Invoke(stickValue)
//
// and an entry written without "arg" whose operation takes that kind receives
// the value of the moment. Entries with "arg" keep their constant, and
// operations taking nothing are called as they are, in either kind of list.
#include <string>
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/core/Ref.h"
#include "platform/core/Value.h"

namespace nw {

class SceneObject;

struct Call {
    Ref<SceneObject> target;
    std::string targetPath;  // as written, for log lines
    std::string component;   // registered type name, or "SceneObject" for the object itself
    std::string operation;
    Value argument;              // the constant, when the entry has one
    bool takesPassed = false;    // receives the value given to Invoke instead
};

class CallList {
public:
    CallList() = default;
    explicit CallList(ArgKind passes) : passes_(passes) {}

    // passed goes to the entries that take the list's value; plain lists pass nothing.
    void Invoke(const Value& passed = {}) const;
    bool Empty() const { return calls.empty(); }
    std::size_t Size() const { return calls.size(); }
    ArgKind Passes() const { return passes_; }
    void Add(SceneObject* target, std::string component, std::string operation, Value argument = {});
    // An entry that receives the value the list is invoked with.
    void AddPassing(SceneObject* target, std::string component, std::string operation);

    std::vector<Call> calls;

private:
    ArgKind passes_ = ArgKind::None;
};

template <>
struct FieldCodec<CallList> {
    static std::string_view TypeName() { return "call list"; }
    // Keeps the kind out was declared with: it decides which entries may leave out "arg".
    static bool Read(const nlohmann::json& j, CallList& out, LoadContext& ctx, std::string& err);
    static std::string Text(const CallList& list);
};

}  // namespace nw
