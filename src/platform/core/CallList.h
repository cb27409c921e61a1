#pragma once
// A scene-bound call list: an ordered list of (target object, component type,
// operation, at most one constant argument) stored in a scene file and invoked
// in order. A target that has gone is skipped with a log line.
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
    Value argument;
};

class CallList {
public:
    void Invoke() const;
    bool Empty() const { return calls.empty(); }
    std::size_t Size() const { return calls.size(); }
    void Add(SceneObject* target, std::string component, std::string operation, Value argument = {});

    std::vector<Call> calls;
};

template <>
struct FieldCodec<CallList> {
    static std::string_view TypeName() { return "call list"; }
    static bool Read(const nlohmann::json& j, CallList& out, LoadContext& ctx, std::string& err);
    static std::string Text(const CallList& list);
};

}  // namespace nw
