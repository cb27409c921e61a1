// The scene side of rendering: which components reach the frame, and how.
// No GL here: meshes are found by a stand-in that knows the built-in names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/SceneObject.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/Decal.h"
#include "platform/render/Light.h"
#include "platform/render/MeshData.h"
#include "platform/render/LightFlicker.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MuzzleFlash.h"
#include "platform/render/RenderHooks.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "support/WorldFixture.h"

namespace nw::test {
namespace {

// The tests load small JSON scenes into the fixture's world, let RenderSystem turn the live
// components into a RenderFrame, and compare the frame's items, lights, sprites, texts, post
// settings and UI with values worked out by hand. Build fills the one shared frame member, so
// scene changes made between two builds show up through references taken earlier. Refused scenes
// go through LoadError instead, which yields the message to check. Render hooks are registered
// statically rather than on the world, so TearDown clears them between tests. ModelLibrary::Parse
// and SceneRenderSettings::Read are also called directly, with no scene loaded.
class RenderSceneTest : public WorldFixture {
protected:
    void SetUp() override {
        render = RenderSystem::Of(world);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use render
        // without checking it again.
        ASSERT_NE(render, nullptr);
        // A known name gets its enum value as the index and 1 as the second field, the same pair
        // Builtin() makes, so the two must change together. An unknown name gets a default MeshId,
        // which stands for "no such mesh".
        render->SetMeshFinder([](std::string_view name) {
            BuiltinMesh kind;
            if (!BuiltinMeshFromName(name, kind)) return MeshId{};
            return MeshId{static_cast<std::uint32_t>(kind), 1};
        });
    }
    // The hook test registers lambdas that capture its local variables by reference. Left
    // registered, they would be called by a later test's Build after those locals are gone.
    void TearDown() override { RenderHooks::Clear(); }

    // Returns a reference to the fixture's frame, not a copy, and the next call overwrites it. A
    // reference to the frame itself stays good across builds, but one to an element, such as
    // items[0], may dangle once the vectors are refilled.
    const RenderFrame& Build(Vec2 view = {1280, 720}) {
        render->BuildFrame(frame, view);
        return frame;
    }
    // A root object by name, active or not (Find sees active objects only).
    SceneObject* Root(const std::string& name) {
        for (SceneObject* o : world.Roots())
            if (o->Name() == name) return o;
        return nullptr;
    }
    static MeshId Builtin(BuiltinMesh kind) { return MeshId{static_cast<std::uint32_t>(kind), 1}; }

    // A bare JSON object with no comma after it. Tests splice it in as the first entry of
    // "objects" and supply either a comma and more objects or the closing "]}" themselves. Without
    // a camera the frame would hold no items, so scenes that check drawn things include it.
    static constexpr const char* kCamera =
        R"({"name": "Cam", "tag": "MainCamera", "position": [0, 1.6, 0], "components": [{"type": "Camera"}]})";

    RenderSystem* render = nullptr;
    RenderFrame frame;
};

// Security comes first in the scene but carries no tag, so getting Eye's 45 degrees shows that the
// tag outranks scene order. Eye is a child, which also shows that the search goes below the roots.
TEST_F(RenderSceneTest, MainCameraIsTheEnabledCameraTaggedMainCameraElseTheFirstEnabledOne) {
    Load(R"({"objects": [
        {"name": "Security", "position": [5, 3, 5], "components": [{"type": "Camera", "fieldOfView": 80}]},
        {"name": "Head", "position": [0, 1.6, -2], "rotation": [10, 0, 0], "children": [
            {"name": "Eye", "tag": "MainCamera", "position": [0, 0.1, 0],
             "components": [{"type": "Camera", "fieldOfView": 45, "nearClip": 0.1, "farClip": 40,
                             "background": "#102030"}]}]}]})");
    const RenderFrame& f = Build();
    EXPECT_FLOAT_EQ(f.camera.fieldOfView, 45.0f);
    EXPECT_FLOAT_EQ(f.camera.farClip, 40.0f);
    // Eye sits 0.1 above Head in Head's own space. The 10 degree pitch tilts that offset, leaving
    // 0.1 * cos(10) = 0.0985 of height, so y is about 1.6985 rather than 1.7.
    EXPECT_NEAR(f.camera.position.y, 1.6f + 0.1f * std::cos(10.0f * mathf::kDeg2Rad), 1e-5f);  // through the pitched head
    EXPECT_NEAR(Quat::Angle(f.camera.rotation, Quat::Euler(10, 0, 0)), 0.0f, 0.01f);

