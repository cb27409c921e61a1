// Skinned bodies: what the loader refuses, the committed zombie, and the joint
// matrices the scene side hands the renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkinnedMesh.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "support/WorldFixture.h"

namespace nw::test {
namespace {

// Two bones, one triangle; `patch` changes one field of the first level.
std::string TinySkin(const nlohmann::json& patch = nlohmann::json::object()) {
    // Three vertices with three positions, three normals, four colours, four joints and four
    // weights each. Vertex 0 hangs on bone 0, vertex 2 on bone 1, and vertex 1 is shared half and
    // half, so it is the one the weight and joint cases spoil.
    nlohmann::json lod = {{"maxDistance", 0},
                          {"positions", {0, 0, 0, 1, 0, 0, 0, 1, 0}},
                          {"normals", {0, 0, 1, 0, 0, 1, 0, 0, 1}},
                          {"colors", {1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0}},
                          {"joints", {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0}},
                          {"weights", {1, 0, 0, 0, 0.5, 0.5, 0, 0, 1, 0, 0, 0}},
                          {"indices", {0, 1, 2}}};
    // Keys in the patch replace the whole value here, so a patched array has to be given in full
    // and not as single elements.
    lod.update(patch);
    // A root has an empty parent name, and "arm" names a bone listed before it.
    nlohmann::json doc = {{"name", "tiny"},
                          {"bones", {{{"name", "root"}, {"parent", ""}, {"position", {0, 0, 0}}},
                                     {{"name", "arm"}, {"parent", "root"}, {"position", {0, 1, 0}}}}},
                          {"lods", {lod}}};
    return doc.dump();
}

// Parse returns an empty string on success and otherwise a message that starts with the path of
// the field at fault. The good skin goes first, so that a refusal further down can only come from
// the patched field.
TEST(SkinnedMeshDataTest, ParseRefusesBadSetsNamingTheField) {
    SkinnedMeshData ok;
    ASSERT_EQ(SkinnedMeshData::Parse(TinySkin(), ok), "");
    SkinnedMeshData asText;
    // The same numbers written as text, split by spaces and line breaks, must give the same mesh
    // as the arrays.
    ASSERT_EQ(SkinnedMeshData::Parse(TinySkin({{"positions", "0 0 0\n1 0 0\n0 1 0"}, {"indices", "0 1 2"}}), asText), "");
    EXPECT_EQ(asText.lods[0].vertices[1].position[0], 1.0f);
    EXPECT_EQ(asText.lods[0].indices, ok.lods[0].indices);
    EXPECT_EQ(ok.lods[0].vertices.size(), 3u);
    // Bones are looked up by name but refer to each other by index: "arm" is bone 1 and its parent
    // "root" is stored as 0.
    EXPECT_EQ(ok.Bone("arm"), 1);
    EXPECT_EQ(ok.bones[1].parent, 0);

    // The expected text is only the start of the message, which is why the maxDistance case can
    // give the field alone.
    struct Case {
        nlohmann::json patch;
        const char* expected;
    };
    // Each case breaks one rule and keeps the others where it can. Weights of 1.5 and -0.5 still
    // sum to 1, so only the range check can catch them, while 0.5 and 0.3 are in range but sum to
    // 0.8. Joint 2 and index 3 are one past the end, as counting starts at zero. In the text form
    // "0 0 0 1 0 x" the bad item is number 5 for the same reason.
    const Case cases[] = {
        {{{"weights", {1, 0, 0, 0, 0.5, 0.3, 0, 0, 1, 0, 0, 0}}}, "lods[0].weights: vertex 1 sums to 0.8, not 1"},
        {{{"weights", {1, 0, 0, 0, 1.5, -0.5, 0, 0, 1, 0, 0, 0}}}, "lods[0].weights: vertex 1 has a weight outside 0..1"},
        {{{"joints", {0, 0, 0, 0, 0, 2, 0, 0, 1, 0, 0, 0}}}, "lods[0].joints: vertex 1 names bone 2 of 2"},
        {{{"normals", {0, 0, 1}}}, "lods[0].normals: 1 vertices where positions has 3"},
        {{{"indices", {0, 1, 3}}}, "lods[0].indices: item 2 is not a vertex (3 vertices)"},
        {{{"positions", {0, 0, 0, 1, 0}}}, "lods[0].positions: 5 numbers, not a multiple of 3"},
        {{{"maxDistance", -1}}, "lods[0].maxDistance"},
        // the tool's form: one string of numbers
        {{{"positions", "0 0 0\n1 0 x\n0 1 0"}}, "lods[0].positions: item 5 is not a finite number"},
        {{{"indices", "0 1 2.5"}}, "lods[0].indices: item 2 is not a vertex (3 vertices)"},
    };
    // A search with rfind from position 0 can match only at the start, so it works as a "starts
    // with" test. The second Parse in the failure text runs only when the check fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patch.dump());
        SkinnedMeshData m;
        EXPECT_EQ(SkinnedMeshData::Parse(TinySkin(c.patch), m).rfind(c.expected, 0), 0u) << SkinnedMeshData::Parse(TinySkin(c.patch), m);
    }
    // Parents must come earlier in the list, so a bone's parent is already known when the bone is
    // read. The bad parent is what gets reported here, not the empty list of levels.
    SkinnedMeshData m;
    EXPECT_EQ(SkinnedMeshData::Parse(R"({"bones": [{"name": "a", "parent": "b", "position": [0, 0, 0]}], "lods": []})", m),
              "bones[0].parent: no earlier bone named 'b'");
    // TinySkin already has two bones, so adding kMaxSkinJoints (32) more makes 34. The added ones
    // leave out the parent, and the message is still about the count.
    nlohmann::json many = nlohmann::json::parse(TinySkin());
    for (int i = 0; i < kMaxSkinJoints; ++i) many["bones"].push_back({{"name", "b" + std::to_string(i)}, {"position", {0, 0, 0}}});
    EXPECT_EQ(SkinnedMeshData::Parse(many.dump(), m), "bones: 34 bones, at most 32");
}

// Runs the same weight fault through a real file, to check that the library puts the path and mesh
// name in front of the parser's message.
TEST(SkinnedMeshDataTest, ABadFileIsReportedWithItsPathAndMeshAndIsNotDrawn) {
    // The process id in the folder name keeps test runs at the same time from sharing files.
    const auto dir = std::filesystem::temp_directory_path() / ("nw_skin_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "meshes");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the library reads it.
    std::ofstream(dir / "meshes" / "tiny.skin.json")
        << TinySkin({{"weights", {1, 0, 0, 0, 0.5, 0.3, 0, 0, 1, 0, 0, 0}}});
    LogCapture log;
    SkinLibrary library(dir.string());
    EXPECT_EQ(library.Find("tiny"), nullptr);
    EXPECT_EQ(library.Error("tiny"), (dir / "meshes" / "tiny.skin.json").string() +
                                         ": mesh 'tiny': lods[0].weights: vertex 1 sums to 0.8, not 1");
    // A mesh with no file gives null and no error text, which sets it apart from a file that was
    // found but refused.
    EXPECT_EQ(library.Find("missing"), nullptr);
    EXPECT_EQ(library.Error("missing"), "");
    EXPECT_EQ(library.Find("../tiny"), nullptr);
    std::filesystem::remove_all(dir);
}

class SkinnedRendererTest : public WorldFixture {};

// The committed body: within its budget, a coarser level far off, every bone a
// joint of the figure prefab, and all of it in place at the bind pose.
TEST_F(SkinnedRendererTest, TheZombieBodyFitsItsFigureAndStaysPutAtRest) {
    // The figure prefab as it is, less its animator (not part of this folder).
    nlohmann::json figure = nlohmann::json::parse(std::ifstream(std::string(NW_CONTENT_DIR) + "/prefabs/ZombieFigure.json"));
    // A reference into the figure, so erasing the animator here changes the document that is
    // loaded below.
    auto& components = figure["components"];
    components.erase(std::remove_if(components.begin(), components.end(), [](const auto& c) { return c["type"] == "Animator"; }),
                     components.end());
    // The paths used later start with this name. The figure is also moved and turned, so that
    // identity joint matrices below prove they do not carry the object's own placement.
    figure["name"] = "Z";
    figure["position"] = {1, 0, 2};
    figure["rotation"] = {0, 30, 0};
    Load(nlohmann::json{{"objects", {nlohmann::json::parse(R"({"name": "Cam", "tag": "MainCamera", "position": [0, 1.6, -3],
                                                             "components": [{"type": "Camera"}]})"),
                                     figure}}}
             .dump());
    RenderSystem* render = RenderSystem::Of(world);
    const SkinnedMeshData* skin = render->Skins().Find("zombie_body");
    ASSERT_NE(skin, nullptr) << render->Skins().Error("zombie_body");
    // Three indices make a triangle, so the near level may have up to 8000. The far level must
    // have less than half the indices of the near one, and the two distances fall on either side
    // of the switch.
    ASSERT_EQ(skin->lods.size(), 2u);
    EXPECT_LE(skin->lods[0].indices.size() / 3, 8000u);
    EXPECT_LT(skin->lods[1].indices.size() * 2, skin->lods[0].indices.size());
    EXPECT_EQ(skin->LodFor(2), 0);
    EXPECT_EQ(skin->LodFor(40), 1);
    // (The load itself checked every bone against the figure's joints.)
    EXPECT_NE(Obj("Z")->GetComponent<SkinnedMeshRenderer>(), nullptr);

    // No animation step yet: the joints stand where the mesh was bound.
    RenderFrame frame;
    render->BuildFrame(frame, {640, 360});
    // The draw item points at the library's own mesh data, so comparing pointers is enough to find
    // the body.
    const DrawItem* body = nullptr;
    for (const DrawItem& item : frame.items)
        if (item.skin == skin) body = &item;
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->skinLod, 0);
    // Matrices lie in one flat array of 16 floats per joint, and an item owns jointCount of them
    // from firstJoint on. The body's range has to end exactly where the array ends.
    ASSERT_EQ(frame.jointMatrices.size(), static_cast<std::size_t>(body->firstJoint + body->jointCount) * 16);
    // Entries 0, 5, 10 and 15 are the diagonal, so this compares every joint with the identity
    // matrix.
    for (int j = 0; j < body->jointCount; ++j)
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(frame.jointMatrices[static_cast<std::size_t>((body->firstJoint + j) * 16 + k)], k % 5 == 0 ? 1 : 0, 1e-4)
                << skin->bones[static_cast<std::size_t>(j)].name;

