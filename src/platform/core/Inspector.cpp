#include "platform/core/Inspector.h"

#include "platform/core/World.h"

namespace nw {

std::string Inspect(World& world, const std::string& address, std::string& error) {
    const auto slash = address.rfind('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == address.size()) {
        error = "expected OBJECT/MEMBER, got '" + address + "'";
        return "";
    }
    const std::string objectPart = address.substr(0, slash);
    const std::string member = address.substr(slash + 1);
    SceneObject* object = nullptr;
    if (objectPart.rfind("tag:", 0) == 0) object = world.FindWithTag(objectPart.substr(4));
    else if (objectPart.rfind("name:", 0) == 0) object = world.Find(objectPart.substr(5));
    else object = world.Find(objectPart);
    if (!object) {
        error = "no active object '" + objectPart + "'";
        return "";
    }
    const Transform& t = object->transform;
    if (member == "transform.position") return ToString(t.Position());
    if (member == "transform.localPosition") return ToString(t.LocalPosition());
    if (member == "transform.rotation") return ToString(t.EulerAngles());
    if (member == "transform.localRotation") return ToString(t.LocalEulerAngles());
    if (member == "transform.scale") return ToString(t.LocalScale());
    if (member == "active") return object->ActiveInHierarchy() ? "true" : "false";
    const auto dot = member.find('.');
    if (dot == std::string::npos) {
        error = "expected ComponentType.field or transform.position, got '" + member + "'";
        return "";
    }
    const std::string typeName = member.substr(0, dot);
    const std::string fieldName = member.substr(dot + 1);
    Component* component = object->GetComponent(typeName);
    if (!component) {
        error = objectPart + " has no component " + typeName;
        return "";
    }
    if (fieldName == "enabled") return component->Enabled() ? "true" : "false";
    const FieldInfo* field = component->Type().FindField(fieldName);
    if (!field) {
        error = typeName + " has no field '" + fieldName + "'";
        return "";
    }
    return field->text(*component);
}

}  // namespace nw
