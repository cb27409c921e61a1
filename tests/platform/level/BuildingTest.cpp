/*
 * Checks how a short description of rooms becomes wall, floor, ramp and stair objects, at two
 * depths. Expand calls the expansion alone and compares the JSON it returns, piece by piece. The
 * other tests load a whole scene, then walk a capsule through it, ask the walk mesh for paths or
 * look for the error text of a refused load. Coordinates in the room descriptions are in the
 * building's own axes, with north toward +z and east toward +x, and walls are 0.2 thick, centred
 * on the room outlines.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/level/Building.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/CharacterController.h"
#include "support/WorldFixture.h"

namespace nw::test {
namespace {

using json = nlohmann::json;

// Two rooms along z sharing the wall at z = 6, a doorway in it, and a walker.
const char* kTwoRooms = R"({"settings": {"nav": {"agentRadius": 0.3}}, "objects": [
  {"name": "Level", "building": {
    "defaults": {"height": 3},
    "rooms": [
      {"name": "A", "x": [-3, 3], "z": [0, 6], "doors": [{"wall": "north", "at": 1, "width": 1.2}]},
      {"name": "B", "x": [-4, 4], "z": [6, 12]}
    ]}},
  {"name": "Walker", "position": [1, 0.98, 3],
   "components": [{"type": "CharacterController", "height": 1.8, "radius": 0.3, "stepOffset": 0.35}]}
]})";

class BuildingTest : public WorldFixture {
protected:
    // Walks the capsule along a straight line for some seconds, as the player's pull does.
    Vec3 Walk(Vec3 velocity, double seconds) {
        auto* cc = Obj("Walker")->GetComponent<CharacterController>();
        // Rounded rather than cut, so a product just below a whole number does not lose a frame:
        // 2.5 seconds give 150 frames.
        const int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) {
            // Move takes a displacement, so the velocity is multiplied by the frame time. The
            // strong downward part keeps the capsule pressed to the floor while it walks. Each
            // move is followed by one frame, so the world advances in step with the walker.
            cc->Move((velocity + Vec3(0, -200, 0)) * kFrame);
            Frames(1);
        }
        return Obj("Walker")->transform.Position();
    }
    // Expands one building and expects no error. The check is an EXPECT because an ASSERT cannot
    // be used in a function that returns a value, so after a failure the caller still goes on with
    // whatever came back. Text that is not valid JSON throws in the parse.
    static json Expand(const std::string& text) {
        std::string error;
        json out = level::ExpandBuilding(json::parse(text), error);
        EXPECT_EQ(error, "");
        return out;
    }
};

TEST_F(BuildingTest, ASharedWallIsOneWallWithAGapALintelAndNoDuplicate) {
    const json out = Expand(R"({"rooms": [
        {"name": "A", "x": [-3, 3], "z": [0, 6], "doors": [{"wall": "north", "at": 1, "width": 1.0}]},
        {"name": "B", "x": [-4, 4], "z": [6, 12], "doors": [{"wall": "south", "at": 1, "width": 1.0}]}]})");
    // One object per room, in the order the rooms are listed, with the room's pieces as its
    // children.
    ASSERT_EQ(out.size(), 2u);
    // The wall at z = 6 is written by A (listed first): left piece, lintel, right piece.
    std::vector<json> shared;
    // The pieces of the shared wall are found by their centre lying exactly on z = 6. A's floor is
    // centred at z = 3 and its south wall at z = 0, so neither is picked up.
    for (const json& c : out[0]["children"])
        if (c["position"][2].get<double>() == 6.0) shared.push_back(c);
    ASSERT_EQ(shared.size(), 3u);
    EXPECT_EQ(shared[0]["name"], "WallNorth");
    EXPECT_EQ(shared[1]["name"], "WallNorth_Lintel");
    EXPECT_EQ(shared[2]["name"], "WallNorth_2");
    // It spans both rooms' outlines (B is wider), the gap is x 0.5 to 1.5.
    const auto lo = [](const json& b) { return b["position"][0].get<double>() - b["scale"][0].get<double>() / 2; };
    // A piece's position is its centre and its scale is its full size, so its ends lie half a
    // scale to either side.
    const auto hi = [](const json& b) { return b["position"][0].get<double>() + b["scale"][0].get<double>() / 2; };
    // B's outline runs from -4 to 4, and the wall goes on by half its thickness, 0.1, at both ends
    // to close the corners. The left piece is therefore 4.6 long, from -4.1 to 0.5, and the right
    // one 2.6 long, from 1.5 to 4.1.
    EXPECT_NEAR(lo(shared[0]), -4.1, 1e-9);
    EXPECT_NEAR(hi(shared[0]), 0.5, 1e-9);
    EXPECT_NEAR(lo(shared[2]), 1.5, 1e-9);
    EXPECT_NEAR(hi(shared[2]), 4.1, 1e-9);
    // The lintel's underside is at the door height.
    const json& lintel = shared[1];
    EXPECT_NEAR(lintel["position"][1].get<double>() - lintel["scale"][1].get<double>() / 2, level::kDoorHeight, 1e-9);
    // B declares the same doorway from its own side. That must neither count as an overlapping
    // opening nor make B write a second wall in the same place.
    for (const json& c : out[1]["children"]) EXPECT_NE(c["position"][2].get<double>(), 6.0) << c.dump();
}

// A door's hinge at an edge of the opening: its leaf (+x from the hinge) reaches
// the other edge, on every wall and from either side; "middle" and no hinge keep
// the object at the opening's middle (a frame).
TEST_F(BuildingTest, AHingedDoorwayObjectSpansTheWholeOpening) {
    // The door text is a JSON object left without its closing brace, so that the loop can append
    // the "object" key before closing it.
    struct Case {
        const char* door;
        Vec3 hinge;
        Vec3 leafEnd;  // hinge + the object's x axis times the opening's width
    };
    // A north doorway at 1 with width 1.2 is open from x 0.4 to 1.6: "left" puts the hinge at 0.4
    // and "right" at 1.6. In these cases "left" is the lower coordinate along the wall, whichever
    // wall it is. The last two rows keep the object unturned at the middle, so their end point, 1
    // + 1.2 = 2.2, is no edge of the opening and just shows that there is no rotation.
    const Case cases[] = {
        {R"({"wall": "north", "at": 1, "width": 1.2, "hinge": "left")", {0.4f, 0, 6}, {1.6f, 0, 6}},
        {R"({"wall": "north", "at": 1, "width": 1.2, "hinge": "right")", {1.6f, 0, 6}, {0.4f, 0, 6}},
        {R"({"wall": "south", "at": -1, "width": 1.0, "hinge": "left")", {-1.5f, 0, 0}, {-0.5f, 0, 0}},
        {R"({"wall": "east", "at": 2, "width": 1.0, "hinge": "left")", {3, 0, 1.5f}, {3, 0, 2.5f}},
        {R"({"wall": "west", "at": 2, "width": 1.0, "hinge": "right")", {-3, 0, 2.5f}, {-3, 0, 1.5f}},
        {R"({"wall": "north", "at": 1, "width": 1.2, "hinge": "middle")", {1, 0, 6}, {2.2f, 0, 6}},
        {R"({"wall": "north", "at": 1, "width": 1.2)", {1, 0, 6}, {2.2f, 0, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.door);
        const json out = Expand(std::string(R"({"rooms": [{"name": "A", "x": [-3, 3], "z": [0, 6], "doors": [)") +
                                c.door + R"(, "object": {"name": "Door"}}]}]})");
        // Points into out, so it is valid for this pass of the loop and no longer.
        const json* door = nullptr;
        for (const json& ch : out[0]["children"])
            if (ch["name"] == "Door") door = &ch;
        ASSERT_NE(door, nullptr);
        const json& p = (*door)["position"];
        const Vec3 at(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
        const json& r = (*door)["rotation"];
        const Quat q = Quat::Euler(r[0].get<float>(), r[1].get<float>(), r[2].get<float>());
        // The leaf lies along x or along z, so one of the two differences is zero and the sum is
        // the opening's width. For the east door that is 0 + 1.0.
        const float width = std::abs(c.leafEnd.x - c.hinge.x) + std::abs(c.leafEnd.z - c.hinge.z);
        // Turns the object's x axis by the rotation it was given and goes one width along it. For
        // the north door hinged right this starts at x 1.6 and must come back to 0.4, a half turn.
        const Vec3 end = at + q * Vec3(width, 0, 0);
        EXPECT_NEAR(at.x, c.hinge.x, 1e-5);
        EXPECT_NEAR(at.z, c.hinge.z, 1e-5);
        EXPECT_NEAR(end.x, c.leafEnd.x, 1e-5);
        EXPECT_NEAR(end.z, c.leafEnd.z, 1e-5);
    }
}

TEST_F(BuildingTest, ACapsuleWalksThroughTheDoorwayButNotThroughTheWall) {
    Load(kTwoRooms);
    Frames(2);
    // The walker starts at x = 1, the middle of the doorway, where its 0.6 wide body has 0.3 to
    // spare on either side. Unhindered it covers 2.9 * 2.5 = 7.25 and ends near z = 10.25, short
    // of B's far wall at 12.
    const Vec3 through = Walk({0, 0, 2.9f}, 2.5);
    EXPECT_GT(through.z, 8.0f);  // through the doorway under its lintel
    // It ends at the height it started from, so it neither climbed nor sank on the way.
    EXPECT_NEAR(through.y, 0.98f, 0.02f);
    // Beside the doorway the wall holds.
    Obj("Walker")->GetComponent<CharacterController>()->Object()->transform.SetPosition({-2, 0.98f, 3});
    Frames(1);
    const Vec3 stopped = Walk({0, 0, 2.9f}, 2.0);
    // The wall's near face is at 5.9 and the capsule's radius is 0.3, so its centre may come to
    // 5.6, with 0.01 allowed on top. With no wall it would have reached 3 + 5.8 = 8.8.
    EXPECT_LT(stopped.z, 6.0f - 0.1f - 0.3f + 0.01f);
}

TEST_F(BuildingTest, TheWalkMeshJoinsTwoRoomsThroughTheirDoorway) {
    Load(kTwoRooms);
    auto* nav = world.GetSystem<NavMeshSystem>();
    ASSERT_NE(nav, nullptr);
    const NavMesh* mesh = nav->Mesh();
    ASSERT_NE(mesh, nullptr);
    // The straight line between these points meets z = 6 at x = -2.5, in solid wall, so a complete
    // path has to bend toward the doorway.
    const NavPath path = mesh->FindPath({-2, 0, 2}, {-3, 0, 10});
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    // The way goes through the gap at x 0.4 to 1.6.
    bool viaDoor = false;
    // Looks at corners, not at the lines between them: a path that bends round the jambs has
    // corners close to the wall. The 0.6 covers half the wall, 0.1, and the agent's radius, 0.3,
    // with some slack.
    for (const Vec3& p : path.corners) viaDoor |= std::abs(p.z - 6) < 0.6f && p.x > 0.3f && p.x < 1.7f;
    EXPECT_TRUE(viaDoor);

    // Without the doorway there is no way across.
    json closed = json::parse(kTwoRooms);
    // B declares no doorway of its own, so taking A's away closes the shared wall.
    closed["objects"][0]["building"]["rooms"][0].erase("doors");
    ASSERT_EQ(world.LoadSceneJson(closed, "Closed"), "");
    Frames(1);
    // Fetched again, because the earlier pointer belongs to the scene that was just replaced.
    const NavMesh* shut = world.GetSystem<NavMeshSystem>()->Mesh();
    ASSERT_NE(shut, nullptr);
    EXPECT_NE(shut->FindPath({-2, 0, 2}, {-3, 0, 10}).status, NavPathStatus::Complete);
}

// A floor of six rooms, two rows of three, written as a designer would.
TEST_F(BuildingTest, SixRoomsWithDoorwaysMakeOneWalkableFloor) {
    // An opening's "at" is a coordinate on the building's axis, not a distance from the room's
    // corner: the Pantry's north door at 14 is the middle of its 12 to 16. The Library lists no
    // doors and is entered through those of the Study and the Bedroom.
    Load(R"({"settings": {"nav": {"agentRadius": 0.3}}, "objects": [{"name": "Floor1", "building": {
      "defaults": {"doorWidth": 1.2},
      "rooms": [
        {"name": "Hall",    "x": [0, 6],   "z": [0, 6],
         "doors": [{"wall": "east", "at": 3}, {"wall": "north", "at": 3}]},
        {"name": "Kitchen", "x": [6, 12],  "z": [0, 6],  "doors": [{"wall": "east", "at": 2}]},
        {"name": "Pantry",  "x": [12, 16], "z": [0, 6],  "doors": [{"wall": "north", "at": 14}]},
        {"name": "Study",   "x": [0, 6],   "z": [6, 12], "doors": [{"wall": "east", "at": 9}],
         "windows": [{"wall": "west", "at": 9}]},
        {"name": "Library", "x": [6, 12],  "z": [6, 12]},
        {"name": "Bedroom", "x": [12, 16], "z": [6, 12], "doors": [{"wall": "west", "at": 10}]}
      ]}}]})");
    // No frame has run since the load. Asking for the mesh is enough to have it built.
    const NavMesh* mesh = world.GetSystem<NavMeshSystem>()->Mesh();
    ASSERT_NE(mesh, nullptr);
    // Hall to Bedroom: through the Kitchen and the Pantry, or the Study and the Library.
    EXPECT_EQ(mesh->FindPath({1, 0, 1}, {15, 0, 11}).status, NavPathStatus::Complete);
    // Study and Kitchen touch only at the corner x 6, z 6, so the way leads through another room,
    // for instance the Hall by its doors at x = 3 and z = 3.
    EXPECT_EQ(mesh->FindPath({1, 0, 11}, {9, 0, 3}).status, NavPathStatus::Complete);
    // Every shared wall is built once: the wall at x = 6 between Hall and Kitchen has one gap.
    int piecesAtX6 = 0;
    // The children of every room are searched, so a copy of the wall written by the Kitchen would
    // raise the count. The limit z < 6 leaves out the wall between Study and Library, which is on
    // the same line, and the name test leaves out pieces that are not walls.
    for (SceneObject* room : Obj("Floor1")->Children())
        for (SceneObject* piece : room->Children())
            if (std::abs(piece->transform.Position().x - 6) < 1e-3f && piece->transform.Position().z < 6 &&
                piece->Name().rfind("Wall", 0) == 0)
                ++piecesAtX6;
    EXPECT_EQ(piecesAtX6, 3);  // either side of the doorway, and its lintel
}

TEST_F(BuildingTest, RampsAndStairsClimbTowardTheirSide) {
    const json out = Expand(R"({"rooms": [{"name": "A", "x": [-5, 5], "z": [-5, 5], "level": 1,
        "ramps": [{"name": "R", "x": [0, 4], "z": [-1, 1], "rise": 1, "up": "east", "slab": 0.2}],
        "stairs": [{"name": "S", "x": [-4, -2], "z": [0, 3], "rise": 0.9, "up": "south", "steps": 3}]}]})");
    // Both point into out, which must not change while they are in use.
    const json* ramp = nullptr;
    const json* stairs = nullptr;
    for (const json& c : out[0]["children"]) {
        if (c["name"] == "R") ramp = &c;
        if (c["name"] == "S") stairs = &c;
    }
    ASSERT_TRUE(ramp && stairs);
    // The ramp's top face at its high edge (x = 4) is at level + rise.
    const Quat q = Quat::Euler((*ramp)["rotation"][0].get<float>(), (*ramp)["rotation"][1].get<float>(),
                               (*ramp)["rotation"][2].get<float>());
    const Vec3 centre((*ramp)["position"][0].get<float>(), (*ramp)["position"][1].get<float>(),
                      (*ramp)["position"][2].get<float>());
    const float length = (*ramp)["scale"][0].get<float>();
    // In the slab's own axes the middle of the high edge is half a length along x and half the 0.2
    // thickness up. Rotating that offset gives the true edge of the walking surface: it must climb
    // from y 1 at x = 0 to y 2 at x = 4, with the slab hanging below it.
    const Vec3 highEdge = centre + q * Vec3(length / 2, 0.1f, 0);
    const Vec3 lowEdge = centre + q * Vec3(-length / 2, 0.1f, 0);
    EXPECT_NEAR(highEdge.x, 4, 1e-3);
    EXPECT_NEAR(highEdge.y, 2, 1e-3);
    EXPECT_NEAR(lowEdge.x, 0, 1e-3);
    EXPECT_NEAR(lowEdge.y, 1, 1e-3);
    // Three steps rising toward -z: the first (highest z) is the lowest.
    const json& steps = (*stairs)["children"];
    // The run from z 0 to 3 is cut into three steps, each 1 deep, with centres at 2.5, 1.5 and
    // 0.5. Each adds 0.9 / 3 = 0.3 of height.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_NEAR(steps[0]["position"][2].get<double>(), 2.5, 1e-9);
    EXPECT_NEAR(steps[0]["scale"][1].get<double>(), 0.3, 1e-9);
    EXPECT_NEAR(steps[2]["position"][2].get<double>(), 0.5, 1e-9);
    // The top is measured from centre and half height, so it holds however far down the step's box
    // reaches: level 1 + rise 0.9 = 1.9.
    EXPECT_NEAR(steps[2]["position"][1].get<double>() + steps[2]["scale"][1].get<double>() / 2, 1.9, 1e-9);
}

TEST_F(BuildingTest, BadGeometryIsRefusedWithItsPathAndReason) {
    struct Case {
        const char* room;  // the one room's keys
        const char* message;
    };
    // Each message is a fragment searched for in the full error, and the first row also pins the
    // file name in front. The wall limits are the inner ones: x -3 to 3 less 0.1 at each end is
    // -2.9 to 2.9, which is 5.8 wide. A room that gives no height is 3 high.
    const Case cases[] = {
        {R"("x": [3, -3], "z": [0, 6])", "Test.json: /Level: building/rooms/A: x: [3, -3] is a negative or empty size"},
        {R"("x": [-3, 3], "z": [0, 6], "doors": [{"wall": "north", "width": 9}])",
         "/Level: building/rooms/A/doors/0: width 9 is wider than its wall (5.8)"},
        {R"("x": [-3, 3], "z": [0, 6], "doors": [{"wall": "north", "at": 2.6}])",
         "rooms/A/doors/0: at 2.6 puts the opening past the end of its wall (-2.9 to 2.9)"},
        {R"("x": [-3, 3], "z": [0, 6], "doors": [{"wall": "east", "height": 3.5}])",
         "rooms/A/doors/0: height 3.5 is taller than the room (3)"},
        {R"("x": [-3, 3], "z": [0, 6], "doors": [{"wall": "east", "at": 2}, {"wall": "east", "at": 2.5}])",
         "rooms/A/doors/1: overlaps the opening at rooms/A/doors/0"},
        {R"("x": [-3, 3], "z": [0, 6], "windows": [{"wall": "west", "sill": 1.5, "top": 1.2}])",
         "rooms/A/windows/0: top 1.2 is not above the sill (1.5)"},
        {R"("x": [-3, 3], "z": [0, 6], "open": ["north"], "doors": [{"wall": "north"}])",
         "rooms/A/doors/0: the North side of the room has no wall"},
        {R"("x": [-3, 3], "z": [0, 6], "dors": [])", "building/rooms/A: unknown key 'dors'"},
        {R"("x": [-3, 3], "z": [0, 6], "doors": [{"wall": "up"}])", "rooms/A/doors/0: wall: expected \"north\""},
        {R"("x": [-3, 3], "z": [0, 6], "floor": "marble")", "rooms/A/floor: no material 'marble' in materials"},
        {R"("x": [-3, 3], "z": [0, 6], "blocks": [{"name": "B", "x": [0, 1], "y": [0, -1], "z": [0, 1]}])",
         "rooms/A/blocks/B: y: [0, -1] is a negative or empty size"},
        {R"("x": [-3, 3], "z": [0, 6], "ramps": [{"name": "R", "x": [0, 1], "z": [0, 1], "up": "north"}])",
         "rooms/A/ramps/R: rise: missing"},
        {R"("x": [-3, 3], "z": [0, 6], "height": -2)", "rooms/A: height: must be more than 0, got -2"},
        {R"("x": [-3, 3], "z": [0, 6], "doors": [{"wall": "north", "hinge": "top"}])",
         "rooms/A/doors/0/hinge: expected \"left\", \"right\" or \"middle\", got \"top\""},
        {R"("x": [-3, 3], "z": [0, 6], "sound": 4)", "rooms/A/sound: expected a reverb preset's name"},
        // What the expansion writes is checked like any object.
        {R"("x": [-3, 3], "z": [0, 6], "floor": {"colour": "#ffffff"})",
         "/Level/A/Floor: MeshRenderer: unknown field 'colour'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        const std::string scene = std::string(R"({"objects": [{"name": "Level", "building": {"rooms": [{"name": "A", )") +
                                  c.room + "}]}}]}";
        const std::string error = LoadError(scene);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // A refused scene leaves none of its objects in the world.
        EXPECT_EQ(Obj("Level"), nullptr);
    }
    // A misspelt key of the building itself is refused as well, rather than read as a building
    // without rooms.
    EXPECT_NE(LoadError(R"({"objects": [{"name": "Level", "building": {"room": []}}]})").find(
                  "/Level: building: unknown key 'room'"),
              std::string::npos);
}

}  // namespace
}  // namespace nw::test