    // The head turned a quarter about y: a point in front of the face goes to its side, the feet stay.
    Obj("Z/body/spine/head")->transform.SetLocalRotation(Quat::Euler(0, 90, 0));
    render->BuildFrame(frame, {640, 360});
    Mat4 head;
    const int h = skin->Bone("head");
    std::copy_n(frame.jointMatrices.begin() + (body->firstJoint + h) * 16, 16, head.m.begin());
    // The point lies 0.1 in front of the head's axis. A quarter turn about y carries +z onto +x,
    // so (0, 1.8, 0.1) ends with x at 0.1 and z at 0.
    const Vec3 face = head.TransformPoint(Vec3(0, 1.8f, 0.1f));
    EXPECT_NEAR(face.x, 0.1f, 1e-3f);
    EXPECT_NEAR(face.z, 0.0f, 1e-3f);
    Mat4 shin;
    // The shin does not hang below the head, so a point at the left foot must stay where it was.
    std::copy_n(frame.jointMatrices.begin() + (body->firstJoint + skin->Bone("leftShin")) * 16, 16, shin.m.begin());
    EXPECT_LT(Vec3::Distance(shin.TransformPoint(Vec3(-0.11f, 0, 0.05f)), Vec3(-0.11f, 0, 0.05f)), 1e-4f);
}

