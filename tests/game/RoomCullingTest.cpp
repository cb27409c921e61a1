#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Visibility.h"
#include "support/WorldFixture.h"
#include "world/objDoor.h"

namespace nw::test {
namespace {

constexpr std::uint64_t kHall = 1ull << 1, kCellar = 1ull << 2;

// A hall with a camera looking north at a hinged door, and a cellar behind it.
class RoomCullingTest : public WorldFixture {
protected:
    void SetUp() override {
        Load(R"({"objects": [
          {"name": "Eye", "position": [0, 1.6, 1.5], "components": [{"type": "Camera"}]},
          {"name": "Level", "building": {"rooms": [
            {"name": "Hall", "x": [-3, 3], "z": [0, 5],
             "doors": [{"wall": "north", "at": 0, "width": 1.0, "hinge": "left",
                        "object": {"prefab": "Door", "name": "Door"}}]},
            {"name": "Cellar", "x": [-3, 3], "z": [5, 11]}]}}]})");
        Frames(1);
        for (objDoor* d : world.FindObjectsOfType<objDoor>()) door = d;
        ASSERT_NE(door, nullptr);
    }

    // The rooms the camera sees in the frame the render system builds now.
    std::uint64_t Seen() {
        RenderSystem::Of(world)->BuildFrame(frame, {1280, 720});
        const CameraView& cam = frame.camera;
        return visibility::Seen(frame.cells, ProjectionMatrix(cam, 16.0f / 9.0f) * ViewMatrix(cam), cam.position);
    }
    // The rooms the door's leaf stands in.
    std::uint64_t LeafRooms() {
        const Transform& t = door->Object()->Find("Leaf")->transform;
        const Vec3 half = t.LossyScale() * 0.5f;
        const Vec3 c = t.Position();
        // The leaf turns about y only: its box spans the larger half size either way.
        const float flat = std::max(half.x, half.z);
        return visibility::RoomsOf(frame.cells, c - Vec3(flat, half.y, flat), c + Vec3(flat, half.y, flat));
    }
    float Swing() { return Quat::Angle(door->GetTransform().LocalRotation(), door->doorClosed); }

    objDoor* door = nullptr;
    RenderFrame frame;
};

TEST_F(RoomCullingTest, TheRoomBehindAppearsInTheFirstFrameTheLeafMovesAndGoesWhenItIsShutAgain) {
    ASSERT_EQ(frame.cells.rooms.size(), 0u);
    EXPECT_EQ(Seen(), kHall | visibility::kOutside);
    ASSERT_EQ(frame.cells.rooms.size(), 2u);
    EXPECT_NE(LeafRooms() & kHall, 0u);
    // A lamp in the cellar lights nothing in the hall while the door is shut.
    EXPECT_EQ(visibility::Reach(frame.cells, {0, 2.5f, 8}), kCellar);

    door->OpenDoorManual();
    int hiddenFrames = 0;
    bool moved = false;
    for (int i = 0; i < 120 && !moved; ++i) {
        Frames(1);
        const std::uint64_t seen = Seen();
        EXPECT_NE(LeafRooms() & seen, 0u) << "the leaf is drawn in every frame";
        moved = Swing() > 0.0f;
        if (moved) EXPECT_NE(seen & kCellar, 0u) << "the cellar shows with the first frame of the swing";
        else if ((seen & kCellar) == 0) ++hiddenFrames;
    }
    EXPECT_TRUE(moved);
    EXPECT_GE(hiddenFrames, static_cast<int>(objDoor::kHandleDelay * 60) - 2);  // hidden while the handle is pressed
    EXPECT_EQ(visibility::Reach(frame.cells, {0, 2.5f, 8}), kHall | kCellar);

    Seconds(3);
    door->Action2();
    Frames(1);
    EXPECT_NE(Seen() & kCellar, 0u) << "still visible while the leaf swings back";
    Seconds(4);
    EXPECT_FALSE(door->moving);
    EXPECT_EQ(Seen(), kHall | visibility::kOutside);
}

}  // namespace
}  // namespace nw::test
