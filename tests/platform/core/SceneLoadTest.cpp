/*
 * Loads small JSON scenes and checks both the objects that come out and the exact wording of the
 * refusals. Most tests pass the scene as an inline string through the fixture's Load or LoadError
 * into its shared world. Tests that need prefabs or real files write them under the test temp
 * directory and load them by name through a second World pointed at that directory. Load errors
 * are strings, and an empty one means the load succeeded. The component types declared here are
 * registered with NW_COMPONENT, so the JSON refers to them and their fields by the names used in
 * the code.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestComponents.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/CallList.h"
#include "platform/core/Inspector.h"
#include "support/WorldFixture.h"

namespace nw::test {
namespace {

// A component with one field of every kind a scene can configure.
class Configured : public Component {
public:
    // The defaults differ from what the first test's scene sets (flag becomes true, speed 2), so a
    // value that was never applied shows up. The scene leaves count out, and there the default 3
    // has to survive.
    bool flag = false;
    int count = 3;
    float speed = 1.5f;
    std::string label = "none";
    Vec3 offset;
    Color tint = Color::White();
    KeyCode key = KeyCode::None;
    Ref<SceneObject> target;
    // The scene gives the path of an object, and the reference resolves to the Stepper on it. A
    // path to an object without a Stepper is a load error, even though the object exists.
    Ref<Stepper> stepper;
    std::vector<int> numbers;
    std::vector<Ref<SceneObject>> targets;
    // Each call names a target, a component, an operation and, where needed, an argument. The load
    // checks that the operation exists and that the argument's type fits, but whether the target
    // really has the component shows only when the call is invoked.
    CallList onUse;
    AssetRef clip;
    // Returns an empty string when the component accepts its values, otherwise the reason. The
    // loader puts file, object path and type in front, so count -1 on D under A is reported as
    // "Bad.json: /A/D: Configured: count must be 0 or more".
    std::string CheckLoadedScene(const std::vector<SceneObject*>&) const override {
        return count < 0 ? "count must be 0 or more" : "";
    }
};

// A field has to be listed here before a scene can set it, since a key that matches no registered
// field is refused, as "sped" is below. Renaming a member therefore also means changing the JSON
// in these tests.
NW_COMPONENT(Configured) {
    NW_FIELDS(type, flag);
    NW_FIELDS(type, count);
    NW_FIELDS(type, speed);
    NW_FIELDS(type, label);
    NW_FIELDS(type, offset);
    NW_FIELDS(type, tint);
    NW_FIELDS(type, key);
    NW_FIELDS(type, target);
    NW_FIELDS(type, stepper);
    NW_FIELDS(type, numbers);
    NW_FIELDS(type, targets);
    NW_FIELDS(type, onUse);
    NW_FIELDS(type, clip);
}

// Steps its rider off when it goes, as the player leaves a lift car that is destroyed under them.
class DropsRider : public Component {
public:
    Ref<SceneObject> rider;
    // Moves the rider to the top level while its former ancestor is still being torn down, which
    // changes the hierarchy in the middle of a scene change. The null check covers a rider that is
    // unset or already gone.
    void OnDisable() override {
        if (SceneObject* r = rider.Get()) r->SetParent(nullptr, true);
    }
};

NW_COMPONENT(DropsRider) { NW_FIELDS(type, rider); }

class SceneLoadTest : public WorldFixture {};

TEST_F(SceneLoadTest, FieldsTakeSceneValuesAndKeepClassDefaultsOtherwise) {
    // Door refers to Counter, which comes later in the list, and to its own child and itself.
    // References can therefore be resolved only once every object in the scene has been created.
    Load(R"({"objects": [
        {"name": "Door", "layer": "Door", "tag": "Interactable", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Configured", "flag": true, "speed": 2, "label": "Door_1", "offset": [0, 1, 0],
                         "tint": "#ff000080", "key": "LeftShift", "target": "Door/Hinge", "stepper": "Counter",
                         "numbers": [1, 2, 3], "targets": ["Counter", "Door"], "clip": "door_creak"}],
         "children": [{"name": "Hinge"}]},
        {"name": "Counter", "components": [{"type": "Stepper"}]}
    ]})");
    auto* c = Obj("Door")->GetComponent<Configured>();
    // Stops the test here, as every check below dereferences c.
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->flag);
    EXPECT_EQ(c->count, 3);
    EXPECT_FLOAT_EQ(c->speed, 2.0f);
    EXPECT_EQ(c->label, "Door_1");
    EXPECT_EQ(c->offset, Vec3(0, 1, 0));
    // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502, hence the
    // tolerance of 0.01 around 0.5.
    EXPECT_NEAR(c->tint.a, 0.5f, 0.01f);
    EXPECT_EQ(c->key, KeyCode::LeftShift);
    EXPECT_EQ(c->target.Get(), Obj("Door/Hinge"));
    EXPECT_EQ(c->stepper.Get(), Obj("Counter")->GetComponent<Stepper>());
    EXPECT_EQ(c->numbers, (std::vector<int>{1, 2, 3}));
    // The size must be right before targets[1] is read, or the next check would index past the
    // end.
    ASSERT_EQ(c->targets.size(), 2u);
    EXPECT_EQ(c->targets[1].Get(), Obj("Door"));
    EXPECT_EQ(c->clip.name, "door_creak");
    // The scene gives the layer by name and the object stores its number; the name "Door" maps to
    // 9.
    EXPECT_EQ(Obj("Door")->Layer(), 9);
    EXPECT_EQ(Obj("Door")->Tag(), "Interactable");
    // A turn of 90 degrees about the y axis brings the forward direction onto +x. The small
    // tolerance allows for rounding in the rotation.
    EXPECT_NEAR(Obj("Door")->transform.Forward().x, 1.0f, 1e-5f);
}

TEST_F(SceneLoadTest, ErrorsNameTheFileTheObjectAndTheBadNameOrValue) {
    struct Case {
        const char* scene;
        // The expected start of the error, not necessarily all of it. An empty string means the
        // scene has to load.
        const char* message;
    };
    // The misspelt names (Spiner, sped, posiiton, Tock) are the inputs being tested, and
    // correcting them would let those scenes load. A "?" in an expected path stands for an object
    // whose own name could not be read, so its parents are what locate it.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Spiner"}]}]}]})",
         "Bad.json: /A/B: unknown component type 'Spiner'"},
        {R"({"objects": [{"name": "Door_2", "components": [{"type": "Configured", "sped": 1}]}]})",
         "Bad.json: /Door_2: Configured: unknown field 'sped'"},
        {R"({"objects": [{"name": "D", "components": [{"type": "Configured", "count": 1.5}]}]})",
         "Bad.json: /D: Configured.count: expected a whole number"},
        {R"({"objects": [{"name": "D", "components": [{"type": "Configured", "target": "Nowhere/X"}]}]})",
         "Bad.json: /D: Configured: no object at path 'Nowhere/X'"},
        {R"({"objects": [{"name": "D", "components": [{"type": "Configured", "stepper": "D"}]}]})",
         "Bad.json: /D: Configured: 'D': the object has no component of the referenced type"},
        {R"({"objects": [{"name": "A", "children": [{"name": "D", "components": [{"type": "Configured", "count": -1}]}]}]})",
         "Bad.json: /A/D: Configured: count must be 0 or more"},
        {R"({"objects": [{"name": "D", "layer": "Lava"}]})", "Bad.json: /D: layer: unknown layer 'Lava'"},
        {R"({"objects": [{"name": "D", "posiiton": [0, 0, 0]}]})", "Bad.json: /D: unknown key 'posiiton'"},
        {R"({"objects": [{"name": "D", "components": [{"type": "Configured", "key": "Shift"}]}]})",
         "Bad.json: /D: Configured.key: unknown key 'Shift'"},
        {R"({"objects": [{"name": "D", "components": [{"type": "Configured", "onUse": [
            {"target": "D", "component": "Stepper", "op": "Tick"}]}]}]})",
         ""},  // valid at load: the type and operation exist (the missing component shows when invoked)
        {R"({"objects": [{"name": "D", "components": [{"type": "Configured", "onUse": [
            {"target": "D", "component": "Stepper", "op": "Tock"}]}]}]})",
         "Bad.json: /D: Configured.onUse: call 0: Stepper has no operation 'Tock'"},
        {R"({"objects": [{"name": "D", "components": [{"type": "Configured", "onUse": [
            {"target": "D", "component": "Stepper", "op": "AddSteps", "arg": "x"}]}]}]})",
         "Bad.json: /D: Configured.onUse: call 0: Stepper.AddSteps takes a int argument"},
        {R"({"objects": [{"prefab": "NoSuchPrefab", "name": "P"}]})", "NoSuchPrefab.json (prefab used by Bad.json at /P): cannot open"},
        // Values of the wrong JSON type name their object, not only the library's words.
        {R"({"objects": [{"name": 5}]})", "Bad.json: /?: name: expected a string"},
        {R"({"objects": [{"name": "A", "children": [{"name": ["B"]}]}]})", "Bad.json: /A/?: name: expected a string"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "$instance": "yes"}]}]})",
         "Bad.json: /A/B: type must be boolean, but is string"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "persistent": "yes"}]}]})", "Bad.json: /A/B: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // "Bad" is the scene name given to the inline text, which is why the messages begin with
        // "Bad.json".
        const std::string err = LoadError(c.scene, "Bad");
        // A valid scene needs an exact comparison. With an empty message the prefix check below
        // would compare substr(0, 0) with "", which holds for any error at all.
        if (std::string(c.message).empty()) EXPECT_EQ(err, "");
        else EXPECT_EQ(err.substr(0, std::string(c.message).size()), c.message) << err;
    }
}

// Values a file can hold but a field cannot: refused with the file, path and
// field instead of wrapping or turning infinite.
TEST_F(SceneLoadTest, OutOfRangeValuesAndNamesLeadingOutOfTheirFolderAreRefused) {
    struct Case {
        const char* scene;
        const char* message;
    };
    // Each number is legal JSON but too large for its target. 18446744073709551615 is 2^64 - 1 and
    // would wrap to -1 as an int, 2147483648 is one above the largest 32-bit int, and 1e39 is
    // beyond a float's maximum of about 3.4e38. Layer 4294967305 is 2^32 + 9, which cut to 32 bits
    // would pass as layer 9. The prefab cases cover names that are paths or empty.
    const Case cases[] = {
        {R"({"objects": [{"name": "D", "components": [{"type": "Configured", "count": 18446744073709551615}]}]})",
         "Bad.json: /D: Configured.count: number out of range"},
        {R"({"objects": [{"name": "D", "components": [{"type": "Configured", "count": 2147483648}]}]})",
         "Bad.json: /D: Configured.count: number out of range"},
        {R"({"objects": [{"name": "D", "components": [{"type": "Configured", "numbers": [1, 9223372036854775808]}]}]})",
         "Bad.json: /D: Configured.numbers: item 1: number out of range"},
        {R"({"objects": [{"name": "D", "components": [{"type": "Configured", "speed": 1e39}]}]})",
         "Bad.json: /D: Configured.speed: number out of range"},
        {R"({"objects": [{"name": "D", "components": [{"type": "Configured", "offset": [0, -1e39, 0]}]}]})",
         "Bad.json: /D: Configured.offset: item 1: number out of range"},
        {R"({"objects": [{"name": "D", "position": [1e300, 0, 0]}]})", "Bad.json: /D: position: item 0: number out of range"},
        {R"({"objects": [{"name": "D", "layer": 4294967305}]})",
         "Bad.json: /D: layer: expected a layer name or a number from 0 to 31"},
        {R"({"objects": [{"name": "D", "layer": -1}]})", "Bad.json: /D: layer: expected a layer name or a number from 0 to 31"},
        {R"({"objects": [{"name": "P", "prefab": "../scenes/Sandbox"}]})",
         "Bad.json: /P: prefab: not a prefab name: '../scenes/Sandbox'"},
        {R"({"objects": [{"name": "P", "prefab": "/etc/passwd"}]})", "Bad.json: /P: prefab: not a prefab name: '/etc/passwd'"},
        {R"({"objects": [{"name": "P", "prefab": ""}]})", "Bad.json: /P: prefab: not a prefab name: ''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const std::string err = LoadError(c.scene, "Bad");
        // Every message in this table is non-empty, so the prefix comparison alone is enough here.
        EXPECT_EQ(err.substr(0, std::string(c.message).size()), c.message) << err;
    }
}

// Nesting is bounded before anything recurses: the error names the file and
// where the limit was passed, and the refusal is quick however deep the file goes.
TEST_F(SceneLoadTest, NestingPastItsLimitIsRefusedWithWhereItHappened) {
    // Builds a scene of depth objects named N, each the only child of the one before, with a Leaf
    // innermost. Depth 1 gives N holding Leaf, so the scene has depth + 1 object levels.
    auto nestedObjects = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += R"({"name": "N", "children": [)";
        s += R"({"name": "Leaf"})";
        for (int i = 0; i < depth; ++i) s += "]}";
        return R"({"objects": [)" + s + "]}";
    };
    std::string deepPath;
    // The path of the innermost N when the wrappers alone use up the whole limit.
    for (int i = 0; i < SceneLoader::kMaxObjectDepth; ++i) deepPath += "/N";
    // One wrapper fewer than the limit plus the Leaf is exactly the limit, 63 + 1 = 64 levels, and
    // still loads.
    EXPECT_EQ(LoadError(nestedObjects(SceneLoader::kMaxObjectDepth - 1), "Deep"), "");
    // One level more, 64 + 1 = 65, is refused, and the path names the Leaf as the first object
    // past the limit. The expected text spells out 64, so it has to change together with
    // kMaxObjectDepth.
    EXPECT_EQ(LoadError(nestedObjects(SceneLoader::kMaxObjectDepth), "Deep"),
              "Deep.json: " + deepPath + "/Leaf: objects nest deeper than 64 levels");
    // Further past the limit only the file name is checked; "Deep.json: " is 11 characters long.
    EXPECT_EQ(LoadError(nestedObjects(SceneLoader::kMaxObjectDepth + 5), "Deep").substr(0, 11), "Deep.json: ");

    // Files read from disk: 50,000 levels of children and 1,000,000 arrays inside a field.
    const std::string dir = ::testing::TempDir() + "/deep_content";
    // An ofstream does not create missing directories, so both must exist before any file is
    // written. The call does no harm when they are left over from an earlier run.
    std::filesystem::create_directories(dir + "/scenes");
    std::filesystem::create_directories(dir + "/prefabs");
    World disk{WorldOptions{.contentDir = dir}};
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the scene is loaded.
    std::ofstream(dir + "/scenes/DeepChildren.json") << nestedObjects(50000);
    // The brackets balance, so the file is well-formed JSON and depth is the only reason to refuse
    // it.
    std::ofstream(dir + "/scenes/DeepArrays.json")
        << R"({"objects": [{"name": "D", "components": [{"type": "Configured", "numbers": )" << std::string(1000000, '[')
        << std::string(1000000, ']') << "}]}]}";
    // A prefab that instances itself, and one whose children nest too deep only once expanded.
    std::ofstream(dir + "/prefabs/Loop.json") << R"({"name": "Loop", "children": [{"name": "Again", "prefab": "Loop"}]})";
    // The scene itself is one object. The nesting arises only as Loop is expanded, each copy
    // bringing in another Loop.
    std::ofstream(dir + "/scenes/PrefabLoop.json") << R"({"objects": [{"name": "L", "prefab": "Loop"}]})";
    // Six prefabs of ten children each fan out to a million objects: refused, not loaded for seconds.
    for (int i = 0; i < 6; ++i) {
        // The stream is scoped to the loop body, which closes each prefab before the next one is
        // started.
        std::ofstream prefab(dir + "/prefabs/Fan" + std::to_string(i) + ".json");
        prefab << R"({"name": "Fan)" << i << R"(", "children": [)";
        // Children after the first get a leading comma. In Fan0 to Fan4 each child instances the
        // next Fan prefab, while Fan5's children are plain objects and end the chain.
        for (int k = 0; k < 10; ++k)
            prefab << (k ? ", " : "") << R"({"name": "C)" << k << '"'
                   << (i < 5 ? R"(, "prefab": "Fan)" + std::to_string(i + 1) + '"' : std::string()) << "}";
        prefab << "]}";
    }
    // Expanded, this is 1 + 10 + 100 + ... + 1,000,000 = 1,111,111 objects. It uses only 6 nested
    // prefabs and 7 object levels, so the object count is the one limit it passes.
    std::ofstream(dir + "/scenes/FanOut.json") << R"({"objects": [{"name": "F", "prefab": "Fan0"}]})";
    const std::pair<const char*, const char*> cases[] = {
        {"FanOut", "the scene holds more than 100000 objects (prefabs expanded)"},
        {"DeepChildren", "DeepChildren.json: line 1: values nest deeper than 128 levels"},
        {"DeepArrays", "DeepArrays.json: line 1: values nest deeper than 128 levels"},
        {"PrefabLoop", "prefabs nest deeper than 16 levels"},
    };
    for (const auto& [scene, message] : cases) {
        const std::string err = disk.LoadSceneNow(scene);
        // Searches anywhere in the error, since some of the expected texts leave out the file and
        // path that come before them.
        EXPECT_NE(err.find(message), std::string::npos) << err;
    }
}

TEST_F(SceneLoadTest, APrefabsPartTakesChildrenFromItsOverride) {
    // A key put into a drawer's sliding part moves with it.
    const std::string dir = ::testing::TempDir() + "/override_children";
    std::filesystem::create_directories(dir + "/scenes");
    std::filesystem::create_directories(dir + "/prefabs");
    // Lid already has a child, which shows that children from an override are added to the
    // prefab's own and do not replace them.
    std::ofstream(dir + "/prefabs/Box.json") << R"({"name": "Box", "children": [{"name": "Lid", "children": [{"name": "Hinge"}]}]})";
    std::ofstream(dir + "/scenes/Kept.json") << R"({"objects": [{"name": "B", "prefab": "Box", "overrides": {
        "Lid": {"position": [0, 1, 0], "children": [{"name": "Key", "position": [0, 0.5, 0], "components": [{"type": "Stepper"}]}]}}}]})";
    std::ofstream(dir + "/scenes/NotAList.json")
        << R"({"objects": [{"name": "B", "prefab": "Box", "overrides": {"Lid": {"children": 3}}}]})";
    World disk{WorldOptions{.contentDir = dir}};
    ASSERT_EQ(disk.LoadSceneNow("Kept"), "");
    // The instance's name B takes the place of the prefab's own name Box in paths.
    SceneObject* lid = disk.Find("B/Lid");
    ASSERT_NE(lid, nullptr);
    // Hinge from the prefab plus Key from the override. The count is checked before Children() is
    // indexed.
    ASSERT_EQ(lid->Children().size(), 2u);
    EXPECT_EQ(lid->Children()[0]->Name(), "Hinge");  // the prefab's own child first
    SceneObject* key = disk.Find("B/Lid/Key");
    ASSERT_NE(key, nullptr);
    EXPECT_NE(key->GetComponent<Stepper>(), nullptr);
    // Key's position is relative to Lid: Lid's overridden height 1 plus Key's own 0.5 gives 1.5.
    // If Key were attached anywhere else, or the override's position were lost, this would differ.
    EXPECT_EQ(key->transform.Position(), Vec3(0, 1.5f, 0));
    // The error names the scene file and the path inside the instance, because the bad value
    // stands in the scene's override and not in the prefab.
    EXPECT_NE(disk.LoadSceneNow("NotAList").find("NotAList.json: /B/Lid: children: expected a list"), std::string::npos);
}

TEST_F(SceneLoadTest, AReferenceReachesARigsPartByTheRoleItDeclares) {
    // The scene names the part by its role: renaming or moving the rig's children cannot break it.
    const std::string dir = ::testing::TempDir() + "/roles";
    std::filesystem::create_directories(dir + "/scenes");
    std::filesystem::create_directories(dir + "/prefabs");
    std::ofstream(dir + "/prefabs/Rig.json") << R"({"name": "Rig", "children": [{"name": "Head", "children": [
        {"name": "Eye", "role": "eyes", "children": [{"name": "Line", "role": "subtitle", "components": [{"type": "Stepper"}]}]}]}]})";
    // "@eyes/Line" goes to the object with the role and then follows a normal path below it, while
    // "@subtitle" reaches the same object directly. Both forms and the call's target must end at
    // P/Head/Eye/Line.
    std::ofstream(dir + "/scenes/Uses.json") << R"({"objects": [{"name": "P", "prefab": "Rig"},
        {"name": "Button", "components": [{"type": "Configured", "target": "@eyes/Line", "stepper": "@subtitle",
            "onUse": [{"target": "@subtitle", "component": "Stepper", "op": "AddSteps", "arg": 2}]}]}]})";
    World disk{WorldOptions{.contentDir = dir}};
    ASSERT_EQ(disk.LoadSceneNow("Uses"), "");
    const Configured* c = disk.Find("Button")->GetComponent<Configured>();
    EXPECT_EQ(c->target.Get(), disk.Find("P/Head/Eye/Line"));
    EXPECT_EQ(c->stepper.Get(), disk.Find("P/Head/Eye/Line")->GetComponent<Stepper>());
    EXPECT_EQ(c->onUse.calls.at(0).target.Get(), disk.Find("P/Head/Eye/Line"));
    std::string error;
    // The inspector accepts the same "@role" form as scene references do.
    EXPECT_EQ(Inspect(disk, "@subtitle/Stepper.enabled", error), "true") << error;
    // An unknown role is reported like a missing path. A role may be held by one object in a
    // scene, so the second claim is refused and names the first holder. A slash is not allowed in
    // a role, as it separates the parts of a path.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Configured", "target": "@ears"}]}]})",
         "Bad.json: /A: Configured: no object at path '@ears'"},
        {R"({"objects": [{"name": "A", "role": "eyes"}, {"name": "B", "role": "eyes"}]})",
         "Bad.json: /B: role: 'eyes' is already the role of /A"},
        {R"({"objects": [{"name": "A", "role": "a/b"}]})", "Bad.json: /A: role: expected a role name"},
    };
    for (const auto& [scene, message] : bad) {
        // These scenes go through the fixture's own world, not through disk.
        const std::string err = LoadError(scene, "Bad");
        EXPECT_NE(err.find(message), std::string::npos) << err;
    }
}

TEST_F(SceneLoadTest, AFailedLoadLeavesTheCurrentSceneUntouched) {
    Load(R"({"objects": [{"name": "Kept", "components": [{"type": "Stepper"}]}]})", "Good");
    const std::size_t before = world.ObjectCount();
    // New1 is valid and comes before the bad object, so a loader that added objects as it went
    // would leave New1 behind in the current scene.
    const std::string err = LoadError(R"({"objects": [{"name": "New1"}, {"name": "New2", "components": [{"type": "Nope"}]}]})", "Bad");
    EXPECT_NE(err, "");
    // An unchanged count also catches leftovers that the lookups by name below would miss.
    EXPECT_EQ(world.ObjectCount(), before);
    EXPECT_NE(Obj("Kept"), nullptr);
    EXPECT_EQ(Obj("New1"), nullptr);
    EXPECT_EQ(world.ActiveSceneName(), "Good");
}

TEST_F(SceneLoadTest, AnObjectUnparentedWhileTheOldSceneGoesGoesWithIt) {
    // Rider sits two levels below Car and is moved to the top level by Car's DropsRider when the
    // old scene goes.
    Load(R"({"objects": [{"name": "Car", "components": [{"type": "DropsRider", "rider": "Car/Ride/Rider"}],
                          "children": [{"name": "Ride", "children": [{"name": "Rider"}]}]}]})",
         "Old");
    ASSERT_NE(Obj("Car/Ride/Rider"), nullptr);
    Load(R"({"objects": [{"name": "Floor"}]})", "New");
    // Looked up as "Rider" and not by its old path, because after the move it would be a top-level
    // object.
    EXPECT_EQ(Obj("Rider"), nullptr);
    EXPECT_EQ(Obj("Car"), nullptr);
    // Only Floor may remain. A teardown that worked from a list of roots taken beforehand would
    // leave Rider alive in the new scene.
    EXPECT_EQ(world.ObjectCount(), 1u);
}

TEST_F(SceneLoadTest, CallListRunsInOrderAndSkipsAMissingTargetWithALogLine) {
    Load(R"({"objects": [
        {"name": "Button", "components": [{"type": "Configured", "onUse": [
            {"target": "Counter", "component": "Stepper", "op": "AddSteps", "arg": 5},
            {"target": "Gone", "component": "Stepper", "op": "Tick"},
            {"target": "Counter", "component": "Stepper", "op": "Tick"},
            {"target": "Lamp", "component": "SceneObject", "op": "SetActive", "arg": false}
        ]}]},
        {"name": "Counter", "components": [{"type": "Stepper"}]},
        {"name": "Gone", "components": [{"type": "Stepper"}]},
        {"name": "Lamp"}
    ]})");
    // Held from before the call, so the check after SetActive(false) does not depend on looking up
    // an inactive object.
    Ref<SceneObject> lamp = Obj("Lamp");
    // Gone has to exist during the load, or its path would be refused there. Destroying it
    // afterwards gives a reference that was resolved and then lost its object.
    world.Destroy(Obj("Gone"));
    Frames(1);
    Obj("Button")->GetComponent<Configured>()->onUse.Invoke();
    // AddSteps adds 5 and the later Tick adds 1. Had the list stopped at the missing target, the
    // count would be 5 and the lamp still active.
    EXPECT_EQ(Obj("Counter")->GetComponent<Stepper>()->steps, 6);
    EXPECT_FALSE(lamp->ActiveSelf());
    EXPECT_TRUE(log.Contains("Call list: target Gone is gone; Stepper.Tick skipped"));
}

// Values the component works out rather than stores: read-only properties.
class Gauge : public Component {
public:
    int level = 2;
    int Doubled() const { return level * 2; }
    const std::string& State() const { return state_; }

private:
    std::string state_ = "Idle";
};

// A field can be set by a scene and read by the inspector, while a property can only be read.
// Property accepts a member function returning a value or a const reference, or a lambda taking
// the component.
NW_COMPONENT(Gauge) {
    NW_FIELDS(type, level);
    type.Property("doubled", &Gauge::Doubled);
    type.Property("state", &Gauge::State);
    type.Property("outside", [](const Gauge& g) { return g.level > 1; });
}

TEST_F(SceneLoadTest, InspectorReadsInactiveObjectsAndReadOnlyProperties) {
    // The two Jars carry different levels, so the value shows which one a lookup found: 5 for the
    // one under Shelf, 7 for the top-level one.
    Load(R"({"objects": [
        {"name": "Shelf", "active": false, "tag": "Shelf", "children": [
            {"name": "Jar", "components": [{"type": "Gauge", "level": 5}]}]},
        {"name": "Jar", "active": false, "components": [{"type": "Gauge", "level": 7}]},
        {"name": "Box", "children": [{"name": "Lid", "active": false, "components": [{"type": "Gauge"}]}]}
    ]})");
    Frames(1);
    struct Case {
        const char* address;
        const char* value;
    };
    const Case cases[] = {
        {"Shelf/Jar/Gauge.level", "5"},  // a child of an inactive root, by path
        {"name:Jar/Gauge.level", "5"},   // by name: the first in scene order, inactive ones included
        {"tag:Shelf/active", "false"},
        {"Box/Lid/activeSelf", "false"},
        {"Box/Lid/Gauge.doubled", "4"},  // a property of an inactive object
        {"Box/Lid/Gauge.state", "Idle"},
        {"Box/Lid/Gauge.outside", "true"},
        {"Box/Lid/Gauge.enabled", "true"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Inspect(world, c.address, error), c.value) << c.address;
        // Checked as well as the value, since a failed lookup is told apart from an empty value
        // only by its error text.
        EXPECT_EQ(error, "") << c.address;
    }
    // An active object wins over an inactive one of the same name.
    Obj("Box")->GetComponentInChildren<Gauge>(true)->Object()->SetActive(true);
    std::string error;
    // Lid's Gauge gives no level in the scene, so the class default 2 is read.
    EXPECT_EQ(Inspect(world, "name:Lid/Gauge.level", error), "2");
    // Properties are read-only: a scene cannot set one.
    EXPECT_NE(LoadError(R"({"objects": [{"name": "Bad", "components": [{"type": "Gauge", "doubled": 3}]}]})"), "");
}

TEST_F(SceneLoadTest, InspectorReadsTransformsAndFieldsByTagNameOrPath) {
    Load(R"({"objects": [{"name": "Management", "tag": "Management", "position": [1, 0, 2],
                          "components": [{"type": "Stepper", "steps": 7}]}]})");
    std::string error;
    EXPECT_EQ(Inspect(world, "Management/Stepper.steps", error), "7");
    // Positions are printed with two decimals per component, so the expected text depends on this
    // format.
    EXPECT_EQ(Inspect(world, "tag:Management/transform.position", error), "(1.00, 0.00, 2.00)");
    EXPECT_EQ(Inspect(world, "name:Management/Stepper.enabled", error), "true");
    // A failed lookup returns an empty string and puts the reason in error, quoting the object
    // part of the address with its "tag:" prefix.
    EXPECT_EQ(Inspect(world, "tag:Playr/transform.position", error), "");
    EXPECT_EQ(error, "no object 'tag:Playr'");
    EXPECT_EQ(Inspect(world, "Management/Stepper.nope", error), "");
    // The same string is used for both failures, so Inspect has to replace the earlier message and
    // not add to it.
    EXPECT_EQ(error, "Stepper has no field or property 'nope'");
}

}  // namespace
}  // namespace nw::test
