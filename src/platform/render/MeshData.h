#pragma once
// Triangle meshes on the CPU side: the built-in shapes and meshes from vertex
// arrays. Winding is clockwise seen from the front, so for every triangle
// (b - a) × (c - a) points out of the surface (with the plain cross-product
// formula), the same rule the walk-mesh builder uses for "up".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace nw {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle

    std::size_t TriangleCount() const { return indices.size() / 3; }
    // Empty when the mesh can be drawn; otherwise what is wrong with it
    // ("index 12 out of range (8 vertices)").
    std::string Validate() const;
    // Smooth normals from the triangles (area-weighted), replacing any present.
    void ComputeNormals();
    // Adds a triangle, reordering it so it faces the way its vertex normals
    // say; degenerate (zero-area) triangles are dropped.
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
};

enum class BuiltinMesh { Box, Plane, Quad, Cylinder, Sphere, Capsule };

// Unit shapes centred on the origin, in the sizes scene authors expect:
MeshData MakeBox();                          // 1 × 1 × 1
MeshData MakePlane(int divisions = 10);      // 10 × 10 in x-z at y = 0, facing +y
MeshData MakeQuad();                         // 1 × 1 in x-y, facing -z (towards a camera looking along +z)
MeshData MakeCylinder(int segments = 24);    // radius 0.5, y from -1 to 1, capped
MeshData MakeSphere(int segments = 24, int rings = 16);  // radius 0.5
MeshData MakeCapsule(int segments = 24, int rings = 8);  // radius 0.5, y from -1 to 1
MeshData MakeBuiltinMesh(BuiltinMesh kind);

// "box", "plane", "quad", "cylinder", "sphere", "capsule" (case-insensitive).
bool BuiltinMeshFromName(std::string_view name, BuiltinMesh& out);
std::string_view BuiltinMeshName(BuiltinMesh kind);

}  // namespace nw
