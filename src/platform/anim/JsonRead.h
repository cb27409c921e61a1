/*
 * Checks one JSON value at a time and copies it out, reporting success as a bool and the reason
 * for a failure through a shared error string. Callers run CheckObject on an object first and then
 * the field readers, stopping at the first false. An optional field that is absent counts as
 * success and leaves the output as it was, so defaults are set by the caller beforehand.
 */
#pragma once
// Small strict readers for animation content files: every error names the
// JSON path of the bad value. Internal to platform/anim.
#include <cmath>
#include <initializer_list>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

namespace nw::anim_json {

// Returns false in every case, so a caller can report and leave in one statement. An empty path
// stands for the document root and is shown as "/".
inline bool Fail(std::string& error, const std::string& path, const std::string& what) {
    error = (path.empty() ? std::string("/") : path) + ": " + what;
    return false;
}

// An object whose keys are all in `allowed` (a misspelt field is an error, not
// a silently ignored default).
inline bool CheckObject(const nlohmann::json& j, const std::string& path, std::initializer_list<const char*> allowed,
                        std::string& error) {
    if (!j.is_object()) return Fail(error, path, "must be an object");
    for (const auto& item : j.items()) {
        bool known = false;
        // Compares the text of the key, not the pointers.
        for (const char* a : allowed) known = known || item.key() == a;
        if (!known) return Fail(error, path + "/" + item.key(), "unknown field");
    }
    return true;
}

inline bool ReadFloat(const nlohmann::json& j, const char* key, const std::string& path, float& out,
                      std::string& error, bool required = false) {
    // The lookup below needs the key to exist, as operator[] on a const object does not handle a
    // missing one.
    if (!j.contains(key)) return required ? Fail(error, path + "/" + key, "is missing") : true;
    const auto& v = j[key];
    // Tested as a double, before the value is narrowed to float.
    if (!v.is_number() || !std::isfinite(v.get<double>())) return Fail(error, path + "/" + key, "must be a number");
    out = v.get<float>();
    return true;
}

inline bool ReadBool(const nlohmann::json& j, const char* key, const std::string& path, bool& out,
                     std::string& error) {
    if (!j.contains(key)) return true;
    // Strict about the type: 0 and 1 are not taken as booleans.
    if (!j[key].is_boolean()) return Fail(error, path + "/" + key, "must be true or false");
    out = j[key].get<bool>();
    return true;
}

// An empty string is accepted as present. Callers that need some text check for that themselves.
inline bool ReadString(const nlohmann::json& j, const char* key, const std::string& path, std::string& out,
                       std::string& error, bool required) {
    if (!j.contains(key)) return required ? Fail(error, path + "/" + key, "is missing") : true;
    if (!j[key].is_string()) return Fail(error, path + "/" + key, "must be a string");
    out = j[key].get<std::string>();
    return true;
}

inline bool ReadVec3(const nlohmann::json& j, const char* key, const std::string& path, Vec3& out,
                     std::string& error, bool required) {
    if (!j.contains(key)) return required ? Fail(error, path + "/" + key, "is missing") : true;
    const auto& v = j[key];
    if (!v.is_array() || v.size() != 3) return Fail(error, path + "/" + key, "must be an array of 3 numbers");
    // Collected here first, so a bad third number leaves out unchanged.
    float f[3];
    for (std::size_t i = 0; i < 3; ++i) {
        if (!v[i].is_number() || !std::isfinite(v[i].get<double>()))
            return Fail(error, path + "/" + key, "must be an array of 3 numbers");
        f[i] = v[i].get<float>();
    }
    out = {f[0], f[1], f[2]};
    return true;
}

}  // namespace nw::anim_json