    // With the tagged camera disabled the choice falls back to Security, whose 80 degrees tells
    // the two apart.
    Obj("Head/Eye")->GetComponent<Camera>()->SetEnabled(false);
    EXPECT_FLOAT_EQ(Build().camera.fieldOfView, 80.0f);
    // Eye's component is still disabled and Security's object is now inactive, so both ways of
    // switching a camera off are in play and no candidate remains.
    Root("Security")->SetActive(false);
    EXPECT_EQ(Camera::Main(world), nullptr);
    // No camera at all: nothing is drawn, and the problem is told once, not every frame.
    Load(R"({"objects": [{"name": "Box", "components": [{"type": "MeshRenderer"}]}]})", "Dark");
    // Together with the Build in the expectation below, three frames are built without a camera,
    // yet the message may be logged once only.
    Build();
    Build();
    EXPECT_TRUE(Build().items.empty());
    EXPECT_EQ(log.Count("Dark: no enabled Camera; the view stays dark"), 1);
}

// Each object missing from the result fails for a reason of its own: component disabled, object
// inactive, parent inactive, or alpha 0. Shown and Half remain, and the indices below rely on
// items following scene order.
TEST_F(RenderSceneTest, OnlyActiveEnabledVisibleRenderersAreDrawnWithTheirColourAndPose) {
    Load(std::string(R"({"objects": [)") + kCamera + R"(,
        {"name": "Shown", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 1, 1],
         "components": [{"type": "MeshRenderer", "mesh": "sphere", "color": [1, 0, 0, 1], "texture": "planks",
                         "blend": "Additive", "emission": [0.5, 0.5, 0], "unlit": true}]},
        {"name": "Switched", "components": [{"type": "MeshRenderer", "enabled": false}]},
        {"name": "Inactive", "active": false, "components": [{"type": "MeshRenderer"}]},
        {"name": "Parent", "active": false, "children": [{"name": "Child", "components": [{"type": "MeshRenderer"}]}]},
        {"name": "Faded", "components": [{"type": "MeshRenderer", "color": [1, 1, 1, 0]}]},
        {"name": "Half", "position": [0, 0, 5], "components": [{"type": "MeshRenderer", "color": [0, 1, 0, 0.5]}]}]})");
    const RenderFrame& f = Build();
    ASSERT_EQ(f.items.size(), 2u);
    const DrawItem& shown = f.items[0];
    EXPECT_EQ(shown.mesh, Builtin(BuiltinMesh::Sphere));
    EXPECT_EQ(shown.position, Vec3(1, 2, 3));
    EXPECT_EQ(shown.scale, Vec3(2, 1, 1));
    EXPECT_EQ(shown.material.color, Color(1, 0, 0, 1));
    EXPECT_EQ(shown.material.texture, "planks");
    EXPECT_EQ(shown.material.blend, BlendMode::Additive);
    EXPECT_TRUE(shown.material.unlit);
    EXPECT_FLOAT_EQ(f.items[1].material.color.a, 0.5f);  // a fade in progress is drawn blended

    // Game code fades, swaps the texture, hides and shows at run time.
    auto* mr = Obj("Shown")->GetComponent<MeshRenderer>();
    // The setters are called after the first build, so these checks prove that a frame reads the
    // component's present values rather than those from loading.
    mr->SetColor(Color(1, 0, 0, 0.25f));
    mr->SetTexture("metal");
    EXPECT_FLOAT_EQ(Build().items[0].material.color.a, 0.25f);
    EXPECT_EQ(Build().items[0].material.texture, "metal");
    ASSERT_NE(Root("Parent"), nullptr);
    // Child was never switched off itself. Activating its parent is enough to draw it, which takes
    // the count from 2 to 3.
    Root("Parent")->SetActive(true);
    EXPECT_EQ(Build().items.size(), 3u);
    mr->SetEnabled(false);
    EXPECT_EQ(Build().items.size(), 2u);
    // A frame runs before the count, so this asks only that a destroyed object is gone by the next
    // frame. Shown is disabled and Half destroyed, which leaves Child alone.
    world.Destroy(Obj("Half"));
    Frames(1);
    EXPECT_EQ(Build().items.size(), 1u);
}

