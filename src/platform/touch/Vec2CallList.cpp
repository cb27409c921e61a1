/*
 * Keeps a registry of named operations taking a Vec2 and runs scene-bound lists of them.
 * Operations enter through Vec2Operations::Add, keyed by component type and name. Calls come from
 * code through Vec2CallList::Add or from JSON through the codec's Read, which checks the names at
 * once and leaves the targets to be resolved later. Invoke looks up component and operation anew
 * for each call.
 */
#include "platform/touch/Vec2CallList.h"

#include <map>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"

namespace nw {
namespace {

// Built on first use, because registrars at namespace scope in other source files may run before
// this file's own statics would be initialised.
std::map<std::pair<std::type_index, std::string>, Vec2Operation, std::less<>>& Registry() {
    static std::map<std::pair<std::type_index, std::string>, Vec2Operation, std::less<>> registry;
    return registry;
}

}  // namespace

// Adding the same type and name again replaces the earlier operation.
void Vec2Operations::Add(std::type_index type, std::string name, Vec2Operation op) {
    Registry()[{type, std::move(name)}] = std::move(op);
}

const Vec2Operation* Vec2Operations::Find(const TypeInfo& type, std::string_view name) {
    // Goes from the type itself up through its bases, so an operation registered for a derived
    // type wins over one of the same name on a base.
    for (const TypeInfo* t = &type; t; t = t->Base()) {
        auto it = Registry().find(std::make_pair(t->type, std::string(name)));
        if (it != Registry().end()) return &it->second;
    }
    return nullptr;
}

void Vec2CallList::Add(SceneObject* target, std::string component, std::string operation) {
    // The path is taken now, while the target exists, so that Invoke can still name it in the log
    // once it is gone.
    calls.push_back({target, ObjectPath(target), std::move(component), std::move(operation)});
}

void Vec2CallList::Invoke(Vec2 value) const {
    const std::vector<Vec2Call> snapshot = calls;  // a call may change the list's owner
    for (const Vec2Call& call : snapshot) {
        SceneObject* target = call.target.Get();
        if (!target) {
            Log("Call list: target " + call.targetPath + " is gone; " + call.component + "." + call.operation + " skipped");
            continue;
        }
        Component* component = target->GetComponent(call.component);
        // Looks up by the component's own type, not by the name in the call. A missing component
        // and a missing operation both end in the log line below, and the remaining calls still
        // run.
        const Vec2Operation* op = component ? Vec2Operations::Find(component->Type(), call.operation) : nullptr;
        if (!op) {
            Log("Call list: " + call.targetPath + " has no " + call.component + "." + call.operation + "(vector2); skipped");
            continue;
        }
        (*op)(*component, value);
    }
}

bool FieldCodec<Vec2CallList>::Read(const nlohmann::json& j, Vec2CallList& out, LoadContext& ctx, std::string& err) {
    out.calls.clear();
    if (j.is_null()) return true;
    if (!j.is_array()) return err = "expected a list of calls", false;
    out.calls.reserve(j.size());  // entries must stay put: their targets resolve later
    for (std::size_t i = 0; i < j.size(); ++i) {
        const auto& e = j[i];
        const std::string at = "call " + std::to_string(i) + ": ";
        if (!e.is_object()) return err = at + "expected {\"target\", \"component\", \"op\"}", false;
        for (auto& [key, value] : e.items())
            if (key != "target" && key != "component" && key != "op")
                return err = at + (key == "arg" ? "takes no argument (the control passes its value)" : "unknown key '" + key + "'"), false;
        if (!e.contains("target") || !e["target"].is_string()) return err = at + "needs a target path", false;
        if (!e.contains("component") || !e["component"].is_string()) return err = at + "needs a component type", false;
        if (!e.contains("op") || !e["op"].is_string()) return err = at + "needs an op name", false;
        Vec2Call call;
        call.targetPath = e["target"].get<std::string>();
        call.component = e["component"].get<std::string>();
        call.operation = e["op"].get<std::string>();
        // Type and operation are checked while loading, so a misspelt name fails the load with the
        // call's index instead of being skipped at each Invoke.
        const TypeInfo* type = TypeRegistry::Find(call.component);
        if (!type) return err = at + "unknown component type '" + call.component + "'", false;
        if (!Vec2Operations::Find(*type, call.operation))
            return err = at + call.component + " has no vector2 operation '" + call.operation + "'", false;
        out.calls.push_back(std::move(call));
        // This pointer is kept until the target resolves. The reserve above stops push_back from
        // moving entries; calls must not be reallocated or cleared before then.
        Vec2Call* stored = &out.calls.back();
        ctx.deferObject(stored->targetPath, [stored](SceneObject* o) {
            stored->target = o;
            return std::string();
        });
    }
    return true;
}

// One call reads as [Player:TouchMovement.GrabSpeed]; an empty list gives [].
std::string FieldCodec<Vec2CallList>::Text(const Vec2CallList& list) {
    std::string s = "[";
    for (std::size_t i = 0; i < list.calls.size(); ++i) {
        const Vec2Call& c = list.calls[i];
        s += (i ? ", " : "") + c.targetPath + ":" + c.component + "." + c.operation;
    }
    return s + "]";
}

}  // namespace nw
