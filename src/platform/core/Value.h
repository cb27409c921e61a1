#pragma once
#include <string>
#include <variant>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace nw {

class SceneObject;

// The one argument an operation may take when it is called by name: a constant
// (call lists, animation events, the command line) or the value a control
// passes when it invokes its list (the joystick's stick position).
using Value = std::variant<std::monostate, bool, int, float, std::string, Ref<SceneObject>, Vec2>;

enum class ArgKind { None, Bool, Int, Float, String, Object, Vec2 };

std::string_view ArgKindName(ArgKind kind);
std::string ValueToText(const Value& value);

}  // namespace nw