TEST_F(RenderSceneTest, CompositeModelsExpandIntoTintedPartsAndUnknownMeshesAreToldOnce) {
    CompositeModel lamp;
    lamp.name = "lamp";
    ModelPart cord;
    cord.shape = "cylinder";
    cord.position = {0, -0.5f, 0};
    cord.scale = {0.1f, 0.5f, 0.1f};
    cord.tint = Color(0.5f, 0.5f, 0.5f, 1);
    ModelPart bulb;
    bulb.shape = "sphere";
    bulb.position = {1, 0, 0};
    bulb.emission = Color(1, 0.8f, 0.5f, 1);
    bulb.texture = "noise";
    lamp.parts = {cord, bulb};
    // The model must be in the library before Load, because a scene that names an unknown mesh is
    // refused.
    render->Models().Add(lamp);
    Load(std::string(R"({"objects": [)") + kCamera + R"(,
        {"name": "Lamp", "position": [0, 3, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
         "components": [{"type": "MeshRenderer", "mesh": "lamp", "color": [1, 1, 1, 0.8], "texture": "metal"}]},
        {"name": "Typo", "components": [{"type": "MeshRenderer"}]}]})");
    // A scene naming it is refused at load; a name set in play is told once and drawn as nothing.
    Obj("Typo")->GetComponent<MeshRenderer>()->mesh = "lampp";
    const RenderFrame& f = Build();
    // Both items come from Lamp, one per part and in the order of lamp.parts. Typo adds none, so a
    // bad name costs its own object and not the rest of the frame.
    ASSERT_EQ(f.items.size(), 2u);
    EXPECT_EQ(f.items[0].mesh, Builtin(BuiltinMesh::Cylinder));
    EXPECT_NEAR(f.items[0].position.y, 2.0f, 1e-5f);  // half a metre down, doubled
    // Part scale times object scale, axis by axis: 0.1 * 2 = 0.2 and 0.5 * 2 = 1.0.
    EXPECT_EQ(f.items[0].scale, Vec3(0.2f, 1.0f, 0.2f));
    // The part's tint is multiplied by the renderer's colour: 0.5 * 1 for the channels and 1 * 0.8
    // for alpha, so fading the object fades its parts.
    EXPECT_EQ(f.items[0].material.color, Color(0.5f, 0.5f, 0.5f, 0.8f));
    // The cord names no texture and takes the renderer's "metal". The bulb names "noise", and
    // below its own texture wins over the renderer's.
    EXPECT_EQ(f.items[0].material.texture, "metal");
    // The part's offset turns with the object: +x becomes -z after a quarter turn.
    EXPECT_NEAR(f.items[1].position.z, -2.0f, 1e-5f);
    EXPECT_EQ(f.items[1].material.texture, "noise");
    EXPECT_FLOAT_EQ(f.items[1].material.emission.g, 0.8f);
    // A second build with the name still wrong, so that the count of 1 below proves the warning is
    // not repeated each frame.
    Build();
    EXPECT_EQ(log.Count("MeshRenderer on Typo: unknown mesh 'lampp'"), 1) << (log.Lines().empty() ? "" : log.Lines()[0]);
}

// Parse returns an empty string on success and a message otherwise. Part numbers in messages count
// from 0, so the misspelt key in the second part is reported as "part 1".
TEST(ModelLibraryTest, ParseNamesTheBadPart) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"parts": [{"shape": "box", "scale": [1, 2, 3], "color": "#ff0000"}]})", ""},
        {R"({"parts": [{"shape": "box"}, {"shape": "box", "scal": [1, 1, 1]}]})", "part 1: unknown key 'scal'"},
        {R"({"parts": [{"position": [0, 1, 0]}]})", "part 0: no shape"},
        {R"({"parts": [{"shape": "box", "position": [0, 1]}]})", "part 0: position: "},
        {R"({"pieces": []})", "expected {\"parts\": [...]}"},
        {R"({"parts": [)", "not valid JSON"},
    };
    for (const Case& c : cases) {
        CompositeModel m;
        const std::string err = ModelLibrary::Parse(c.json, m);
        if (std::string(c.error).empty()) {
            EXPECT_EQ(err, "") << c.json;
            // Fatal on purpose, because parts[0] is read right after and would be out of range on
            // an empty list.
            ASSERT_EQ(m.parts.size(), 1u);
            EXPECT_EQ(m.parts[0].scale, Vec3(1, 2, 3));
            EXPECT_EQ(m.parts[0].tint, Color(1, 0, 0, 1));
        } else {
            // rfind with position 0 can match only at the start, so this tests for a prefix. The
            // table can then give "part 0: position: " and leave the detail that follows open.
            EXPECT_EQ(err.rfind(c.error, 0), 0u) << c.json << " gave '" << err << "'";
        }
    }
}