TEST_F(SkinnedRendererTest, ABoneTheObjectLacksIsRefusedAtLoadNamingFileMeshAndBone) {
    // The object has the first bone, "body", but nothing below it, so the load gets past bones[0]
    // and stops at bones[1].
    const std::string err = LoadError(R"({"objects": [{"name": "Stump", "children": [{"name": "body"}],
        "components": [{"type": "SkinnedMeshRenderer", "mesh": "zombie_body"}]}]})");
    EXPECT_NE(err.find("/Stump"), std::string::npos) << err;
    EXPECT_NE(err.find("zombie_body.skin.json: mesh 'zombie_body': bones[1]: no joint named 'spine'"), std::string::npos) << err;
    const std::string err2 = LoadError(R"({"objects": [{"name": "Ghost",
        "components": [{"type": "SkinnedMeshRenderer", "mesh": "zombie_nobody"}]}]})");
    EXPECT_NE(err2.find("zombie_nobody"), std::string::npos) << err2;
}

// The held pieces are meshes of one bone, their renderer's own object: each
// draws in one call at the object's pose, within the budget of a hand in view.
TEST_F(SkinnedRendererTest, AHeldPieceIsOneBoneFollowingItsOwnObject) {
    // Each row gives the mesh, the name its single bone must have, and the most triangles it may
    // use.
    const struct { const char* mesh; const char* object; std::size_t maxTriangles; } pieces[] = {
        {"hand_right", "Model", 3500}, {"hand_left", "Model", 3500}, {"pistol", "Gun", 600},
        {"pistol_slide", "Slide", 600}, {"revolver", "Gun", 800}, {"revolver_hammer", "Hammer", 200}};
    for (const auto& p : pieces) {
        SCOPED_TRACE(p.mesh);
        Load(nlohmann::json{{"objects",
                             {nlohmann::json::parse(R"({"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]})"),
                              {{"name", p.object}, {"position", {0.2, -0.1, 0.5}}, {"rotation", {10, 20, 0}},
                               {"components", {{{"type", "SkinnedMeshRenderer"}, {"mesh", p.mesh}}}}}}}}
                 .dump());
        RenderSystem* render = RenderSystem::Of(world);
        const SkinnedMeshData* skin = render->Skins().Find(p.mesh);
        ASSERT_NE(skin, nullptr) << render->Skins().Error(p.mesh);
        ASSERT_EQ(skin->bones.size(), 1u);
        EXPECT_EQ(skin->bones[0].name, p.object);
        EXPECT_LE(skin->lods[0].indices.size() / 3, p.maxTriangles);
        RenderFrame frame;
        render->BuildFrame(frame, {640, 360});
        int draws = 0;
        // The comparison adds 1 for each item that draws this mesh.
        for (const DrawItem& item : frame.items) draws += item.skin == skin;
        EXPECT_EQ(draws, 1);
        // Sixteen floats are one matrix. It is the identity although the object is moved and
        // turned, so the object's pose is not in the joint matrix.
        ASSERT_EQ(frame.jointMatrices.size(), 16u);
        for (int k = 0; k < 16; ++k) EXPECT_NEAR(frame.jointMatrices[static_cast<std::size_t>(k)], k % 5 == 0 ? 1 : 0, 1e-5);
    }
    // Lying in the world under another name, the piece is still rigid on its object;
    // a body of many bones is not.
    EXPECT_EQ(LoadError(R"({"objects": [{"name": "Pickup", "components": [{"type": "SkinnedMeshRenderer", "mesh": "pistol"}]}]})"), "");
    // No mesh is named, so the component's default is used. The object is itself called "body",
    // yet its own name does not count as the joint the first bone asks for.
    const std::string err = LoadError(R"({"objects": [{"name": "body", "components": [{"type": "SkinnedMeshRenderer"}]}]})");
    EXPECT_NE(err.find("bones[0]: no joint named 'body'"), std::string::npos) << err;
}

}  // namespace
}  // namespace nw::test
