/*
 * Checks the drawer component through small JSON scenes: each test loads one, calls the drawer's
 * methods directly and steps simulated time. Action flips the goal flag _State at once, while the
 * model child slides over later frames with _Moving set, so the tests read the flag right after a
 * call and the position only after waiting. The model's local position is the measure throughout,
 * with zero as closed.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlayerFixture.h"
#include "world/Interactable.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "world/objDrawer.h"

namespace nw::test {
namespace {

class DrawerTest : public PlayerFixture {
protected:
    // A drawer whose front faces the root's -z, at the origin unless told.
    static std::string Drawer(float yaw, const std::string& fields = "", Vec3 at = {0, 0.8f, 0}) {
        // The fields text is spliced inside the objDrawer entry after a comma, so it must be bare
        // key and value pairs without braces or a leading comma. The Interactable starts locked,
        // which the lock test relies on.
        return R"({"name": "Drawer", "position": [)" + std::to_string(at.x) + "," + std::to_string(at.y) + "," +
               std::to_string(at.z) + R"(], "rotation": [0, )" + std::to_string(yaw) + R"(, 0], "components": [
            {"type": "Interactable", "locked": true}, {"type": "AudioSource"},
            {"type": "objDrawer", "doorOpenSound": "DrawerSlide", "doorOpenSound2": "DrawerSlide",
             "doorCloseSound": "DrawerSlide", "doorCloseSound2": "DrawerSlide")" +
               (fields.empty() ? "" : ", " + fields) + R"(}],
          "children": [{"name": "Model", "components": [
            {"type": "BoxCollider", "size": [0.5, 0.2, 0.5]}, {"type": "Rigidbody", "isKinematic": true}]}]})";
    }
    void LoadDrawer(float yaw, const std::string& fields = "") {
        Load(R"({"objects": [{"prefab": "GameManager"}, )" + Drawer(yaw, fields) + "]}");
        Frames(1);
    }
    objDrawer* TheDrawer() { return Obj("Drawer")->GetComponent<objDrawer>(); }
    Transform& Model() { return Obj("Drawer/Model")->transform; }
};

TEST_F(DrawerTest, SlidesOutAlongItsFrontForEveryFacingAndBackIn) {
    // Each pass loads a new scene, so the drawer and model are looked up afresh and no pointer is
    // kept from one yaw to the next.
    for (const float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
        SCOPED_TRACE(yaw);
        LoadDrawer(yaw);
        const Vec3 root = Obj("Drawer")->transform.Position();
        const Vec3 front = -Obj("Drawer")->transform.Forward();
        EXPECT_EQ(Model().LocalPosition(), Vec3{});
        TheDrawer()->Action();
        EXPECT_TRUE(TheDrawer()->_State);
        EXPECT_TRUE(TheDrawer()->_Moving);
        EXPECT_TRUE(Obj("Drawer")->GetComponent<AudioSource>()->IsPlaying());
        Seconds(2.0);
        // The slide must be over before the next Action, since one made while moving is ignored.
        EXPECT_FALSE(TheDrawer()->_Moving);
        const Vec3 out = Model().Position() - root;
        // Projecting on the front gives the sign as well as the length: a drawer sliding into its
        // back would give -0.6 here.
        EXPECT_NEAR(Vec3::Dot(out, front), 0.6f, 0.011f);
        EXPECT_GT(Vec3::Distance(Model().LocalPosition(), TheDrawer()->_OpenPosition), 0.0f);  // not snapped on
        TheDrawer()->Action();
        EXPECT_FALSE(TheDrawer()->_State);
        Seconds(2.0);
        EXPECT_LT(Vec3::Distance(Model().LocalPosition(), Vec3{}), 0.011f);
    }
}

TEST_F(DrawerTest, AnActionWhileSlidingDoesNothing) {
    LoadDrawer(0);
    TheDrawer()->Action();
    Frames(5);
    const Vec3 at = Model().LocalPosition();
    TheDrawer()->Action();
    // Action flips _State immediately, so a flag that is still true shows the second call was
    // dropped.
    EXPECT_TRUE(TheDrawer()->_State);
    Frames(1);
    EXPECT_GT(Vec3::Distance(Model().LocalPosition(), Vec3{}), Vec3::Distance(at, Vec3{}));  // still on its way out
}

TEST_F(DrawerTest, ADrawerSetOpenInTheSceneStartsOpen) {
    LoadDrawer(90, "\"_State\": true, \"_OpenDistance\": 0.4");
    // Exact equality, unlike after a slide: a drawer loaded open is placed right on its open
    // position.
    EXPECT_EQ(Model().LocalPosition(), TheDrawer()->_OpenPosition);
    EXPECT_NEAR(Vec3::Distance(Model().Position(), Obj("Drawer")->transform.Position()), 0.4f, 1e-4f);
    TheDrawer()->Action();
    EXPECT_FALSE(TheDrawer()->_State);
}

TEST_F(DrawerTest, ThePlayersBodyStopsASlideWhereItIsAndTheNextActionGoesTheOtherWay) {
    // The player stands just in front of the drawer: it slides into their body.
    LoadRoom(R"(, {"prefab": "GameManager"}, )" + Drawer(0, "", {0, 0.9f, 0.9f}), {0, 0.9f, 0});
    Frames(2);
    // Clears earlier messages so that the collision found below comes from this slide.
    log.Clear();
    TheDrawer()->Action();
    Seconds(1.0);
    EXPECT_TRUE(log.Contains("Collision"));
    EXPECT_FALSE(TheDrawer()->_Moving);
    EXPECT_TRUE(TheDrawer()->_State);  // the interrupted goal
    const float stoppedAt = Model().LocalPosition().z;
    EXPECT_LT(stoppedAt, -0.05f);
    EXPECT_GT(stoppedAt, -0.55f);  // short of the full 0.6
    // A second wait tells a real stop from a slide that is merely slow.
    Seconds(1.0);
    EXPECT_FLOAT_EQ(Model().LocalPosition().z, stoppedAt);
    TheDrawer()->Action();  // towards closed
    EXPECT_FALSE(TheDrawer()->_State);
    Seconds(2.0);
    EXPECT_NEAR(Model().LocalPosition().z, 0.0f, 0.011f);
}

TEST_F(DrawerTest, LockAndUnlockSwitchTheInteractablesFlag) {
    LoadDrawer(0);
    Interactable* lock = Obj("Drawer")->GetComponent<Interactable>();
    // Unlocking comes first because the scene starts locked; locking first would change nothing
    // and prove nothing.
    TheDrawer()->UnlockDrawer();
    EXPECT_FALSE(lock->locked);
    TheDrawer()->LockDrawer();
    EXPECT_TRUE(lock->locked);
}

TEST_F(DrawerTest, BadlyWiredDrawersAreRefusedAtLoad) {
    struct Case {
        const char* object;
        const char* message;
    };
    // Each object lacks one required thing. In the last, a single sound is enough to demand an
    // AudioSource.
    const Case cases[] = {
        {R"({"name": "Drawer", "components": [{"type": "Interactable"}, {"type": "objDrawer"}]})",
         "Bad.json: /Drawer: objDrawer: needs its moving part as its first child"},
        {R"({"name": "Drawer", "components": [{"type": "objDrawer"}], "children": [{"name": "Model"}]})",
         "Bad.json: /Drawer: objDrawer: needs an Interactable on the same object"},
        {R"({"name": "Drawer", "components": [{"type": "Interactable"}, {"type": "objDrawer", "doorCloseSound": "DrawerSlide"}],
             "children": [{"name": "Model"}]})",
         "Bad.json: /Drawer: objDrawer: has drawer sounds but no AudioSource"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        const std::string err = LoadError(R"({"objects": [)" + std::string(c.object) + "]}", "Bad");
        // Only the start is compared, so the loader may add detail after the expected text.
        EXPECT_EQ(err.substr(0, std::string(c.message).size()), c.message) << err;
    }
}

}  // namespace
}  // namespace nw::test
