// Registrations that write each member's name once, next to the explicit form.
#include <gtest/gtest.h>

#include "support/WorldFixture.h"

namespace nw::test {
namespace {

class Hinge : public Component {
public:
    float limit = 0;
};
NW_COMPONENT(Hinge) { NW_FIELDS(type, limit); }

class Gate : public Hinge {
public:
    int width = 0;
    bool locked = false;
    std::string label;
    float creak_ = 0;
    int opens = 0;
    void Open() { ++opens; }
    void Widen(int by) { width += by; }
    Routine Swing() { co_return; }
};
// Base<Hinge> brings in the inherited limit. creak_ needs the explicit form because its scene key,
// creak, differs from the member's name.
NW_COMPONENT(Gate) {
    type.Base<Hinge>();
    NW_FIELDS(type, width, locked, label);
    type.Field("creak", &Gate::creak_);
    NW_OPS(type, Open, Widen, Swing);
}

TEST(ReflectionTest, NameOnceRegistrationsKeepOrderKindsAndBaseMembers) {
    const TypeInfo& gate = TypeRegistry::Of<Gate>();
    std::vector<std::string> fields;
    // Base fields come first, then Gate's own in the order they were registered, whichever of the
    // two forms registered them.
    for (const FieldInfo* f : gate.AllFields()) fields.push_back(f->name + ":" + f->typeName);
    EXPECT_EQ(fields, (std::vector<std::string>{"limit:float", "width:int", "locked:bool", "label:string", "creak:float"}));
    ASSERT_EQ(gate.ops.size(), 3u);
    EXPECT_EQ(gate.ops[0].name, "Open");
    // The argument kind is taken from Widen's int parameter, and Swing counts as a routine because
    // it returns one; the registration spells out neither.
    EXPECT_EQ(gate.ops[1].arg, ArgKind::Int);
    EXPECT_TRUE(gate.ops[2].isRoutine);
}

class ReflectionSceneTest : public WorldFixture {};

TEST_F(ReflectionSceneTest, NameOnceFieldsAndOpsWorkFromAScene) {
    Load(R"({"objects": [{"name": "G", "components": [{"type": "Gate", "limit": 90, "width": 2, "locked": true,
        "label": "north", "creak": 0.5}]}]})");
    Gate* g = Obj("G")->GetComponent<Gate>();
    EXPECT_FLOAT_EQ(g->limit, 90);
    EXPECT_EQ(g->width, 2);
    EXPECT_TRUE(g->locked);
    EXPECT_EQ(g->label, "north");
    EXPECT_FLOAT_EQ(g->creak_, 0.5f);
    // The scene's width of 2 plus 3 gives the 5 below, so the operation ran on the loaded
    // component.
    EXPECT_TRUE(g->Call("Widen", 3));
    EXPECT_TRUE(g->Call("Open"));
    EXPECT_EQ(g->width, 5);
    EXPECT_EQ(g->opens, 1);
}

}  // namespace
}  // namespace nw::test
