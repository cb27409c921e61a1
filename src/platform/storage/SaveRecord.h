#pragma once
// Save records: plain structs whose fields are listed once, in field order,
// by one registration line next to the struct:
//
//   struct SaveTypeSettings { int _Difficulty = 2; int _Graphics = 2; };
//   NW_SAVE_RECORD(SaveTypeSettings, _Difficulty, _Graphics)
//
// The line goes in the struct's own namespace, after the struct. The record is
// then known by its name ("SaveTypeSettings") to the storage, which writes each
// field with its name and type so that a file read as the wrong record type, or
// by a later version with other fields, fails or skips cleanly.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/NameList.h"

namespace nw {

// Type tags as written in the file; the numbers are part of the format and never change.
enum class SaveFieldType : std::uint8_t {
    Bool = 1,
    Int = 2,        // 32-bit signed
    Float = 3,      // IEEE 754 single
    Double = 4,     // IEEE 754 double
    String = 5,     // UTF-8 bytes
    FloatList = 6,  // std::vector<float>
    Vec3 = 7,       // three singles x, y, z
};

const char* SaveFieldTypeName(SaveFieldType type);

// One field's value, in the order of SaveFieldType (index + 1 == tag).
using SaveValue = std::variant<bool, int, float, double, std::string, std::vector<float>, Vec3>;

SaveFieldType TypeOf(const SaveValue& value);
// "true", "42", "0.5", "\"Level_3\"", "[1, 2]", "(1, 2, 3)"
std::string SaveValueText(const SaveValue& value);

struct SaveFieldInfo {
    std::string name;
    SaveFieldType type;
    SaveValue (*get)(const void* record);
    void (*set)(void* record, const SaveValue& value);  // value holds this field's type
};

struct SaveRecordType {
    std::string name;
    std::vector<SaveFieldInfo> fields;

    const SaveFieldInfo* FindField(std::string_view fieldName) const;
};

// Every registered record type, by name; filled before main() by NW_SAVE_RECORD.
class SaveRecordRegistry {
public:
    // Returns true; a second type under the same name is refused with a log line.
    static bool Add(const SaveRecordType& type);
    static const SaveRecordType* Find(std::string_view name);
    static std::vector<const SaveRecordType*> All();
};

namespace detail {

template <class F>
constexpr bool kIsSaveFieldType =
    std::is_same_v<F, bool> || std::is_same_v<F, int> || std::is_same_v<F, float> || std::is_same_v<F, double> ||
    std::is_same_v<F, std::string> || std::is_same_v<F, std::vector<float>> || std::is_same_v<F, Vec3>;

template <class T, class F>
F MemberType(F T::*);

template <auto Member>
struct SaveFieldAccess {
    template <class T, class F>
    static T ClassOf(F T::*);
    using Record = decltype(ClassOf(Member));
    using Field = decltype(MemberType(Member));
    static_assert(kIsSaveFieldType<Field>,
                  "save fields are bool, int, float, double, std::string, std::vector<float> or Vec3");

    static SaveValue Get(const void* record) { return SaveValue(static_cast<const Record*>(record)->*Member); }
    static void Set(void* record, const SaveValue& value) {
        static_cast<Record*>(record)->*Member = std::get<Field>(value);
    }
};

template <auto Member>
SaveFieldInfo MakeSaveField(const char* name) {
    using Access = SaveFieldAccess<Member>;
    return {name, TypeOf(SaveValue(typename Access::Field{})), &Access::Get, &Access::Set};
}

}  // namespace detail

// The description of T, as declared by NW_SAVE_RECORD (found by argument-dependent lookup).
template <class T>
const SaveRecordType& SaveRecordTypeOf() {
    return NwSaveRecordType(static_cast<const T*>(nullptr));
}

}  // namespace nw

// One field of the list (up to 64 fields per record).
#define NW_SAVE_FIELD(Type, field) ::nw::detail::MakeSaveField<&Type::field>(#field),

#define NW_SAVE_RECORD(Type, ...)                                                                 \
    inline const ::nw::SaveRecordType& NwSaveRecordType(const Type*) {                            \
        static const ::nw::SaveRecordType type{#Type, {NW_FOR_EACH(NW_SAVE_FIELD, Type, __VA_ARGS__)}}; \
        return type;                                                                              \
    }                                                                                             \
    [[maybe_unused]] inline const bool nwSaveRecordRegistered_##Type =                            \
        ::nw::SaveRecordRegistry::Add(NwSaveRecordType(static_cast<const Type*>(nullptr)));
