// Call lists that pass a value when invoked (a control's value of the moment)
// next to constant-argument entries, and the load checks of both kinds.
#include <gtest/gtest.h>

#include "platform/core/CallList.h"
#include "platform/core/Inspector.h"
#include "support/WorldFixture.h"

namespace nw::test {
namespace {

// Records what each operation delivered: aims keeps the vectors in call order, so a test can see
// order and repeats, while scale holds just the last value and pokes counts calls.
class Aimer : public Component {
public:
    std::vector<Vec2> aims;
    float scale = 0;
    int pokes = 0;
    void Aim(Vec2 v) { aims.push_back(v); }
    void Scale(float s) { scale = s; }
    void Poke() { ++pokes; }
};
// The operation names in scene entries and in code-built lists are looked up among these. A name
// that isn't listed here, such as "Jump", makes the load fail with "has no operation".
NW_COMPONENT(Aimer) {
    NW_OPS(type, Aim);
    NW_OPS(type, Scale);
    NW_OPS(type, Poke);
}

// Stands in for a control: one list passes its value, one passes nothing.
class Pad : public Component {
public:
    // An entry without "arg" passes its check here if the operation takes a vector2 or takes
    // nothing.
    CallList onMove{ArgKind::Vec2};
    // This list passes nothing on, so an operation that takes an argument needs a constant "arg"
    // in its entry.
    CallList onTap;
};
NW_COMPONENT(Pad) {
    NW_FIELDS(type, onMove);
    NW_FIELDS(type, onTap);
}

class CallListTest : public WorldFixture {
protected:
    // Splices entry unchanged between the brackets of the named list, so it may hold several
    // comma-separated entries or none. The first raw string ends with the quote that opens the
    // field name: "onTap" and "" give {"type": "Pad", "onTap": []}.
    std::string PadScene(const std::string& field, const std::string& entry) {
        return R"({"objects": [{"name": "Lamp"}, {"name": "P", "components": [{"type": "Aimer"}, {"type": "Pad", ")" +
               field + R"(": [)" + entry + "]}]}]}";
    }
};

