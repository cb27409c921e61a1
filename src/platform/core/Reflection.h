#pragma once
// Reflection: each component class declares once, next to its definition, the
// fields a scene may configure and the operations reachable by name. A member
// is known in scenes by its own name, written once:
//
//   NW_COMPONENT(objDoor) {
//       NW_FIELDS(type, speed);                 // degrees per second
//       NW_FIELDS(type, openAngle, locked);
//       NW_OPS(type, OpenDoorManual, Swing);    // Swing returns Routine: started when called by name
//       type.Field("doorSound", &objDoor::sound_);  // the rare member whose scene name differs
//       type.Property("isOpen", &objDoor::IsOpen);  // read-only, for the inspector
//   }
//
// Scene loading, call lists, named routines, repeating timers and the --print
// inspector all read these tables; nothing else repeats them. A property is a
// value the component works out (a voice playing, the fade's coverage): scenes
// cannot set it, the inspector reads it like a field.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/core/NameList.h"
#include "platform/core/Routine.h"
#include "platform/core/Value.h"

namespace nw {

class Component;
class SceneObject;

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<bool(Component&, const nlohmann::json&, LoadContext&, std::string& error)> read;
    std::function<std::string(const Component&)> text;
};

struct PropertyInfo {
    std::string name;
    std::string typeName;
    std::function<std::string(const Component&)> text;
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    bool isRoutine = false;
    std::function<void(Component&, const Value&)> call;       // plain operations
    std::function<Routine(Component&, const Value&)> routine;  // routine operations
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void);  // void for direct components
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::vector<FieldInfo> fields;
    std::vector<PropertyInfo> properties;
    std::vector<OpInfo> ops;

    const TypeInfo* Base() const;
    // Own entries first, then the base chain's.
    const FieldInfo* FindField(std::string_view fieldName) const;
    const PropertyInfo* FindProperty(std::string_view propertyName) const;
    const OpInfo* FindOp(std::string_view opName) const;
    bool IsA(const TypeInfo& other) const;
    // Every field, base fields first, in declaration order.
    std::vector<const FieldInfo*> AllFields() const;
};

class TypeRegistry {
public:
    static TypeInfo& Add(std::string name, std::type_index type);
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    // The type of T, registering a bare entry (no fields, no operations) if T never declared one.
    template <class T>
    static const TypeInfo& Of();
    static std::vector<const TypeInfo*> All();

private:
    static const TypeInfo& AddBare(std::type_index type, std::string name);
};

