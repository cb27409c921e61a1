#pragma once
#include <string>
#include <variant>

#include "platform/core/Ref.h"

namespace nw {

class SceneObject;

// The one constant argument an operation may take when it is called by name
// (call lists, animation events, the command line).
using Value = std::variant<std::monostate, bool, int, float, std::string, Ref<SceneObject>>;

enum class ArgKind { None, Bool, Int, Float, String, Object };

std::string_view ArgKindName(ArgKind kind);
std::string ValueToText(const Value& value);

}  // namespace nw
