/*
 * Checks the built-in meshes and the MeshData operations that build and verify geometry. One
 * parameterised test runs over a table of shapes and compares counts, bounds, normals and winding;
 * the plain tests cover validation, computed normals, triangle insertion and name lookup. Winding
 * is judged throughout by the cross product of two triangle edges, which must point the same way
 * as the vertex normals.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/MeshData.h"

namespace nw {
namespace {

// What one built-in shape must look like. The shape has to be centred on the origin, because its
// lower bounds are compared with the negated half extents.
struct ShapeCase {
    BuiltinMesh kind;
    std::size_t vertices;
    std::size_t triangles;
    Vec3 halfExtent;  // of the bounding box
    bool convex;      // every face points away from the centre
};

class BuiltinMeshTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(BuiltinMeshTest, CountsBoundsNormalsAndOutwardWinding) {
    const ShapeCase& c = GetParam();
    const MeshData m = MakeBuiltinMesh(c.kind);
    SCOPED_TRACE(std::string(BuiltinMeshName(c.kind)));
    EXPECT_EQ(m.Validate(), "");
    EXPECT_EQ(m.vertices.size(), c.vertices);
    EXPECT_EQ(m.TriangleCount(), c.triangles);

    // The bounds start inside out, so the first vertex replaces both corners.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const Vertex& v : m.vertices) {
        EXPECT_NEAR(v.normal.Magnitude(), 1.0f, 1e-4f);
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    }
    EXPECT_NEAR(hi.x, c.halfExtent.x, 1e-4f);
    EXPECT_NEAR(hi.y, c.halfExtent.y, 1e-4f);
    EXPECT_NEAR(hi.z, c.halfExtent.z, 1e-4f);
    EXPECT_NEAR(lo.x, -c.halfExtent.x, 1e-4f);
    EXPECT_NEAR(lo.y, -c.halfExtent.y, 1e-4f);
    EXPECT_NEAR(lo.z, -c.halfExtent.z, 1e-4f);

    // Faults are counted and checked after the loop, so a badly wound mesh gives one failure
    // instead of one per triangle.
    int wrongWinding = 0, inward = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const Vertex& a = m.vertices[m.indices[t]];
        const Vertex& b = m.vertices[m.indices[t + 1]];
        const Vertex& cc = m.vertices[m.indices[t + 2]];
        const Vec3 face = Vec3::Cross(b.position - a.position, cc.position - a.position);
        // Only the sign matters, so the face vector stays unnormalised. A triangle without area
        // gives 0 and counts as wrong.
        if (Vec3::Dot(face, a.normal + b.normal + cc.normal) <= 0) ++wrongWinding;
        const Vec3 centroid = (a.position + b.position + cc.position) / 3.0f;
        // The centroid serves as the direction from the centre, which is the origin. A flat shape
        // through the origin would give 0 here, hence the convex flag.
        if (c.convex && Vec3::Dot(face, centroid) <= 0) ++inward;
    }
    EXPECT_EQ(wrongWinding, 0);
    EXPECT_EQ(inward, 0);
}

// Products in the table come out as 17 * 25 = 425 vertices and 16 * 48 - 48 = 720 triangles for
// the sphere, and 450 and 768 for the capsule.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BuiltinMeshTest,
    ::testing::Values(ShapeCase{BuiltinMesh::Box, 24, 12, {0.5f, 0.5f, 0.5f}, true},
                      ShapeCase{BuiltinMesh::Plane, 121, 200, {5.0f, 0.0f, 5.0f}, false},
                      ShapeCase{BuiltinMesh::Quad, 4, 2, {0.5f, 0.5f, 0.0f}, false},
                      // 25 side vertices a ring (the seam is doubled) and two capped discs.
                      ShapeCase{BuiltinMesh::Cylinder, 100, 96, {0.5f, 1.0f, 0.5f}, true},
                      // The triangles that would meet in a pole point are dropped.
                      ShapeCase{BuiltinMesh::Sphere, 17 * 25, 16 * 48 - 48, {0.5f, 0.5f, 0.5f}, true},
                      ShapeCase{BuiltinMesh::Capsule, 18 * 25, 17 * 48 - 48, {0.5f, 1.0f, 0.5f}, true}),
    [](const ::testing::TestParamInfo<ShapeCase>& p) {
        std::string n(BuiltinMeshName(p.param.kind));
        // The cast is needed because toupper is undefined for negative char values.
        n[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
        return n;
    });

TEST(MeshDataTest, FlatShapesFaceTheirDocumentedWay) {
    for (const Vertex& v : MakePlane().vertices) EXPECT_EQ(v.normal, Vec3::Up());
    // A quad faces a camera that looks along +z from in front of it.
    for (const Vertex& v : MakeQuad().vertices) EXPECT_EQ(v.normal, Vec3::Back());
}

TEST(MeshDataTest, ValidateNamesTheFault) {
    MeshData m = MakeQuad();
    EXPECT_EQ(m.Validate(), "");
    // The quad has 2 triangles, so this seventh index breaks the multiple of 3. Two more make 9
    // indices, which lets the check reach the index value 9, beyond the last vertex, 3.
    m.indices.push_back(1);
    EXPECT_NE(m.Validate().find("multiple of 3"), std::string::npos);
    m.indices.push_back(2);
    m.indices.push_back(9);
    EXPECT_EQ(m.Validate(), "index 9 out of range (4 vertices)");
    m = MakeQuad();
    m.vertices[0].position.x = std::nanf("");
    EXPECT_NE(m.Validate(), "");
    EXPECT_NE(MeshData{}.Validate(), "");
}

TEST(MeshDataTest, ComputedNormalsOfSharedCornersPointOutward) {
    // A tetrahedron with shared corners, wound outward: the smooth normal of
    // each corner points away from the centre.
    MeshData m;
    // Normals are left blank for ComputeNormals to fill in.
    m.vertices = {{{0, 0, 0}, {}, {}}, {{1, 0, 0}, {}, {}}, {{0, 1, 0}, {}, {}}, {{0, 0, 1}, {}, {}}};
    m.indices = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    m.ComputeNormals();
    const Vec3 centre{0.25f, 0.25f, 0.25f};
    for (const Vertex& v : m.vertices) {
        EXPECT_NEAR(v.normal.Magnitude(), 1.0f, 1e-5f);
        EXPECT_GT(Vec3::Dot(v.normal, v.position - centre), 0.0f);
    }
}

TEST(MeshDataTest, AddTriangleFollowsNormalsAndDropsDegenerates) {
    MeshData m;
    m.vertices = {{{0, 0, 0}, Vec3::Up(), {}}, {{1, 0, 0}, Vec3::Up(), {}}, {{0, 0, 1}, Vec3::Up(), {}},
                  {{2, 0, 0}, Vec3::Up(), {}}};
    // In the order given, the edges (1, 0, 0) and (0, 0, 1) have the cross product (0, -1, 0),
    // facing down. AddTriangle must reorder the corners to agree with the upward normals.
    m.AddTriangle(0, 1, 2);
    ASSERT_EQ(m.TriangleCount(), 1u);
    const Vec3 face = Vec3::Cross(m.vertices[m.indices[1]].position - m.vertices[m.indices[0]].position,
                                  m.vertices[m.indices[2]].position - m.vertices[m.indices[0]].position);
    EXPECT_GT(face.y, 0.0f);
    m.AddTriangle(0, 1, 3);  // three points on a line
    EXPECT_EQ(m.TriangleCount(), 1u);
}

TEST(MeshDataTest, BuiltinNamesRoundTrip) {
    for (BuiltinMesh k : {BuiltinMesh::Box, BuiltinMesh::Plane, BuiltinMesh::Quad, BuiltinMesh::Cylinder,
                          BuiltinMesh::Sphere, BuiltinMesh::Capsule}) {
        BuiltinMesh back{};
        ASSERT_TRUE(BuiltinMeshFromName(BuiltinMeshName(k), back));
        EXPECT_EQ(back, k);
    }
    BuiltinMesh k{};
    // Lookup accepts a capital letter, although the parameterised test has to capitalise the names
    // itself.
    EXPECT_TRUE(BuiltinMeshFromName("Sphere", k));
    EXPECT_EQ(k, BuiltinMesh::Sphere);
    EXPECT_FALSE(BuiltinMeshFromName("cube", k));
    EXPECT_FALSE(BuiltinMeshFromName("", k));
}

}  // namespace
}  // namespace nw