namespace detail {
template <class A>
struct ArgTraits;
template <> struct ArgTraits<void> { static constexpr ArgKind kind = ArgKind::None; };
template <> struct ArgTraits<bool> { static constexpr ArgKind kind = ArgKind::Bool; };
template <> struct ArgTraits<int> { static constexpr ArgKind kind = ArgKind::Int; };
template <> struct ArgTraits<float> { static constexpr ArgKind kind = ArgKind::Float; };
template <> struct ArgTraits<std::string> { static constexpr ArgKind kind = ArgKind::String; };
template <> struct ArgTraits<SceneObject*> { static constexpr ArgKind kind = ArgKind::Object; };
template <> struct ArgTraits<Vec2> { static constexpr ArgKind kind = ArgKind::Vec2; };

template <class A>
std::decay_t<A> FromValue(const Value& v) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, SceneObject*>) {
        auto* r = std::get_if<Ref<SceneObject>>(&v);
        return r ? r->Get() : nullptr;
    } else {
        auto* p = std::get_if<D>(&v);
        return p ? *p : D{};
    }
}
std::string DemangledName(const std::type_info& info);
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    using Built = T;

    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // Fields and operations of a base component class are inherited when the
    // class names its base here.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.baseType = typeid(B);
        return *this;
    }

    template <class F, class C>
    TypeBuilder& Field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = std::string(FieldCodec<F>::TypeName());
        f.read = [member](Component& c, const nlohmann::json& j, LoadContext& ctx, std::string& err) {
            return FieldCodec<F>::Read(j, static_cast<T&>(c).*member, ctx, err);
        };
        f.text = [member](const Component& c) { return FieldCodec<F>::Text(static_cast<const T&>(c).*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A read-only value: a const member function, or any callable taking const T&
    // (for values kept elsewhere, such as the listener's master volume).
    template <class C, class R>
    TypeBuilder& Property(std::string name, R (C::*getter)() const) {
        static_assert(std::is_base_of_v<C, T>);
        return Property(std::move(name), [getter](const T& c) { return (c.*getter)(); });
    }
    template <class F>
    TypeBuilder& Property(std::string name, F getter) {
        using R = std::decay_t<std::invoke_result_t<F, const T&>>;
        PropertyInfo p;
        p.name = std::move(name);
        p.typeName = std::string(FieldCodec<R>::TypeName());
        p.text = [getter](const Component& c) { return FieldCodec<R>::Text(getter(static_cast<const T&>(c))); };
        info_.properties.push_back(std::move(p));
        return *this;
    }

    template <class C, class R>
    TypeBuilder& Op(std::string name, R (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        OpInfo op;
        op.name = std::move(name);
        if constexpr (std::is_same_v<R, Routine>) {
            op.isRoutine = true;
            op.routine = [fn](Component& c, const Value&) { return (static_cast<T&>(c).*fn)(); };
        } else {
            op.call = [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); };
        }
        info_.ops.push_back(std::move(op));
        return *this;
    }

    template <class C, class R, class A>
    TypeBuilder& Op(std::string name, R (C::*fn)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using D = std::decay_t<A>;
        OpInfo op;
        op.name = std::move(name);
        op.arg = detail::ArgTraits<D>::kind;
        if constexpr (std::is_same_v<R, Routine>) {
            op.isRoutine = true;
            op.routine = [fn](Component& c, const Value& v) { return (static_cast<T&>(c).*fn)(detail::FromValue<D>(v)); };
        } else {
            op.call = [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(detail::FromValue<D>(v)); };
        }
        info_.ops.push_back(std::move(op));
        return *this;
    }

private:
    TypeInfo& info_;
};

// The component class a builder describes (for the name-once macros).
template <class Builder>
using BuiltBy = typename std::remove_reference_t<Builder>::Built;

template <class T>
struct TypeRegistrar {
    TypeRegistrar(const char* name, void (*describe)(TypeBuilder<T>&)) {
        TypeInfo& info = TypeRegistry::Add(name, typeid(T));
        if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::unique_ptr<Component>(new T()); };
        TypeBuilder<T> builder(info);
        describe(builder);
    }
};

template <class T>
const TypeInfo& TypeRegistry::Of() {
    if (const TypeInfo* info = Find(typeid(T))) return *info;
    return AddBare(typeid(T), detail::DemangledName(typeid(T)));
}

}  // namespace nw

// Declares a component type's reflected members; the body receives `type`, a TypeBuilder.
#define NW_COMPONENT(T)                                                                    \
    static void nwDescribe_##T(::nw::TypeBuilder<T>& type);                                \
    [[maybe_unused]] static const ::nw::TypeRegistrar<T> nwRegistrar_##T{#T, &nwDescribe_##T}; \
    static void nwDescribe_##T([[maybe_unused]] ::nw::TypeBuilder<T>& type)

// Fields and operations registered under their members' own names.
#define NW_FIELDS(builder, ...) builder NW_FOR_EACH(NW_FIELD_NAMED_AS_MEMBER, builder, __VA_ARGS__)
#define NW_OPS(builder, ...) builder NW_FOR_EACH(NW_OP_NAMED_AS_MEMBER, builder, __VA_ARGS__)
// Run-time members shown read-only (the inspector prints them; a scene that
// sets one is refused at load).
#define NW_PROPERTIES(builder, ...) builder NW_FOR_EACH(NW_PROPERTY_NAMED_AS_MEMBER, builder, __VA_ARGS__)
#define NW_PROPERTY_NAMED_AS_MEMBER(builder, member) \
    .Property(#member, [](const ::nw::BuiltBy<decltype(builder)>& c) { return c.member; })
#define NW_FIELD_NAMED_AS_MEMBER(builder, member) .Field(#member, &::nw::BuiltBy<decltype(builder)>::member)
#define NW_OP_NAMED_AS_MEMBER(builder, member) .Op(#member, &::nw::BuiltBy<decltype(builder)>::member)