// Off has intensity 0 and is left out of the frame, so the point list holds Bulb alone at first.
// Bulb and Off give no lightType and land among the points.
TEST_F(RenderSceneTest, LightsFollowTheirObjectsAndGameCodeIntensity) {
    Load(std::string(R"({"objects": [)") + kCamera + R"(,
        {"name": "Bulb", "position": [1, 2.5, 3],
         "components": [{"type": "Light", "color": "#ffcc88", "intensity": 2, "range": 6, "halo": 0.3}]},
        {"name": "Torch", "position": [0, 1, 0], "rotation": [0, 90, 0],
         "components": [{"type": "Light", "lightType": "Spot", "spotAngle": 30, "intensity": 3}]},
        {"name": "Off", "components": [{"type": "Light", "intensity": 0}]}]})");
    const RenderFrame& f = Build();
    ASSERT_EQ(f.lights.points.size(), 1u);
    ASSERT_EQ(f.lights.spots.size(), 1u);
    EXPECT_EQ(f.lights.points[0].position, Vec3(1, 2.5f, 3));
    EXPECT_FLOAT_EQ(f.lights.points[0].range, 6.0f);
    EXPECT_NEAR(f.lights.spots[0].direction.x, 1.0f, 1e-5f);  // the torch turned to face +x
    EXPECT_FLOAT_EQ(f.lights.spots[0].angle, 30.0f);

    auto* bulb = Obj("Bulb")->GetComponent<Light>();
    bulb->SetIntensity(0.5f);
    // The flicker scale is a factor kept apart from the intensity: 0.5 * 0.5 = 0.25. The 2 from
    // the scene no longer counts once SetIntensity has replaced it.
    bulb->SetFlickerScale(0.5f);
    EXPECT_FLOAT_EQ(Build().lights.points[0].intensity, 0.25f);
    // A light left out at intensity 0 is not dropped for good. Raising it brings it into the next
    // frame.
    Obj("Off")->GetComponent<Light>()->SetIntensity(1);
    EXPECT_EQ(Build().lights.points.size(), 2u);
}

TEST_F(RenderSceneTest, LowerQualityDimsTheGlowInTheAirOnly) {
    Load(std::string(R"({"objects": [)") + kCamera + R"(,
        {"name": "Bulb", "components": [{"type": "Light", "halo": 0.4}]},
        {"name": "Torch", "components": [{"type": "Light", "lightType": "Spot", "haze": 0.6}]}]})");
    // Level 2 keeps the scene's values, level 1 halves them (0.4 to 0.2, 0.6 to 0.3) and level 0
    // removes them. Level 7 lies above the range and must act like level 2.
    const struct {
        int level;
        float halo, haze;
    } cases[] = {{2, 0.4f, 0.6f}, {1, 0.2f, 0.3f}, {0, 0.0f, 0.0f}, {7, 0.4f, 0.6f}};
    for (const auto& c : cases) {
        render->SetQualityLevel(c.level);
        const RenderFrame& f = Build();
        EXPECT_FLOAT_EQ(f.lights.points[0].halo, c.halo) << c.level;
        EXPECT_FLOAT_EQ(f.lights.spots[0].haze, c.haze) << c.level;
        EXPECT_FLOAT_EQ(f.lights.points[0].intensity, 1.0f) << c.level;  // the light itself stays
    }
}

// FactorAt must depend on nothing but the component's fields and the time passed in. That makes a
// flicker repeatable and lets the test compute the expected value by itself.
TEST_F(RenderSceneTest, FlickerStaysInItsRangeRepeatsItselfAndDrivesTheLampAndBulb) {
    Load(std::string(R"({"objects": [)") + kCamera + R"(,
        {"name": "Lamp", "components": [{"type": "MeshRenderer", "mesh": "sphere", "emission": [1, 1, 1]},
            {"type": "Light", "intensity": 2},
            {"type": "LightFlicker", "bulb": "Lamp", "minimum": 0.6, "dropoutsPerSecond": 1, "dropoutLevel": 0.1,
             "dropoutLength": 0.2, "seed": 3}]}]})");
    auto* flicker = Obj("Lamp")->GetComponent<LightFlicker>();
    // The twin belongs to no object and gets the same field values by hand, so equal results show
    // that neither the world nor earlier calls affect the factor.
    LightFlicker twin;
    twin.minimum = 0.6f;
    twin.dropoutsPerSecond = 1;
    twin.dropoutLevel = 0.1f;
    twin.dropoutLength = 0.2f;
    twin.seed = 3;
    // 600 steps of 1/60 s cover 10 seconds. Ten drop-outs of 0.2 s make 2 s, or 120 steps, and the
    // tolerance of 15 leaves room for where they fall.
    int dropped = 0, wavering = 0;
    float lowest = 1, highest = 0;
    for (int i = 0; i < 600; ++i) {
        const double t = i / 60.0;
        const float v = flicker->FactorAt(t);
        EXPECT_FLOAT_EQ(v, twin.FactorAt(t));
        // The exact comparison needs a drop-out to return dropoutLevel itself, unblended. As 0.1
        // lies below the minimum of 0.6, a wavering value cannot be mistaken for one.
        if (v == 0.1f) ++dropped;
        else {
            ++wavering;
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
            ASSERT_GE(v, 0.6f);
            ASSERT_LE(v, 1.0f);
        }
    }
    // A drop-out every second, 0.2 s long: about a fifth of the frames.
    EXPECT_NEAR(dropped, 120, 15);
    // The asserts in the loop would also pass for a constant factor. These two bounds require the
    // wavering to use a good part of the span from 0.6 to 1.
    EXPECT_LT(lowest, 0.75f);
    EXPECT_GT(highest, 0.85f);
    twin.seed = 4;
    EXPECT_NE(twin.FactorAt(0.5), flicker->FactorAt(0.5));

    // The component has to run before its factor reaches the light and the renderer. The expected
    // value is taken at the world's time after those seven frames, before Build.
    Frames(7);
    const float expected = flicker->FactorAt(world.GetTime().time);
    const RenderFrame& f = Build();
    EXPECT_FLOAT_EQ(f.lights.points[0].intensity, 2.0f * expected);
    // The scene's emission is 1, so the drawn red equals the factor itself, while the light's 2 is
    // multiplied by it. "bulb" names the object whose renderer is dimmed, here the lamp itself.
    EXPECT_FLOAT_EQ(f.items[0].material.emission.r, expected);
    // No frame runs between disabling and building, so the light must get its full intensity back
    // at once and not keep the last factor.
    flicker->SetEnabled(false);  // a lamp that stops flickering shines steadily
    EXPECT_FLOAT_EQ(Build().lights.points[0].intensity, 2.0f);
}

