/*
 * Builds a small scene for each listed field, tries to set that field from the scene's JSON, and
 * compares the load error with the exact text expected. The table is the data and one loop does
 * the work, so protecting another field takes one more row. Each scene is loaded on its own, and a
 * failure names its type and field through the trace.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/WorldFixture.h"

namespace nw::test {
namespace {

class RunTimeStateTest : public WorldFixture {};

// What a component works out while playing is no scene's to set: each is
// refused naming file, object and field, whatever value is written.
TEST_F(RunTimeStateTest, ASceneSettingAComponentsRunTimeStateIsRefusedNamingTheField) {
    struct Case {
        const char* type;
        const char* field;
        // JSON text pasted in as it stands, so a string value carries its own escaped quotes.
        const char* value;
    };
    // The values suit their fields, for example a vector for a position. The refusal therefore has
    // to come from the field being run-time state and not from a malformed value.
    const Case cases[] = {
        {"Enemy", "alive", "false"},
        {"Enemy", "isLookAtRoutine", "true"},
        {"Enemy", "_gotShot", "true"},
        {"Enemy", "mode", "\"dead\""},
        {"Interactions", "InputMode", "2"},
        {"Interactions", "_Watching", "true"},
        {"Interactions", "carriedObject", "\"Thing\""},
        {"Interactions", "hitDistance", "1"},
        {"objDoor", "doorStatus", "1"},
        {"objDoor", "doorOpenAngle", "45"},
        {"objDoor", "onCollision", "true"},
        {"objDrawer", "_Moving", "true"},
        {"objDrawer", "_OpenPosition", "[0, 0, 1]"},
        {"objDrawerContact", "drawer", "\"Thing\""},
        {"MoveTo", "_OriginalPosition", "[0, 1, 0]"},
        {"Circles", "_Active", "true"},
        {"FlyToPos", "_isLerping", "true"},
        {"FlyToPos", "_endPosition", "[1, 0, 0]"},
        {"EnemyGround", "_enemyTransform", "\"Thing\""},
        {"MainMenu", "_SavegameMenu", "\"Thing\""},
        {"MainMenu", "SaveGame2", "true"},
        {"MainMenu", "DeleteBlock", "1"},
        {"OculusMainMenu", "_DeleteSavegameMenu", "\"Thing\""},
        {"OculusMainMenu", "SaveGame1", "true"},
        {"TouchMenu", "_ActiveMenu", "\"Thing\""},
        {"TouchMenu", "_ActualSettingsMenu", "\"Thing\""},
        {"TouchMenu", "_GDPRConsent", "\"Thing\""},
        {"VRPauseMenu", "_Active", "true"},
        {"VRPauseMenu", "_Init", "true"},
        {"VRPauseMenu", "_PlayerTransform", "\"Thing\""},
        {"objItemPlacement", "_isLerping", "true"},
        {"objItemPlacement", "timeTakenDuringLerp", "2"},
        {"objItemPlacement", "item", "\"Thing\""},
        {"objWeapon", "_isLerping", "true"},
        {"objWeapon", "_endPosition", "[1, 0, 0]"},
        {"Flashlight", "active", "true"},
        {"Flashlight", "origInt", "2"},
        {"Gun", "_GunCooldown", "true"},
        {"Gun", "_Active", "true"},
        {"RightHand", "_TargetPosition", "[0, 0, 0]"},
        {"LeftHand", "_LefttArm", "\"Thing\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        // The object Thing is there so that rows naming it refer to something that exists. The
        // first row becomes a component with type Enemy and alive set to false, on the object It
        // below Objects.
        const std::string scene = std::string(R"({"objects": [{"name": "Thing"}, {"name": "Objects", "children": [
            {"name": "It", "components": [{"type": ")") + c.type + R"(", ")" + c.field + "\": " + c.value +
                                  "}]}]}]}";
        // The whole message is compared, so changing its wording in the loader means changing it
        // here. For the first row it starts with Bad.json: /Objects/It: Enemy.alive.
        const std::string want = std::string("Bad.json: /Objects/It: ") + c.type + "." + c.field +
                                 ": run-time state (read-only); a scene cannot set it";
        EXPECT_EQ(LoadError(scene, "Bad"), want);
    }
}

}  // namespace
}  // namespace nw::test
