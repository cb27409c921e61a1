/*
 * Keeps the table of component types and answers lookups in it, and turns values to and from text
 * or JSON. Registrars fill the table during static initialisation through Add; afterwards loaders
 * and inspectors find a TypeInfo by name or by C++ type. Member lookups start at that type and
 * climb through Base, which goes back to the registry at each step, so a base class may be
 * registered after the classes derived from it. The codec helpers report bad input through a false
 * return and an error text.
 */
#include "platform/core/Reflection.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace nw {
namespace {

// The vector owns the entries and the maps only point at them. Each TypeInfo is allocated
// separately, so its address stays valid while the vector grows; builders and callers hold on to
// it.
struct Registry {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::map<std::string, TypeInfo*, std::less<>> byName;
    std::map<std::type_index, TypeInfo*> byType;
};

// A function-local static exists from the first call, so registrars in other source files can use
// it whatever order their static initialisers run in.
Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

TypeInfo& TypeRegistry::Add(std::string name, std::type_index type) {
    Registry& r = GetRegistry();
    // Adding a type again returns the existing entry under its first name, and the new name is
    // dropped.
    if (auto it = r.byType.find(type); it != r.byType.end()) return *it->second;
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = type;
    TypeInfo* raw = info.get();
    r.types.push_back(std::move(info));
    // When two different types share a name, the first keeps it. The second is still stored and
    // can be found by its C++ type, but not by name.
    if (!r.byName.emplace(raw->name, raw).second) Log("Component type registered twice: " + raw->name);
    r.byType.emplace(type, raw);
    return *raw;
}

const TypeInfo& TypeRegistry::AddBare(std::type_index type, std::string name) { return Add(std::move(name), type); }

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    Registry& r = GetRegistry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    Registry& r = GetRegistry();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (const auto& t : GetRegistry().types) out.push_back(t.get());
    return out;
}

const TypeInfo* TypeInfo::Base() const {
    // Also null when the named base was never registered, which ends every walk up the chain
    // there.
    return baseType == typeid(void) ? nullptr : TypeRegistry::Find(baseType);
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    // The nearest class wins: a field declared in the derived type hides a base field of the same
    // name.
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const FieldInfo& f : t->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

const PropertyInfo* TypeInfo::FindProperty(std::string_view propertyName) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const PropertyInfo& p : t->properties)
            if (p.name == propertyName) return &p;
    return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view opName) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const OpInfo& op : t->ops)
            if (op.name == opName) return &op;
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        if (t == &other) return true;
    return false;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const FieldInfo*> out;
    // Recursing before adding its own fields puts the root type's fields first. The pointers refer
    // into each type's fields vector, so adding a field to one of those types later can invalidate
    // them.
    if (const TypeInfo* base = Base()) out = base->AllFields();
    for (const FieldInfo& f : fields) out.push_back(&f);
    return out;
}

namespace detail {

std::string DemangledName(const std::type_info& info) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it must be released with free, not
    // delete. On failure the raw mangled name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
    std::string full = (status == 0 && name) ? name.get() : info.name();
    // Registered names are bare class names: drop namespaces.
    if (auto pos = full.rfind("::"); pos != std::string::npos) full = full.substr(pos + 2);
    return full;
}

// out must have room for max floats. Entries past the list's length keep their values, which lets
// callers preset defaults; after a failure some entries may already be overwritten.
bool ReadFloats(const nlohmann::json& j, float* out, std::size_t min, std::size_t max, std::string& err) {
    if (!j.is_array() || j.size() < min || j.size() > max) {
        err = min == max ? "expected a list of " + std::to_string(min) + " numbers"
                         : "expected a list of " + std::to_string(min) + " to " + std::to_string(max) + " numbers";
        return false;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        // The comma expression sets the error and then returns false.
        if (!j[i].is_number()) return err = "expected numbers in the list", false;
        out[i] = j[i].get<float>();
    }
    return true;
}

std::string FormatFloat(float v) {
    char buf[32];
    // %g keeps six significant digits and drops trailing zeros: 2.0f gives "2" and 1234567 gives
    // "1.23457e+06". The text is for reading, not for restoring the exact value.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace detail

bool FieldCodec<Color>::Read(const nlohmann::json& j, Color& out, LoadContext&, std::string& err) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // stoi throws on text that is not hexadecimal, so this may only be called once shapeOk
        // holds. For "#ff8800", hex(3) reads "88", which is 136 / 255, about 0.533.
        auto hex = [&](std::size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
        const bool shapeOk = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                             s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!shapeOk) return err = "expected a colour like \"#ff8800\" or [r, g, b, a]", false;
        out = Color(hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f);
        return true;
    }
    // Alpha is preset to 1, so a list of three numbers gives an opaque colour.
    float c[4] = {0, 0, 0, 1};
    if (!detail::ReadFloats(j, c, 3, 4, err)) return false;
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

std::string_view ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "none";
        case ArgKind::Bool: return "bool";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::String: return "string";
        case ArgKind::Object: return "object";
        case ArgKind::Vec2: return "vector2";
    }
    // Reached only by a value outside the enumerators.
    return "none";
}

std::string ValueToText(const Value& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return detail::FormatFloat(f); }
        std::string operator()(const std::string& s) const { return s; }
        // A reference whose object has been destroyed tests false and prints as "null".
        std::string operator()(const Ref<SceneObject>& r) const { return r ? ObjectPath(r.Get()) : "null"; }
        std::string operator()(Vec2 v) const { return detail::FormatFloat(v.x) + ", " + detail::FormatFloat(v.y); }
    };
    return std::visit(Visitor{}, value);
}

std::string ObjectPath(const SceneObject* object) {
    if (!object) return "null";
    std::string path = object->Name();
    // Each parent goes in front, so a Handle under Door under Hall gives "Hall/Door/Handle".
    for (const SceneObject* p = object->Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

}  // namespace nw
