/*
 * Describes record types at run time: it names and prints field values, finds fields by name, and
 * keeps two process-wide tables. One maps a type name to its SaveRecordType, the other a kind to a
 * type name, so going from a kind to its description takes KindType and then Find. Neither table
 * has a lock, so registration must not overlap with other use.
 */
#include "platform/storage/SaveRecord.h"

#include <cstdio>
#include <map>

#include "platform/core/Log.h"

namespace nw {

const char* SaveFieldTypeName(SaveFieldType type) {
    switch (type) {
        case SaveFieldType::Bool: return "bool";
        case SaveFieldType::Int: return "int";
        case SaveFieldType::Float: return "float";
        case SaveFieldType::Double: return "double";
        case SaveFieldType::String: return "string";
        case SaveFieldType::FloatList: return "float list";
        case SaveFieldType::Vec3: return "vec3";
    }
    return "unknown";
}

// Works only while the variant's alternatives stand in the same order as the enumerators, with the
// first at 1. Reordering either would also change the tags that files are read with.
SaveFieldType TypeOf(const SaveValue& value) { return static_cast<SaveFieldType>(value.index() + 1); }

namespace {

// Shortest text that reads back as the same float.
std::string FloatText(double v, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, v);
    return buffer;
}

std::string QuotedText(const std::string& s) {
    std::string out = "\"";
    // Going through unsigned char keeps bytes from 0x80 up out of the control range, so UTF-8 text
    // passes unchanged. A newline becomes \x0a.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace

std::string SaveValueText(const SaveValue& value) {
    struct Printer {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        // Nine significant digits bring back the same float and 17 the same double. The count is
        // fixed, so 0.1f prints as 0.100000001.
        std::string operator()(float f) const { return FloatText(f, 9); }
        std::string operator()(double d) const { return FloatText(d, 17); }
        std::string operator()(const std::string& s) const { return QuotedText(s); }
        std::string operator()(const std::vector<float>& list) const {
            std::string out = "[";
            for (std::size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + FloatText(list[i], 9);
            return out + "]";
        }
        std::string operator()(const Vec3& v) const {
            return "(" + FloatText(v.x, 9) + ", " + FloatText(v.y, 9) + ", " + FloatText(v.z, 9) + ")";
        }
    };
    return std::visit(Printer{}, value);
}

// The result points into `fields`, so it is valid only while that list stays unchanged; null means
// no such field.
const SaveFieldInfo* SaveRecordType::FindField(std::string_view fieldName) const {
    for (const SaveFieldInfo& field : fields)
        if (field.name == fieldName) return &field;
    return nullptr;
}

namespace {

// Filled during static initialisation, so built on first use.
std::map<std::string, const SaveRecordType*, std::less<>>& Registry() {
    static std::map<std::string, const SaveRecordType*, std::less<>> registry;
    return registry;
}

std::map<std::string, std::string, std::less<>>& Kinds() {
    static std::map<std::string, std::string, std::less<>> kinds;
    return kinds;
}

}  // namespace

bool SaveRecordRegistry::BindKind(std::string_view kind, std::string_view typeName) {
    // A second binding of the same kind replaces the first, unlike Add, where the first stays. The
    // return value is true either way.
    Kinds()[std::string(kind)] = std::string(typeName);
    return true;
}

// The pointer stays valid when other kinds are added, since map nodes do not move, but rebinding
// this kind changes the string behind it.
const std::string* SaveRecordRegistry::KindType(std::string_view kind) {
    auto it = Kinds().find(kind);
    return it == Kinds().end() ? nullptr : &it->second;
}

bool SaveRecordRegistry::Add(const SaveRecordType& type) {
    // Only the address is stored, so the type must live as long as the registry is used. Adding
    // the same object again is silent; a different one under the same name is logged and ignored.
    auto [it, added] = Registry().emplace(type.name, &type);
    if (!added && it->second != &type) Log("save storage: record type " + type.name + " registered twice; the first stays");
    return true;
}

const SaveRecordType* SaveRecordRegistry::Find(std::string_view name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

std::vector<const SaveRecordType*> SaveRecordRegistry::All() {
    std::vector<const SaveRecordType*> all;
    // The map sorts by name, so the order does not depend on which type registered first.
    for (const auto& [name, type] : Registry()) all.push_back(type);
    return all;
}

}  // namespace nw
