/*
 * Resolves a text address to a scene object and returns one of its values as text. Inspect splits
 * the address at its last slash, FindObject picks the object from the first part, and the second
 * part is tried as a built-in member before it is looked up on a component. error is written only
 * on failure, so callers should pass it in empty.
 */
#include "platform/core/Inspector.h"

#include <functional>

#include "platform/core/World.h"

namespace nw {
namespace {

// The first object, in scene order and inactive ones included, that matches.
SceneObject* FindInTree(SceneObject* object, const std::function<bool(const SceneObject&)>& matches) {
    // The object is tested before its children, and one child's whole subtree before the next
    // child, which gives scene order.
    if (matches(*object)) return object;
    for (SceneObject* child : object->Children())
        if (SceneObject* found = FindInTree(child, matches)) return found;
    return nullptr;
}

SceneObject* FindAny(World& world, const std::function<bool(const SceneObject&)>& matches) {
    for (SceneObject* root : world.Roots())
        if (SceneObject* found = FindInTree(root, matches)) return found;
    return nullptr;
}

// An active object wins over an inactive one of the same name or tag, the way
// the game's own look-ups see the scene.
SceneObject* FindObject(World& world, const std::string& objectPart) {
    // rfind with position 0 can match only at the start, so these are prefix tests.
    if (objectPart.rfind('@', 0) == 0) return FindByRole(world, objectPart);
    if (objectPart.rfind("tag:", 0) == 0) {
        const std::string tag = objectPart.substr(4);
        if (SceneObject* active = world.FindWithTag(tag)) return active;
        return FindAny(world, [&](const SceneObject& o) { return o.CompareTag(tag); });
    }
    // Without its prefix, "name:Root/Child" takes the same route as the plain path.
    const std::string path = objectPart.rfind("name:", 0) == 0 ? objectPart.substr(5) : objectPart;
    if (SceneObject* active = world.Find(path)) return active;
    const auto slash = path.find('/');
    if (slash == std::string::npos) return FindAny(world, [&](const SceneObject& o) { return o.Name() == path; });
    const std::string rootName = path.substr(0, slash);
    // Roots may share a name, so the search goes on when one lacks the child. "A/B/C" looks for
    // "B/C" below each root named "A".
    for (SceneObject* root : world.Roots())
        if (root->Name() == rootName)
            if (SceneObject* found = root->Find(path.substr(slash + 1))) return found;
    return nullptr;
}

}  // namespace

SceneObject* FindByRole(World& world, const std::string& reference) {
    if (reference.rfind('@', 0) != 0) return nullptr;
    const auto slash = reference.find('/');
    // For "@hand/Grip" the slash is at 5, so four characters from 1 give "hand", and "Grip" is
    // looked up below it. Only the first object with the role is tried.
    const std::string role = reference.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    SceneObject* o = FindAny(world, [&](const SceneObject& c) { return c.Role() == role; });
    return o && slash != std::string::npos ? o->Find(reference.substr(slash + 1)) : o;
}

std::string Inspect(World& world, const std::string& address, std::string& error) {
    // "Root/Child/Door.open" gives object "Root/Child" and member "Door.open". A slash at either
    // end would leave one part empty.
    const auto slash = address.rfind('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == address.size()) {
        error = "expected OBJECT/MEMBER, got '" + address + "'";
        return "";
    }
    const std::string objectPart = address.substr(0, slash);
    const std::string member = address.substr(slash + 1);
    SceneObject* object = FindObject(world, objectPart);
    if (!object) {
        error = "no object '" + objectPart + "'";
        return "";
    }
    // These names must be matched before the split at the dot, which would take "transform" for a
    // component type.
    const Transform& t = object->transform;
    if (member == "transform.position") return ToString(t.Position());
    if (member == "transform.localPosition") return ToString(t.LocalPosition());
    if (member == "transform.rotation") return ToString(t.EulerAngles());
    if (member == "transform.localRotation") return ToString(t.LocalEulerAngles());
    if (member == "transform.scale") return ToString(t.LocalScale());
    if (member == "active") return object->ActiveInHierarchy() ? "true" : "false";
    if (member == "activeSelf") return object->ActiveSelf() ? "true" : "false";
    // The first dot ends the type name; later dots stay in the field name.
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
    // "enabled" is answered first, and a field hides a property of the same name.
    if (fieldName == "enabled") return component->Enabled() ? "true" : "false";
    if (const FieldInfo* field = component->Type().FindField(fieldName)) return field->text(*component);
    if (const PropertyInfo* property = component->Type().FindProperty(fieldName)) return property->text(*component);
    error = typeName + " has no field or property '" + fieldName + "'";
    return "";
}

}  // namespace nw