TEST_F(RenderSceneTest, PostEffectFollowsTheComponentOnTheMainCamera) {
    Load(R"({"objects": [{"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"},
        {"type": "PostEffectSettings", "vignetteInnerRadius": 0.5, "vignetteExpansionRadius": 1.2}]}]})");
    const RenderFrame& f = Build();
    EXPECT_TRUE(f.post.enabled);
    EXPECT_FLOAT_EQ(f.post.vignetteInnerRadius, 0.5f);
    EXPECT_FLOAT_EQ(f.post.vignetteExpansionRadius, 1.2f);
    Component* post = Obj("Cam")->GetComponent("PostEffectSettings");
    post->SetEnabled(false);
    EXPECT_FALSE(Build().post.enabled);
    // Enabled again first, so that the false below can come only from the destruction and not from
    // the earlier switch-off.
    post->SetEnabled(true);
    world.Destroy(post);  // what every scheme but the touch one does
    EXPECT_FALSE(Build().post.enabled);  // destroying counts at once
    Frames(1);
    EXPECT_FALSE(Build().post.enabled);
}

TEST_F(RenderSceneTest, SceneSettingsSetFogAndAmbientAndBadValuesKeepTheDefaults) {
    Load(std::string(R"({"settings": {"render": {"ambient": "#102030", "grain": 0.05,
        "fog": {"mode": "Linear", "start": 3, "end": 12, "color": [0.1, 0.1, 0.1]}}}, "objects": [)") + kCamera + "]}");
    // f and the later g name the same frame, so the checks on f must come before the next Build.
    const RenderFrame& f = Build();
    EXPECT_EQ(f.fog.mode, Fog::Mode::Linear);
    EXPECT_FLOAT_EQ(f.fog.start, 3.0f);
    EXPECT_FLOAT_EQ(f.fog.end, 12.0f);
    // The last byte of #102030 is hex 30, or 48, so blue is 48 / 255, about 0.188.
    EXPECT_NEAR(f.lights.ambient.b, 48.0f / 255.0f, 1e-4f);
    EXPECT_FLOAT_EQ(f.post.grain, 0.05f);

    Load(std::string(R"({"settings": {"render": {"fog": {"mode": "Thick", "density": -1}, "shadows": true}},
        "objects": [)") + kCamera + "]}", "Bad");
    const RenderFrame& g = Build();
    // The fallback is compared with a default-built Fog rather than a literal, so changing the
    // default does not break the test. Unlike the bad sky values further down, bad fog values are
    // logged and the scene still loads.
    EXPECT_EQ(g.fog.mode, Fog{}.mode);
    EXPECT_FLOAT_EQ(g.fog.density, Fog{}.density);
    EXPECT_TRUE(log.Contains("Bad: settings.render: unknown key 'shadows'"));
    EXPECT_TRUE(log.Contains("Bad: settings.render.fog.density: bad value, default kept"));

    Load(std::string(R"({"objects": [)") + kCamera + "]}", "Plain");
    EXPECT_EQ(Build().fog.mode, Fog{}.mode);  // a scene without settings does not inherit the last one's
}

