/*
 * Reads call lists from JSON, invokes them and turns them into text. Reading checks each entry
 * against the type registry and leaves its object paths to be resolved later through the load
 * context. Invoking then goes through the entries in order, finds each component by type name on
 * its target and hands the operation to Component::Call. An entry either carries its own constant
 * or takes the value given to Invoke, and Read settles which.
 */
#include "platform/core/CallList.h"

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"

namespace nw {
namespace {

// Stands in the component field for the object itself, so Read and Invoke both compare with it
// before looking for a component.
constexpr std::string_view kObjectPseudoType = "SceneObject";

// Operations of the scene object itself that lists may call.
bool ObjectOpArg(std::string_view op, ArgKind& arg) {
    // The comma operator fills arg and then returns true. An operation added here needs a branch
    // in Invoke too, which otherwise ignores it.
    if (op == "SetActive") return arg = ArgKind::Bool, true;
    return false;
}

std::string TakesText(ArgKind kind) {
    return kind == ArgKind::None ? "no argument" : "a " + std::string(ArgKindName(kind)) + " argument";
}

// The constant of an entry; object paths are resolved later by the caller.
bool ReadConstant(ArgKind kind, const nlohmann::json& arg, Value& out, LoadContext& ctx) {
    switch (kind) {
        case ArgKind::None: return false;
        case ArgKind::Bool:
            if (!arg.is_boolean()) return false;
            out = arg.get<bool>();
            return true;
        case ArgKind::Int:
            if (!arg.is_number_integer()) return false;
            out = arg.get<int>();
            return true;
        case ArgKind::Float:
            // Whole numbers pass as well, so 2 is read as 2.0, whereas the Int case refuses 2.5.
            if (!arg.is_number()) return false;
            out = arg.get<float>();
            return true;
        case ArgKind::String:
            if (!arg.is_string()) return false;
            out = arg.get<std::string>();
            return true;
        case ArgKind::Object:
            if (!arg.is_string() && !arg.is_null()) return false;
            // An empty reference for now: null keeps it, and for a path Read registers a callback
            // that fills it in.
            out = Ref<SceneObject>();
            return true;
        case ArgKind::Vec2: {
            Vec2 v;
            std::string ignored;
            // The codec's own message is dropped, because the caller words the error with the
            // operation's name.
            if (!FieldCodec<Vec2>::Read(arg, v, ctx, ignored)) return false;
            out = v;
            return true;
        }
    }
    return false;
}

}  // namespace

void CallList::Add(SceneObject* target, std::string component, std::string operation, Value argument) {
    // The path is taken now, so that Invoke can still name the target in its log line after the
    // object has gone.
    calls.push_back({target, ObjectPath(target), std::move(component), std::move(operation), std::move(argument)});
}

void CallList::AddPassing(SceneObject* target, std::string component, std::string operation) {
    calls.push_back({target, ObjectPath(target), std::move(component), std::move(operation), {}, true});
}

void CallList::Invoke(const Value& passed) const {
    // Copy: a call may change the list's owner (or destroy it).
    const std::vector<Call> snapshot = calls;
    for (const Call& call : snapshot) {
        // Looked up entry by entry, as an earlier call in the same list may have destroyed this
        // target.
        SceneObject* target = call.target.Get();
        if (!target) {
            Log("Call list: target " + call.targetPath + " is gone; " + call.component + "." + call.operation + " skipped");
            continue;
        }
        // The constant lives in the snapshot, so it outlasts a change to the original list during
        // the call.
        const Value& argument = call.takesPassed ? passed : call.argument;
        if (call.component == kObjectPseudoType) {
            // get_if guards the get, which would throw on another kind of value; anything but a
            // Bool holding true deactivates the object.
            if (call.operation == "SetActive") target->SetActive(std::get_if<bool>(&argument) && std::get<bool>(argument));
            continue;
        }
        Component* component = target->GetComponent(call.component);
        if (!component) {
            Log("Call list: " + call.targetPath + " has no " + call.component + "; " + call.operation + " skipped");
            continue;
        }
        component->Call(call.operation, argument);
    }
}

// Stops at the first bad entry with its index in err, for example "call 2: needs an op name".
// Entries before it are already in out. The callbacks registered here point into out.calls, so the
// list must neither move nor grow until they have run.
bool FieldCodec<CallList>::Read(const nlohmann::json& j, CallList& out, LoadContext& ctx, std::string& err) {
    if (j.is_null()) return out.calls.clear(), true;
    if (!j.is_array()) return err = "expected a list of calls", false;
    out.calls.clear();
    out.calls.reserve(j.size());  // entries must stay put: their targets resolve later
    const ArgKind passes = out.Passes();
    for (std::size_t i = 0; i < j.size(); ++i) {
        const auto& e = j[i];
        const std::string at = "call " + std::to_string(i) + ": ";
        if (!e.is_object()) return err = at + "expected {\"target\", \"component\", \"op\", \"arg\"}", false;
        for (auto& [key, value] : e.items())
            if (key != "target" && key != "component" && key != "op" && key != "arg")
                return err = at + "unknown key '" + key + "'", false;
        if (!e.contains("target") || !e["target"].is_string()) return err = at + "needs a target path", false;
        if (!e.contains("component") || !e["component"].is_string()) return err = at + "needs a component type", false;
        if (!e.contains("op") || !e["op"].is_string()) return err = at + "needs an op name", false;
        Call call;
        call.targetPath = e["target"].get<std::string>();
        call.component = e["component"].get<std::string>();
        call.operation = e["op"].get<std::string>();
        ArgKind kind = ArgKind::None;
        if (call.component == kObjectPseudoType) {
            if (!ObjectOpArg(call.operation, kind)) return err = at + "SceneObject has no operation '" + call.operation + "'", false;
        } else {
            // The component's type must be registered before a list naming it is read, since the
            // operation's argument kind comes from there.
            const TypeInfo* type = TypeRegistry::Find(call.component);
            if (!type) return err = at + "unknown component type '" + call.component + "'", false;
            const OpInfo* op = type->FindOp(call.operation);
            if (!op) return err = at + call.component + " has no operation '" + call.operation + "'", false;
            kind = op->arg;
        }
        const std::string name = at + call.component + "." + call.operation;
        const bool hasArg = e.contains("arg");
        if (hasArg) {
            if (kind == ArgKind::None) return err = name + " takes no argument", false;
            if (!ReadConstant(kind, e["arg"], call.argument, ctx))
                return err = name + " takes " + TakesText(kind) + (kind == ArgKind::Object ? " (an object path or null)" : ""),
                       false;
        } else if (kind != ArgKind::None) {
            // Without a constant the entry must take what the list passes.
            if (kind != passes) {
                // A list that passes nothing gets just the first half of the message; one that
                // passes another kind is told which, and that a constant would settle it.
                err = name + " takes " + TakesText(kind);
                if (passes != ArgKind::None) err += ", but this list passes " + TakesText(passes) + "; write \"arg\"";
                return false;
            }
            call.takesPassed = true;
        }
        // Stored before the callbacks are made: they need the address of the element in the
        // vector, not of the local call, which ends with this pass of the loop.
        out.calls.push_back(std::move(call));
        Call* stored = &out.calls.back();
        ctx.deferObject(stored->targetPath, [stored](SceneObject* o) {
            stored->target = o;
            return std::string();
        });
        // A null argument needs no lookup and keeps the empty reference from ReadConstant.
        if (kind == ArgKind::Object && hasArg && e["arg"].is_string())
            ctx.deferObject(e["arg"].get<std::string>(), [stored](SceneObject* o) {
                stored->argument = Ref<SceneObject>(o);
                return std::string();
            });
    }
    return true;
}

std::string FieldCodec<CallList>::Text(const CallList& list) {
    std::string s = "[";
    for (std::size_t i = 0; i < list.calls.size(); ++i) {
        const Call& c = list.calls[i];
        // Target "Hall/Door" with component "Door" and operation "Open" gives
        // "[Hall/Door:Door.Open]". An entry taking the passed value shows the name of its kind in
        // brackets instead of a constant.
        s += (i ? ", " : "") + c.targetPath + ":" + c.component + "." + c.operation;
        if (c.takesPassed) s += "(" + std::string(ArgKindName(list.Passes())) + ")";
        else if (!std::holds_alternative<std::monostate>(c.argument)) s += "(" + ValueToText(c.argument) + ")";
    }
    return s + "]";
}

}  // namespace nw
