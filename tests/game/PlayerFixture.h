#pragma once
// A floor and the real player rig, optionally with a settings object, for the
// player's, the mover's and the movement schemes' tests.
#include <string>

#include "GameFixture.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/CharacterController.h"
#include "player/Player.h"
#include "player/RBCharacterController.h"

namespace nw::test {

class PlayerFixture : public GameFixture {
protected:
    // The floor's side (units). Scenes with zombies bake its walk mesh: a fixture
    // whose moves stay near the middle takes a small one.
    int floorSide = 400;

    // extraObjects: JSON objects (with a leading comma) added to the scene.
    void LoadRoom(const std::string& extraObjects = "", Vec3 start = {0, 0.9f, 0}) {
        const std::string side = std::to_string(floorSide);
        Load(R"({"objects": [
          {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [)" + side +
             ", 1, " + side + R"(]}]},
          {"prefab": "PlayerRig", "position": [)" +
             std::to_string(start.x) + "," + std::to_string(start.y) + "," + std::to_string(start.z) + "]}" +
             extraObjects + "]}");
    }
    // A settings object as the menus leave it: phone play unless told otherwise.
    static std::string SettingsObject(const std::string& fields = "") {
        return R"(, {"name": "Settings", "tag": "Settings", "components": [{"type": "Settings")" +
               (fields.empty() ? "" : ", " + fields) + "}]}";
    }

    SceneObject* PlayerObject() { return world.FindWithTag("Playr"); }
    Player* ThePlayer() { return PlayerObject()->GetComponent<Player>(); }
    RBCharacterController* Mover() { return PlayerObject()->GetComponent<RBCharacterController>(); }
    CharacterController* Capsule() { return PlayerObject()->GetComponent<CharacterController>(); }
    Vec3 Position() { return PlayerObject()->transform.Position(); }

    // Distance between two points, ignoring height.
    static float Horizontal(Vec3 a, Vec3 b) { return Vec3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }
};

}  // namespace nw::test