TEST_F(RenderSceneTest, SpritesTextsAndFlashes) {
    Load(std::string(R"({"objects": [)") + kCamera + R"(,
        {"name": "Ring", "position": [0, 1, 2], "scale": [2, 2, 2],
         "components": [{"type": "SpriteRenderer", "texture": "ring", "size": [0.3, 0.2], "depthTest": false,
                         "blend": "Additive"}]},
        {"name": "Counter", "position": [1, 1, 2],
         "components": [{"type": "TextMesh", "text": "12", "size": 0.2, "alignment": "Right",
                         "verticalAlignment": "Bottom", "color": "#ff0000"}]},
        {"name": "Empty", "components": [{"type": "TextMesh"}]},
        {"name": "Gun", "position": [0, 1, 1], "components": [{"type": "MuzzleFlash", "lifetime": 0.1}]}]})");
    const RenderFrame& f = Build();
    ASSERT_EQ(f.sprites.size(), 1u);
    // The sprite's size is multiplied by its object's scale: 0.3 * 2 = 0.6 and 0.2 * 2 = 0.4.
    EXPECT_EQ(f.sprites[0].size, Vec2(0.6f, 0.4f));
    EXPECT_FALSE(f.sprites[0].depthTest);
    EXPECT_EQ(f.sprites[0].blend, BlendMode::Additive);
    ASSERT_EQ(f.texts.size(), 1u);  // an empty text draws nothing
    EXPECT_EQ(f.texts[0].text, "12");
    EXPECT_EQ(f.texts[0].align, HAlign::Right);
    EXPECT_EQ(f.texts[0].valign, VAlign::Bottom);
    EXPECT_TRUE(f.bursts.empty());

    auto* flash = Obj("Gun")->GetComponent<MuzzleFlash>();
    // Emit is called by name through the component's Call, and the assert stops the test if that
    // fails, since the rest depends on a burning flash.
    ASSERT_TRUE(flash->Call("Emit"));
    const std::size_t lamps = Build().lights.points.size();
    EXPECT_EQ(Build().bursts.size(), 1u);
    // The scene has no Light component, so this one point light can come only from the flash.
    EXPECT_EQ(lamps, 1u);  // the flash lights its surroundings
    Frames(5);  // 0.083 s: still burning
    EXPECT_EQ(Build().bursts.size(), 1u);
    // Reads the frame that the Build one line up has just filled. Five frames of 1/60 s give an
    // age of about 0.083.
    EXPECT_NEAR(frame.bursts[0].age, 5.0f / 60.0f, 1e-4f);
    Frames(2);  // 0.117 s: burnt out
    EXPECT_TRUE(Build().bursts.empty());
    // The flash's light has to go out together with its burst.
    EXPECT_TRUE(frame.lights.points.empty());
}

TEST_F(RenderSceneTest, HooksAddUiOverlayAndStereo) {
    Load(std::string(R"({"objects": [)") + kCamera + "]}");
    Vec2 seenCanvas;
    // The collector receives the canvas size for the current build and appends to the shared list.
    // Keeping the size in a local lets the test see what it was given.
    RenderHooks::AddUiCollector([&](World&, std::vector<UiElement>& out, Vec2 canvas) {
        seenCanvas = canvas;
        out.push_back(UiElement::MakeText({0, 0, 100, 20}, "Pause", 20, Color::White()));
    });
    // Captured by reference, so the test can change the fade between builds without registering
    // the provider again.
    float fade = 0.0f;
    RenderHooks::AddOverlayProvider([&](World&, const SceneObject* camera) {
        EXPECT_EQ(camera->Name(), "Cam");
        return Color(0.01f, 0.01f, 0.01f, fade);
    });
    const RenderFrame& f = Build({1280, 720});
    ASSERT_EQ(f.ui.size(), 1u);  // a clear fade adds nothing
    EXPECT_EQ(seenCanvas, Vec2(1280, 720));

    fade = 0.6f;
    RenderHooks::SetStereoProvider([](World&) { return Stereo{true, 0.064f}; });
    Build({1280, 720});
    EXPECT_TRUE(frame.stereo.enabled);
    // In stereo the view is split side by side: 1280 / 2 = 640 wide at the full height of 720.
    EXPECT_EQ(seenCanvas, Vec2(640, 720));  // each eye gets its own canvas
    ASSERT_EQ(frame.ui.size(), 2u);
    // The fade lies under the screen UI and covers the whole eye, whatever its shape.
    EXPECT_EQ(frame.ui[0].kind, UiElement::Kind::Rect);
    EXPECT_FLOAT_EQ(frame.ui[0].color.a, 0.6f);
    EXPECT_TRUE(frame.ui[0].rect.Contains({0, 0}) && frame.ui[0].rect.Contains({640, 720}));
    EXPECT_EQ(frame.ui[1].text, "Pause");
}

// Build is deliberately not called. Running frames alone must leave an unattached system idle,
// even though this scene has a camera and a box that Build would turn into an item.
TEST_F(RenderSceneTest, HeadlessWorldsBuildNoFrame) {
    Load(std::string(R"({"objects": [)") + kCamera + R"(, {"name": "Box", "components": [{"type": "MeshRenderer"}]}]})");
    Frames(3);
    EXPECT_FALSE(render->Attached());
    EXPECT_EQ(render->FramesRendered(), 0);
    EXPECT_TRUE(render->LastFrame().items.empty());
}

