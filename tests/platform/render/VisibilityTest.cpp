/*
 * Checks portal culling on a small hand-built house, comparing whole bit masks so that an extra
 * room fails as surely as a missing one. Row builds the house, SeenFrom turns an eye and a yaw
 * into the matrix that Seen needs, and RoomsOf and Reach are asked directly. The room at index i
 * owns bit i + 1 of a mask, and kOutside stands for everything beyond the rooms.
 */
#include <gtest/gtest.h>

#include "platform/render/Visibility.h"

namespace nw {
namespace {

using visibility::kOutside;

// Three rooms in a row along z (A, B, C, 4 by 4, 3 high), each doorway a metre wide in
// the wall between two of them, and a window in A's west wall to the outside.
constexpr std::uint64_t A = 1ull << 1, B = 1ull << 2, C = 1ull << 3;

CellPortal Doorway(int a, int b, float x0, float z) {
    CellPortal p;
    p.a = a;
    p.b = b;
    p.corners = {Vec3(x0, 0, z), Vec3(x0 + 1, 0, z), Vec3(x0 + 1, 2.2f, z), Vec3(x0, 2.2f, z)};
    return p;
}

Cells Row(float doorAB, float doorBC) {
    Cells c;
    // Room i spans z from 4i to 4(i + 1), so B is 4 to 8 and neighbours share a wall plane.
    for (int i = 0; i < 3; ++i) c.rooms.push_back({Vec3(0, -0.2f, 4.0f * i), Vec3(4, 3.2f, 4.0f * (i + 1))});
    c.portals.push_back(Doorway(0, 1, doorAB, 4));
    c.portals.push_back(Doorway(1, 2, doorBC, 8));
    CellPortal window;
    // b keeps its default, which makes this portal lead outside.
    window.a = 0;
    window.corners = {Vec3(0, 1, 1.5f), Vec3(0, 1, 2.5f), Vec3(0, 2, 2.5f), Vec3(0, 2, 1.5f)};
    c.portals.push_back(window);
    return c;
}

std::uint64_t SeenFrom(const Cells& c, Vec3 eye, float yaw) {
    CameraView cam;
    cam.position = eye;
    cam.rotation = Quat::Euler(0, yaw, 0);
    return visibility::Seen(c, ProjectionMatrix(cam, 16.0f / 9.0f) * ViewMatrix(cam), eye);
}

TEST(Visibility, TheViewReachesOnlyRoomsItSeesThroughOpenDoorways) {
    struct Case {
        const char* what;
        float doorAB, doorBC;
        bool shutAB;
        Vec3 eye;
        float yaw;
        std::uint64_t seen;
    };
    // Yaw 0 looks along +z and 90 along +x. In the second case the sight line from x 0.5, z 1 past
    // the near doorway's edge at x 1, z 4 reaches only x 1.67 at z 8, short of the far doorway at
    // x 3, so C stays dark. From outside, the view through the window widens to z 0.83 to 3.17 at
    // the far wall and misses the doorway at z 4.
    const Case cases[] = {
        {"both doorways in line, looking through them", 0, 0, false, {0.5f, 1.5f, 1}, 0, A | B | C | kOutside},
        {"the far doorway off to the side of the near one", 0, 3, false, {0.5f, 1.5f, 1}, 0, A | B | kOutside},
        {"the near door shut", 0, 0, true, {0.5f, 1.5f, 1}, 0, A | kOutside},
        {"looking away from the doorways", 0, 0, false, {0.5f, 1.5f, 3}, 180, A | kOutside},
        {"looking at the window: the outside and nothing else", 0, 0, false, {2, 1.5f, 1.5f}, 270, A | kOutside},
        {"standing in the middle room, looking back", 0, 0, false, {0.5f, 1.5f, 6}, 180, A | B | kOutside},
        {"outside, looking in at the window", 0, 0, false, {-3, 1.5f, 2}, 90, A | kOutside},
    };
    for (const Case& k : cases) {
        Cells c = Row(k.doorAB, k.doorBC);
        c.portals[0].open = !k.shutAB;
        EXPECT_EQ(SeenFrom(c, k.eye, k.yaw), k.seen) << k.what;
    }
}

TEST(Visibility, AnItemBelongsToEveryRoomItTouchesAndToTheOutsideWhenItSticksOut) {
    const Cells c = Row(0, 0);
    struct Case {
        const char* what;
        Vec3 lo, hi;
        std::uint64_t rooms;
    };
    // The zombie's box, z 7.7 to 8.3, crosses the wall plane at 8 and so gets both rooms.
    const Case cases[] = {
        {"a crate in the middle room", {1, 0, 5}, {2, 1, 6}, B},
        {"the wall between A and B, half in each", {0, 0, 3.9f}, {4, 3, 4.1f}, A | B},
        {"A's outer west wall", {-0.1f, 0, 0}, {0.1f, 3, 4}, A | kOutside},
        {"a tree in the yard", {-6, 0, -6}, {-5, 4, -5}, kOutside},
        {"a zombie in the doorway between B and C", {0.2f, 0, 7.7f}, {0.8f, 1.8f, 8.3f}, B | C},
    };
    for (const Case& k : cases) EXPECT_EQ(visibility::RoomsOf(c, k.lo, k.hi), k.rooms) << k.what;
}

TEST(Visibility, ALightReachesThroughOpenDoorwaysOnlyAndNoRoomsMeansNoCulling) {
    Cells c = Row(0, 0);
    EXPECT_EQ(visibility::Reach(c, {2, 2.5f, 10}), A | B | C | kOutside);  // the window joins A to the outside
    c.portals[1].open = false;
    EXPECT_EQ(visibility::Reach(c, {2, 2.5f, 10}), C);
    EXPECT_EQ(visibility::Reach(c, {-4, 2, -4}), A | B | kOutside);  // a moon outside comes in at the window

    // With no rooms listed there is nothing to cull by, so each query must answer with the full
    // mask.
    const Cells none;
    EXPECT_EQ(visibility::Seen(none, Mat4::Identity(), {}), visibility::kEverything);
    EXPECT_EQ(visibility::RoomsOf(none, {}, {1, 1, 1}), visibility::kEverything);
    EXPECT_EQ(visibility::Reach(none, {}), visibility::kEverything);
}

}  // namespace
}  // namespace nw
