#pragma once
// The player rig in a room with a game manager and a counter that call lists
// bump, for the interaction engine's, the reticle's and the interactables' tests.
// The camera stands at (0, 1.6, 0) looking along +z.
#include <string>

#include "PlayerFixture.h"
#include "equipment/RightHand.h"
#include "world/Interactable.h"
#include "world/InteractionHint.h"
#include "interaction/Interactions.h"
#include "interaction/Reticle.h"
#include "interaction/ReticleSprite.h"
#include "sandbox/SandboxComponents.h"
#include "settings/Management.h"

namespace nw::test {

class InteractionFixture : public PlayerFixture {
protected:
    static constexpr float kEye = 1.6f;  // camera height

    // objects: JSON objects, each with a leading comma.
    void LoadGallery(const std::string& objects, const std::string& settingsFields = "", bool withSettings = false) {
        LoadRoom(R"(, {"prefab": "GameManager", "components": [{"type": "Management", "Stage": 0}]},
                     {"name": "Counter", "components": [{"type": "Counter"}]})" +
                 objects + (withSettings ? SettingsObject(settingsFields) : ""));
        Frames(2);
    }
    // A 0.4-unit box on the view axis whose near face is `distance` from the camera.
    static std::string Box(const std::string& name, float distance, const std::string& interactableFields = "",
                           const std::string& extra = "", float x = 0) {
        return R"(, {"name": ")" + name + R"(", "position": [)" + std::to_string(x) + "," + std::to_string(kEye) + "," +
               std::to_string(distance + 0.2f) + R"(],
                "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}, {"type": "MeshRenderer"},
                  {"type": "Interactable", "actionEvent": [{"target": "Counter", "component": "Counter", "op": "Increment"}])" +
               (interactableFields.empty() ? "" : ", " + interactableFields) + "}" + extra + "]}";
    }
    // An item off to the side, already in the scene, that tests put into the tray.
    static std::string Item(const std::string& name) {
        return R"(, {"name": ")" + name + R"(", "position": [3, 1, 3],
                "components": [{"type": "BoxCollider", "size": [0.1, 0.1, 0.1]}, {"type": "MeshRenderer"},
                  {"type": "Interactable", "actionEvent": [{"target": ")" + name + R"(", "component": "objItem", "op": "Action"}]},
                  {"type": "objItem"}, {"type": "FlyToPos", "_TargetPosition": [0, 0, 0]}]})";
    }

    Interactions* Engine() { return PlayerObject()->GetComponentInChildren<Interactions>(true); }
    ReticleSprite* Mark() { return PlayerObject()->GetComponentInChildren<ReticleSprite>(true); }
    Reticle* Placement() { return PlayerObject()->GetComponentInChildren<Reticle>(true); }
    Underline* Label() { return PlayerObject()->GetComponentInChildren<Underline>(true); }
    Management* Man() { return world.FindWithTag("Management")->GetComponent<Management>(); }
    Interactable* Thing(const std::string& name) { return Obj(name)->GetComponent<Interactable>(); }
    int Count() { return Obj("Counter")->GetComponent<sandbox::Counter>()->count; }
    SceneObject* Tray() { return world.FindWithTag("ItemTray"); }

    // One press of the developer action key.
    void Press() {
        Key(KeyCode::E, true);
        Frames(1);
        Key(KeyCode::E, false);
        Frames(1);
    }
    // Turns the body to this yaw (degrees, 0 is +z).
    void Face(float yaw) {
        PlayerObject()->Find("Body")->transform.SetLocalEulerAngles({0, yaw, 0});
        Frames(1);
    }
};

}  // namespace nw::test