// Besides the object's path, the message lists the accepted names, so whoever wrote the scene can
// see what to type. The blend check fixes the order of that list too.
TEST_F(RenderSceneTest, BadFieldValuesAreRefusedByNameAtLoad) {
    const std::string err = LoadError(R"({"objects": [{"name": "Lamp", "components": [
        {"type": "Light", "lightType": "Neon"}]}]})");
    EXPECT_NE(err.find("/Lamp"), std::string::npos) << err;
    EXPECT_NE(err.find("Point"), std::string::npos) << err;
    const std::string err2 = LoadError(R"({"objects": [{"name": "Glass", "components": [
        {"type": "MeshRenderer", "blend": "Glassy"}]}]})");
    EXPECT_NE(err2.find("Opaque, Alpha, Additive"), std::string::npos) << err2;
}

// Each case splices one or two fields into the same Light. Zero is refused for range, which must
// be positive, while intensity and halo are refused only below zero.
TEST_F(RenderSceneTest, ALightWithABadRangeAngleOrHazeRefusesTheSceneNamingObjectAndField) {
    const struct {
        const char* fields;
        const char* error;
    } cases[] = {
        {R"("range": -2)", "/Lamp: Light: range: must be a positive number of metres"},
        {R"("range": 0)", "/Lamp: Light: range: must be a positive number of metres"},
        {R"("intensity": -1)", "/Lamp: Light: intensity: must be a finite number, 0 or more"},
        {R"("lightType": "Spot", "spotAngle": 175)", "/Lamp: Light: spotAngle: must lie between 1 and 170 degrees"},
        {R"("haze": 1.5)", "/Lamp: Light: haze: must lie between 0 and 1"},
        {R"("halo": -0.1)", "/Lamp: Light: halo: must be a finite number, 0 or more"},
    };
    for (const auto& c : cases) {
        const std::string err = LoadError(std::string(R"({"objects": [{"name": "Lamp", "components": [{"type": "Light", )") +
                                          c.fields + "}]}]}", "Lamps");
        EXPECT_NE(err.find(c.error), std::string::npos) << c.fields << " -> " << err;
        EXPECT_NE(err.find("Lamps"), std::string::npos) << err;
    }
    // The accepted side of those limits: a small positive range and an intensity of exactly 0 must
    // load.
    Load(R"({"objects": [{"name": "Lamp", "components": [{"type": "Light", "range": 0.5, "intensity": 0}]}]})");
}

TEST_F(RenderSceneTest, TheSkySectionTurnsTheNightSkyOnAndBadSkyOrBloomValuesKeepTheirDefaults) {
    // Read is given the "render" section itself and needs no world. It reports problems through
    // the vector, which must still be empty after three valid inputs.
    std::vector<std::string> warnings;
    SceneRenderSettings s = SceneRenderSettings::Read(nlohmann::json::parse(
        R"({"sky": {"horizon": "#102030", "stars": 0.2, "treeLine": 0.1, "moonDirection": [0, 1, 0]}})"), warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(s.sky.enabled);
    EXPECT_FLOAT_EQ(s.sky.stars, 0.2f);
    EXPECT_FLOAT_EQ(s.sky.treeLine, 0.1f);
    EXPECT_FLOAT_EQ(s.sky.moonDirection.y, 1.0f);
    // The sky is off unless the section is present, so scenes without one keep a plain background
    // setting.
    EXPECT_FALSE(SceneRenderSettings::Read(nlohmann::json::parse("{}"), warnings).sky.enabled);
    EXPECT_FLOAT_EQ(SceneRenderSettings::Read(nlohmann::json::parse(R"({"bloom": 0.5})"), warnings).bloom, 0.5f);
    EXPECT_TRUE(warnings.empty());

    s = SceneRenderSettings::Read(nlohmann::json::parse(
        R"({"bloom": 2, "sky": {"stars": 3, "clouds": -1, "treeLine": 0.9, "moonDirection": [0, 0, 0], "sun": 1}})"),
        warnings);
    // One warning for each bad entry: bloom, stars, clouds, treeLine, moonDirection, whose zero
    // vector points nowhere, and the unknown key "sun".
    EXPECT_EQ(warnings.size(), 6u);
    EXPECT_FLOAT_EQ(s.bloom, SceneRenderSettings{}.bloom);
    EXPECT_FLOAT_EQ(s.sky.stars, Sky{}.stars);
    EXPECT_FLOAT_EQ(s.sky.clouds, Sky{}.clouds);
    EXPECT_FLOAT_EQ(s.sky.treeLine, Sky{}.treeLine);
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), "settings.render.sky.stars: bad value, default kept"),
              warnings.end());
}