TEST_F(CallListTest, EntriesWithoutArgTakeTheInvokedValueAndConstantsStay) {
    Load(PadScene("onMove", R"(
        {"target": "P", "component": "Aimer", "op": "Aim"},
        {"target": "P", "component": "Aimer", "op": "Aim", "arg": [3, 4]},
        {"target": "P", "component": "Aimer", "op": "Scale", "arg": 2.5},
        {"target": "P", "component": "Aimer", "op": "Poke"},
        {"target": "Lamp", "component": "SceneObject", "op": "SetActive", "arg": false})"));
    Frames(1);
    Pad* pad = Obj("P")->GetComponent<Pad>();
    Aimer* aimer = Obj("P")->GetComponent<Aimer>();
    // Taken before the list runs, because the last entry switches Lamp off and Obj finds active
    // objects only.
    Ref<SceneObject> lamp = Obj("Lamp");
    pad->onMove.Invoke(Vec2{0.5f, -1});
    pad->onMove.Invoke(Vec2{0, 0.25f});
    // Entries run in list order on each Invoke: the first call adds its own {0.5, -1} and then the
    // constant {3, 4}, the second adds {0, 0.25} and {3, 4} again.
    EXPECT_EQ(aimer->aims, (std::vector<Vec2>{{0.5f, -1}, {3, 4}, {0, 0.25f}, {3, 4}}));
    EXPECT_FLOAT_EQ(aimer->scale, 2.5f);
    EXPECT_EQ(aimer->pokes, 2);
    EXPECT_FALSE(lamp->ActiveSelf());
    // The text form tells the kinds of entry apart: a passing entry shows its argument kind, a
    // constant shows its value, and an operation without an argument has no parentheses.
    EXPECT_EQ(FieldCodec<CallList>::Text(pad->onMove),
              "[P:Aimer.Aim(vector2), P:Aimer.Aim(3, 4), P:Aimer.Scale(2.5), P:Aimer.Poke, Lamp:SceneObject.SetActive(false)]");
}

TEST_F(CallListTest, CodeBuiltPassingEntriesTakeTheInvokedValue) {
    Load(PadScene("onTap", ""));
    Frames(1);
    Aimer* aimer = Obj("P")->GetComponent<Aimer>();
    // The list lives outside any component, and the scene with its empty onTap serves just to
    // supply P and its Aimer. AddPassing marks an entry that forwards the invoked value, while Add
    // stores 4.0f and ignores {1, 2}.
    CallList list{ArgKind::Vec2};
    list.AddPassing(Obj("P"), "Aimer", "Aim");
    list.Add(Obj("P"), "Aimer", "Scale", 4.0f);
    list.Invoke(Vec2{1, 2});
    EXPECT_EQ(aimer->aims, (std::vector<Vec2>{{1, 2}}));
    EXPECT_FLOAT_EQ(aimer->scale, 4.0f);
}

TEST_F(CallListTest, LoadRefusesMissingOperationsAndWrongArgumentKinds) {
    struct Case {
        const char* field;
        const char* entry;
        const char* message;  // "" : loads
    };
    // Both lists are tried because the same entry can be right for one and wrong for the other:
    // Aim without "arg" works in onMove, which supplies a vector2, but fails in onTap. Each case
    // holds one entry, hence "call 0" throughout.
    const Case cases[] = {
        {"onMove", R"({"target": "P", "component": "Aimer", "op": "Jump"})", "call 0: Aimer has no operation 'Jump'"},
        {"onTap", R"({"target": "P", "component": "Aimer", "op": "Jump"})", "call 0: Aimer has no operation 'Jump'"},
        {"onMove", R"({"target": "P", "component": "Nope", "op": "Aim"})", "call 0: unknown component type 'Nope'"},
        {"onMove", R"({"target": "P", "component": "SceneObject", "op": "Hide"})",
         "call 0: SceneObject has no operation 'Hide'"},
        {"onMove", R"({"target": "P", "component": "Aimer", "op": "Scale"})",
         "call 0: Aimer.Scale takes a float argument, but this list passes a vector2 argument; write \"arg\""},
        {"onMove", R"({"target": "P", "component": "SceneObject", "op": "SetActive"})",
         "call 0: SceneObject.SetActive takes a bool argument, but this list passes a vector2 argument"},
        {"onTap", R"({"target": "P", "component": "Aimer", "op": "Aim"})", "call 0: Aimer.Aim takes a vector2 argument"},
        {"onMove", R"({"target": "P", "component": "Aimer", "op": "Aim", "arg": 1})",
         "call 0: Aimer.Aim takes a vector2 argument"},
        {"onTap", R"({"target": "P", "component": "Aimer", "op": "Aim", "arg": [1, 2, 3]})",
         "call 0: Aimer.Aim takes a vector2 argument"},
        {"onMove", R"({"target": "P", "component": "Aimer", "op": "Poke", "arg": [1, 2]})",
         "call 0: Aimer.Poke takes no argument"},
        {"onTap", R"({"target": "P", "component": "Aimer", "op": "Scale", "arg": "fast"})",
         "call 0: Aimer.Scale takes a float argument"},
        {"onTap", R"({"target": "P", "component": "Aimer", "op": "Aim", "arg": [1, 2]})", ""},
        {"onMove", R"({"target": "P", "component": "Aimer", "op": "Poke"})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.entry);
        const std::string err = LoadError(PadScene(c.field, c.entry), "Bad");
        const std::string prefix = std::string("Bad.json: /P: Pad.") + c.field + ": ";
        // An entry that loads must give exactly an empty error. For a refusal just the start of
        // the error is compared, so text may follow the expected message; substr from 0 copes with
        // an error shorter than that.
        if (std::string(c.message).empty()) EXPECT_EQ(err, "");
        else EXPECT_EQ(err.substr(0, prefix.size() + std::string(c.message).size()), prefix + c.message) << err;
    }
}

}  // namespace
}  // namespace nw::test
