// Interactables: each lock kind opening and refusing, one-shot and repeatable
// use, the item tray, contact objects, removal after acting, load-time checks.
#include <gtest/gtest.h>

#include "InteractionFixture.h"
#include "platform/physics/Collider.h"
#include "world/FlyToPos.h"
#include "world/objItem.h"

namespace nw::test {
namespace {

// Loads small rooms from JSON text, aims the player's camera at a box, presses the action key and
// checks what the box did. LoadGallery builds the room, Box puts the target on the view axis and
// wires its action to a counter, Press sends the key and Count reads the counter back. Items need
// no aiming: PutInTray runs their action directly, then runs one frame before anything is checked.
// Loading a second room inside a test starts the counter at zero again, so counts from the first
// room do not carry over.
class InteractableTest : public InteractionFixture {
protected:
    // Calls the item's action instead of aiming, because Item places it at (3, 1, 3), off the view
    // axis. The named object must exist and carry an objItem, since both lookups are dereferenced
    // at once. A busy tray refuses the item without any sign to the caller, so tests that care
    // must look at the item's parent or the log.
    void PutInTray(const std::string& item) {
        Obj(item)->GetComponent<objItem>()->Action();
        Frames(1);
    }
};

// One row of the lock table: the first fields set the room up, the last three are the expected
// outcome. The look and the outcome are separate columns because they can disagree: a held item
// with the wrong stage shows "positive" and still refuses.
struct LockCase {
    const char* name;
    // Pasted by Box after a comma into the Interactable's JSON object, so it has to be a list of
    // members without the enclosing braces.
    const char* fields;  // the interactable's lock fields
    bool itemInTray;
    int stage;
    bool acts;
    const char* look;
    const char* label;
};

class LockKinds : public InteractableTest, public ::testing::WithParamInterface<LockCase> {};

// Runs one row from set-up to outcome: look and label are read before the press, the counter, lock
// flag and log after it, because acting also opens the lock and changes the label.
TEST_P(LockKinds, OpenOrRefuseAsTheLockSays) {
    const LockCase& c = GetParam();
    // The key is in the room for all rows, also those that expect it missing from the tray: an
    // itemName that names no object would be refused at load.
    LoadGallery(Box("Chest", 1.0f, c.fields) + Item("Key"));
    // The stage is set before the frames below run, so the look and label are worked out with it
    // and not with the manager's initial stage 0.
    Man()->Stage = c.stage;
    if (c.itemInTray) PutInTray("Key");
    Frames(2);
    EXPECT_EQ(Engine()->target, "Chest");
    EXPECT_EQ(Mark()->look, c.look);
    EXPECT_EQ(Label()->Text(), c.label);
    EXPECT_TRUE(Label()->Shown());
    Press();
    EXPECT_EQ(Count(), c.acts ? 1 : 0);
    // Holds for the unlocked row as well: it acts and was never locked, so both sides are false.
    EXPECT_EQ(Thing("Chest")->locked, !c.acts);
    EXPECT_EQ(log.Contains("Interactable:Action"), c.acts);
}

// When a lock asks for item and stage, the look and label follow the item alone, while the press
// needs both. With the key held and stage 5 against 6, the row expects "positive" and "Unlock
// Chest" but no action. The row names become test names, so they must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Interactable, LockKinds,
    ::testing::Values(LockCase{"Unlocked", R"("_Name": "Chest")", false, 0, true, "positive", "Chest"},
                      LockCase{"ItemMissing", R"("itemName": "Key")", false, 0, false, "negative", "Chest"},
                      LockCase{"ItemHeld", R"("itemName": "Key")", true, 0, true, "positive", "Unlock Chest"},
                      LockCase{"StageNotYet", R"("stageNumber": 6)", false, 5, false, "negative", "Chest"},
                      LockCase{"StageReached", R"("stageNumber": 6)", false, 6, true, "positive", "Unlock Chest"},
                      LockCase{"Plain", R"("locked": true)", false, 6, false, "negative", "Chest"},
                      // Stage 0 equals the plain lock's unset stage number; it still never opens by acting.
                      LockCase{"PlainAtStageZero", R"("locked": true)", false, 0, false, "negative", "Chest"},
                      LockCase{"ItemAndStageAtAnotherStage", R"("itemName": "Key", "stageNumber": 6)", true, 5, false,
                               "positive", "Unlock Chest"},
                      LockCase{"ItemAndStageBoth", R"("itemName": "Key", "stageNumber": 6)", true, 6, true, "positive",
                               "Unlock Chest"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(InteractableTest, AnEmptyNameShowsTheObjectsNameAndItemOrStageLocksStartLocked) {
    // The room asks for "locked": false on purpose; naming an item overrides that, so the box must
    // still come up locked.
    LoadGallery(Box("Crate", 1.0f, R"("itemName": "Key", "locked": false)") + Item("Key"));
    EXPECT_EQ(Thing("Crate")->_Name, "Crate");
    EXPECT_EQ(Thing("Crate")->_UnlockText, "Unlock Crate");
    EXPECT_TRUE(Thing("Crate")->locked);
    EXPECT_TRUE(Thing("Crate")->dependOnItem);
    EXPECT_EQ(Obj("Crate")->Tag(), "Interactable");
}

TEST_F(InteractableTest, AlockedObjectTurnsPositiveTheFrameItsItemReachesTheTray) {
    LoadGallery(Box("Chest", 1.0f, R"("itemName": "Key")") + Item("Key"));
    EXPECT_EQ(Mark()->look, "negative");
    // The single frame inside PutInTray is all the engine gets; another frame before the checks
    // would let a late change of look pass unnoticed.
    PutInTray("Key");
    EXPECT_EQ(Mark()->look, "positive");
    EXPECT_EQ(Label()->Text(), "Unlock Chest");
    EXPECT_TRUE(Engine()->gotItem);
}

TEST_F(InteractableTest, TheLabelFollowsAnUnlockWhileTheAimRests) {
    // A stage lock opened by acting, and an item lock once its item is used up: the aim never moves, yet the
    // label no longer offers to unlock what is open.
    LoadGallery(Box("Chest", 1.0f, R"("stageNumber": 6)"));
    Man()->Stage = 6;
    // Yaw 0 is where the body already points, so the aim stays on the box and the label has to
    // change because of the stage alone.
    Face(0);
    Frames(1);
    ASSERT_EQ(Label()->Text(), "Unlock Chest");
    Press();
    EXPECT_FALSE(Thing("Chest")->locked);
    EXPECT_EQ(Label()->Text(), "Chest");
    EXPECT_EQ(Mark()->look, "positive");

    LoadGallery(Box("Cabinet", 1.0f, R"("itemName": "Key", "_UseUpItem": true)") + Item("Key"));
    PutInTray("Key");
    ASSERT_EQ(Label()->Text(), "Unlock Cabinet");
    Press();
    // The label changes only after the used item has faded and is destroyed, which takes less than
    // these 0.6 s.
    Seconds(0.6);
    EXPECT_EQ(Label()->Text(), "Cabinet");
}

TEST_F(InteractableTest, OneShotActsOnceRepeatableEveryTime) {
    LoadGallery(Box("Once", 1.0f, R"("_PermanentUnlock": false)"));
    // Press releases the key again, so these are three separate presses, and two of them must do
    // nothing.
    for (int i = 0; i < 3; ++i) Press();
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(Thing("Once")->_used);

    // Without extra fields a box is repeatable. The new room brings a new counter, so the total is
    // 3 and not 4.
    LoadGallery(Box("Again", 1.0f));
    for (int i = 0; i < 3; ++i) Press();
    EXPECT_EQ(Count(), 3);
}

TEST_F(InteractableTest, ARepeatableItemLockStaysOpenAfterTheItemIsUsedUp) {
    LoadGallery(Box("Chest", 1.0f, R"("itemName": "Key", "_UseUpItem": true)") + Item("Key"));
    PutInTray("Key");
    Press();
    EXPECT_EQ(Count(), 1);
    Seconds(0.6);
    EXPECT_EQ(Obj("Key"), nullptr) << "used up: faded and destroyed";
    EXPECT_EQ(Tray()->ChildCount(), 0);
    // The key no longer exists here, so this press could not succeed if the item condition were
    // still in force.
    Press();
    EXPECT_EQ(Count(), 2) << "its conditions were dropped when it opened";
    EXPECT_FALSE(Thing("Chest")->dependOnItem);
}

TEST_F(InteractableTest, AnItemLockWithoutUseUpLeavesTheItemInTheTray) {
    LoadGallery(Box("Chest", 1.0f, R"("itemName": "Key")") + Item("Key"));
    PutInTray("Key");
    Press();
    EXPECT_EQ(Count(), 1);
    // Longer than the 0.6 s in which a used-up item disappears in the other tests, so an item
    // still present now was really kept.
    Seconds(1.0);
    ASSERT_NE(Obj("Key"), nullptr);
    EXPECT_EQ(Obj("Key")->Parent(), Tray());
}

TEST_F(InteractableTest, ItemAndStageLockUsesTheItemUpEvenWhenTheStageRefuses) {
    LoadGallery(Box("Chest", 1.0f, R"("itemName": "Key", "stageNumber": 6, "_UseUpItem": true)") + Item("Key"));
    Man()->Stage = 5;
    PutInTray("Key");
    // The item half of the lock is met and the stage half is not (5 against 6): the press spends
    // the key although the counter stays at 0.
    Press();
    EXPECT_EQ(Count(), 0);
    Seconds(0.6);
    EXPECT_EQ(Obj("Key"), nullptr);
}

// A plain lock names neither item nor stage, so there is nothing a press could fulfil; it opens
// when other code clears the flag.
TEST_F(InteractableTest, APlainLockOpensOnlyFromOutside) {
    LoadGallery(Box("Door", 1.0f, R"("locked": true)"));
    Press();
    EXPECT_EQ(Count(), 0);
    Thing("Door")->locked = false;  // what a lever's UnlockDoor does
    Frames(1);
    Press();
    EXPECT_EQ(Count(), 1);
}

TEST_F(InteractableTest, UnlockRemoveDestroysItsObjectWhenTheLockOpens) {
    // The remover is a second component on the chest, passed through Box's extra argument, and it
    // names the padlock to destroy. The padlock stands at (5, 0, 5), away from the aim.
    LoadGallery(Box("Chest", 1.0f, R"("itemName": "Key")",
                    R"(, {"type": "Interactable_UnlockRemove", "_GameObject": "Padlock"})") +
                Item("Key") + R"(, {"name": "Padlock", "position": [5, 0, 5]})");
    Press();
    EXPECT_NE(Obj("Padlock"), nullptr) << "refused: stays";
    PutInTray("Key");
    Press();
    EXPECT_EQ(Obj("Padlock"), nullptr);
}

// The item tray ----------------------------------------------------------

TEST_F(InteractableTest, TheTrayCheckMatchesOnlyADirectChildByExactName) {
    // The two names share a beginning, so a comparison by prefix would confuse them; the checks
    // below also try another case and a shortened name.
    LoadGallery(Item("Key") + Item("Key2"));
    Interactions* engine = Engine();
    EXPECT_FALSE(engine->CheckInvForItem("Key"));
    PutInTray("Key");
    EXPECT_TRUE(engine->CheckInvForItem("Key"));
    EXPECT_FALSE(engine->CheckInvForItem("key"));
    EXPECT_FALSE(engine->CheckInvForItem("Ke"));
    Obj("Key2")->SetParent(Obj(ObjectPath(Tray()) + "/Key"));  // a grandchild is not held
    EXPECT_FALSE(engine->CheckInvForItem("Key2"));
}

TEST_F(InteractableTest, ABusyTrayRefusesASecondItem) {
    LoadGallery(Item("Key") + Item("Coin"));
    PutInTray("Key");
    // The refused item stays where it was and is not queued for later.
    PutInTray("Coin");
    EXPECT_TRUE(log.Contains("ItemTray is busy"));
    EXPECT_NE(Obj("Coin")->Parent(), Tray());
    EXPECT_EQ(Tray()->ChildCount(), 1);
}

TEST_F(InteractableTest, AnItemGlidesIntoItsTrayPoseAtItsSpeed) {
    LoadGallery(Item("Key"));
    SceneObject* key = Obj("Key");
    PutInTray("Key");
    EXPECT_EQ(key->Layer(), 2) << "developer mode: the layer rays ignore";
    EXPECT_FALSE(key->GetComponent<Collider>()->Enabled());
    // The target is the tray's origin, so the start position's length is the whole way. At 1.7
    // units per second a way of 3.4 would take 2 s and have 1.7 units left after 1 s.
    const float length = Vec3::Distance(key->GetComponent<FlyToPos>()->_startPosition, {0, 0, 0});
    EXPECT_NEAR(key->GetComponent<FlyToPos>()->timeTakenDuringLerp, length / 1.7f, 1e-4f);
    Seconds(length / 1.7f / 2);
    EXPECT_NEAR(Vec3::Distance(key->transform.LocalPosition(), {0, 0, 0}), length / 2, 0.05f);
    // The extra 0.05 s carries the clock past the end, so the glide has finished whatever the
    // rounding to whole frames.
    Seconds(length / 1.7f / 2 + 0.05);
    EXPECT_NEAR(Vec3::Distance(key->transform.LocalPosition(), {0, 0, 0}), 0.0f, 1e-4f);
    EXPECT_FALSE(key->GetComponent<FlyToPos>()->_isLerping);
}

TEST_F(InteractableTest, EulerAnglesGlideComponentByComponent) {
    LoadGallery(R"(, {"name": "Thing", "rotation": [0, 350, 0], "components": [{"type": "FlyToPos"}]})");
    auto* fly = Obj("Thing")->GetComponent<FlyToPos>();
    // 0.85 units at 1.7 units per second make a glide of 0.5 s, so the 0.25 s below is its middle,
    // where the yaw is (350 + 10) / 2 = 180.
    fly->CustomAction(true, {0.85f, 0, 0}, {0, 10, 0}, 1.7f);
    Seconds(0.25);
    // Half way through 340 degrees the other way round: 180, not 0.
    EXPECT_NEAR(Obj("Thing")->transform.LocalEulerAngles().y, 180.0f, 8.0f);
    Seconds(0.3);
    EXPECT_NEAR(Obj("Thing")->transform.LocalEulerAngles().y, 10.0f, 0.1f);
}

// Contact, removal, bad wiring ---------------------------------------------

TEST_F(InteractableTest, AContactObjectActsOncePerEntry) {
    LoadGallery(R"(, {"name": "Plate", "position": [0, 0.9, 4],
        "components": [{"type": "BoxCollider", "size": [1, 2, 1], "isTrigger": true},
          {"type": "Interactable", "interactOnCollision": true,
           "actionEvent": [{"target": "Counter", "component": "Counter", "op": "Increment"}]}]})");
    ThePlayer()->SetNewPosition({0, 0.9f, 4}, false);
    Seconds(0.3);
    EXPECT_EQ(Count(), 1);
    // The player is still inside the trigger: neither staying there nor the action key may add to
    // the count.
    Press();
    Seconds(0.3);
    EXPECT_EQ(Count(), 1) << "not again while inside, nor from the action key";
    // Leaving arms the plate again; the second entry is what brings the count to 2.
    ThePlayer()->SetNewPosition({0, 0.9f, 0}, false);
    Seconds(0.3);
    ThePlayer()->SetNewPosition({0, 0.9f, 4}, false);
    Seconds(0.3);
    EXPECT_EQ(Count(), 2);
}

TEST_F(InteractableTest, DestroyAfterTurnsOffTheColliderAndRemovesTheObject) {
    LoadGallery(Box("Note", 1.0f, R"("_DestroyAfter": true)"));
    Press();
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Obj("Note"), nullptr) << "no sound playing: gone at once";
}

TEST_F(InteractableTest, WrongWiringIsRefusedAtLoadOrLogged) {
    // An item lock naming no object in the scene could never open: refused.
    const std::string noItem = LoadError(R"({"objects": [{"name": "Door", "components": [{"type": "BoxCollider"},
        {"type": "Interactable", "itemName": "Ky"}]}]})");
    // The whole message is compared, so it must keep naming the file, the object's path, the
    // component and the bad value.
    EXPECT_EQ(noItem, "Test.json: /Door: Interactable: itemName 'Ky' names no object in the scene");
    // A call list naming an operation that does not exist: refused by the call list itself.
    const std::string badOp = LoadError(R"({"objects": [{"name": "Door", "components": [{"type": "BoxCollider"},
        {"type": "Interactable", "actionEvent": [{"target": "Door", "component": "Interactable", "op": "Open"}]}]}]})");
    EXPECT_NE(badOp.find("Test.json"), std::string::npos) << badOp;
    EXPECT_NE(badOp.find("Open"), std::string::npos) << badOp;
    // No collider: runs, with the log line.
    LoadGallery(R"(, {"name": "Ghost", "components": [{"type": "Interactable"}]})");
    EXPECT_TRUE(log.Contains("Cant get collider onGhost"));
}

TEST_F(InteractableTest, WithoutAGameManagerAnInteractableRemovesItself) {
    // Uses Load because LoadGallery would add the game manager that has to be absent here.
    Load(R"({"objects": [{"name": "Lever", "components": [{"type": "BoxCollider"}, {"type": "Interactable"}]}]})");
    Frames(2);
    EXPECT_TRUE(log.Contains("Cant Find Management!"));
    // Only the component goes. The object stays, and its tag shows that the component had already
    // set it before removing itself.
    EXPECT_EQ(Obj("Lever")->GetComponent<Interactable>(), nullptr);
    EXPECT_EQ(Obj("Lever")->Tag(), "Interactable");
}

}  // namespace
}  // namespace nw::test