TEST_F(RenderSceneTest, ADecalLiesJustOffItsSurfaceFacingOutBlendedAndCastingNothing) {
    Load(std::string(R"({"objects": [)") + kCamera + R"(,
        {"name": "Pool", "position": [1, 0, 4], "rotation": [90, 0, 0], "scale": [2, 2, 2],
         "components": [{"type": "Decal", "kind": "Blood", "size": [0.5, 0.75], "seed": 3}]},
        {"name": "Steps", "position": [0, 1, 5], "rotation": [0, 0, 0], "components": [
            {"type": "Decal", "kind": "Footprints", "seed": 3, "color": [1, 0, 0, 0.5]}]},
        {"name": "Gone", "components": [{"type": "Decal", "kind": "Scorch", "color": [1, 1, 1, 0]}]}]})");
    const RenderFrame& f = Build();
    ASSERT_EQ(f.items.size(), 2u);  // a mark faded to nothing is not drawn
    const DrawItem& pool = f.items[0];
    EXPECT_EQ(pool.mesh, Builtin(BuiltinMesh::Quad));
    EXPECT_EQ(pool.material.texture, "decal-blood");
    EXPECT_EQ(pool.material.blend, BlendMode::Alpha);
    EXPECT_TRUE(pool.material.meshUV);
    EXPECT_FALSE(pool.castShadows);
    // The floor decal faces up and floats 4 mm over the floor, scaled by its object.
    const Vec3 facing = pool.rotation * Vec3::Back();
    // Back is (0, 0, -1), and the 90 degree pitch turns it to +y. The seed's spin is about this
    // same axis, so it leaves the facing alone.
    EXPECT_NEAR(facing.y, 1.0f, 1e-4f);
    EXPECT_NEAR(pool.position.y, 0.004f, 1e-5f);
    // The mark's size times the object's scale: 0.5 * 2 = 1 and 0.75 * 2 = 1.5. The 4 mm gap does
    // not grow with the scale.
    EXPECT_NEAR(pool.scale.x, 1.0f, 1e-5f);
    EXPECT_NEAR(pool.scale.y, 1.5f, 1e-5f);
    // The seed turns a splat about its facing, not footprints; the tint and its alpha carry through.
    EXPECT_GT(Quat::Angle(pool.rotation, Quat::Euler(90, 0, 0)), 1.0f);
    const DrawItem& steps = f.items[1];
    // Footprints has the same seed as Pool, so the missing spin is due to the kind. Unrotated, it
    // faces -z, and its gap is therefore taken off z: 5 - 0.004 = 4.996.
    EXPECT_NEAR(Quat::Angle(steps.rotation, Quat::Euler(0, 0, 0)), 0.0f, 0.01f);
    EXPECT_NEAR(steps.position.z, 5.0f - 0.004f, 1e-5f);
    EXPECT_FLOAT_EQ(steps.material.color.a, 0.5f);
    EXPECT_EQ(steps.material.texture, "decal-footprints");

    // The whole message is compared, so adding, renaming or reordering decal kinds means updating
    // this text.
    EXPECT_EQ(LoadError(R"({"objects": [{"name": "D", "components": [{"type": "Decal", "kind": "Gore"}]}]})"),
              "Test.json: /D: Decal.kind: expected one of Blood, Grime, Scorch, Footprints, Water");
}

// Several of these values are ones that Read, called directly, merely warns about. Loading a scene
// is stricter: the first bad sky value refuses it, and the message quotes the value found.
TEST_F(RenderSceneTest, ASceneWithASkyValueOutOfRangeIsRefusedNamingTheFileAndTheField) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"stars": 3})", "Night.json: settings.render.sky.stars: expected a number from 0 to 1, got 3"},
        {R"({"clouds": -0.5})", "settings.render.sky.clouds: expected a number from 0 to 1, got -0.5"},
        {R"({"treeLine": 0.9})", "settings.render.sky.treeLine: expected a number of radians from 0 to 0.5, got 0.9"},
        {R"({"moonDirection": [0, 0, 0]})", "settings.render.sky.moonDirection: expected a direction"},
        {R"({"horizon": "blue"})", "settings.render.sky.horizon: expected a colour, got \"blue\""},
        {R"({"sun": 1})", "settings.render.sky: unknown key 'sun'"},
        {R"(true)", "settings.render.sky: expected an object"},
    };
    for (const auto& [sky, error] : cases) {
        const std::string err =
            LoadError(std::string(R"({"settings": {"render": {"sky": )") + sky + R"(}}, "objects": []})", "Night");
        EXPECT_NE(err.find(error), std::string::npos) << sky << " -> " << err;
    }
    // The limits themselves are allowed: stars at 1, clouds at 0 and treeLine at 0.5 must load.
    Load(R"({"settings": {"render": {"sky": {"stars": 1, "clouds": 0, "treeLine": 0.5}}}, "objects": []})", "Night");
}

}  // namespace
}  // namespace nw::test
