#pragma once
// A scene-bound list of calls that pass a 2D value, for controls that report
// one every frame (the joystick's stick position). Plain call lists carry one
// constant argument; these carry the value of the moment instead, so their
// operations are registered apart, next to the component that has them:
//
//   NW_VEC2_OP(TouchMovement, GrabSpeed);   // void TouchMovement::GrabSpeed(Vec2)
//
// and written in scenes like call lists without "arg":
//
//   "onMove": [ { "target": "Player", "component": "TouchMovement", "op": "GrabSpeed" } ]
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace nw {

class Component;
class SceneObject;
struct TypeInfo;

using Vec2Operation = std::function<void(Component&, Vec2)>;

class Vec2Operations {
public:
    static void Add(std::type_index type, std::string name, Vec2Operation op);
    // The operation of this type or of one of its bases; null if there is none.
    static const Vec2Operation* Find(const TypeInfo& type, std::string_view name);
};

struct Vec2OpRegistrar {
    Vec2OpRegistrar(std::type_index type, const char* name, Vec2Operation op) { Vec2Operations::Add(type, name, std::move(op)); }
};

struct Vec2Call {
    Ref<SceneObject> target;
    std::string targetPath;  // as written, for log lines
    std::string component;
    std::string operation;
};

class Vec2CallList {
public:
    void Invoke(Vec2 value) const;
    void Add(SceneObject* target, std::string component, std::string operation);
    bool Empty() const { return calls.empty(); }

    std::vector<Vec2Call> calls;
};

template <>
struct FieldCodec<Vec2CallList> {
    static std::string_view TypeName() { return "vector2 call list"; }
    static bool Read(const nlohmann::json& j, Vec2CallList& out, LoadContext& ctx, std::string& err);
    static std::string Text(const Vec2CallList& list);
};

}  // namespace nw

#define NW_VEC2_OP(T, Op)                                                                            \
    [[maybe_unused]] static const ::nw::Vec2OpRegistrar nwVec2Op_##T##_##Op{                         \
        typeid(T), #Op, [](::nw::Component& c, ::nw::Vec2 v) { static_cast<T&>(c).Op(v); }}
