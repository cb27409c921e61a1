/*
 * Builds the built-in shapes as vertex and index lists, and checks or repairs meshes in the same
 * form. The shape makers write vertices with outward normals first, then join them through
 * AddTriangle, which settles the winding from those normals; the makers therefore need not order
 * corners themselves. Flat faces go through AddFace, while curved sides and the plane are laid out
 * as rows of vertices for StitchGrid. Names and kinds are matched through one small table.
 */
#include "platform/render/MeshData.h"

#include <array>
#include <cctype>
#include <cmath>

namespace nw {

// Reports the first fault found, in order: empty lists, index count, index range, then positions.
std::string MeshData::Validate() const {
    if (vertices.empty()) return "no vertices";
    if (indices.empty()) return "no triangles";
    if (indices.size() % 3 != 0) return "index count " + std::to_string(indices.size()) + " is not a multiple of 3";
    for (std::uint32_t i : indices) {
        // Indices are unsigned, so one comparison covers the range: with 8 vertices, 7 is the last
        // valid index.
        if (i >= vertices.size()) {
            return "index " + std::to_string(i) + " out of range (" + std::to_string(vertices.size()) + " vertices)";
        }
    }
    for (const Vertex& v : vertices) {
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) || !std::isfinite(v.position.z)) {
            return "a vertex position is not a finite number";
        }
    }
    return {};
}

// Each triangle adds its cross product to its three corners, so a vertex shared by several
// triangles ends up with their blended direction. Indices are used unchecked, so the mesh must
// have passed the range check in Validate.
void MeshData::ComputeNormals() {
    for (Vertex& v : vertices) v.normal = Vec3::Zero();
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        Vertex& a = vertices[indices[t]];
        Vertex& b = vertices[indices[t + 1]];
        Vertex& c = vertices[indices[t + 2]];
        // Unnormalised: longer for bigger triangles, which weights them by area.
        const Vec3 n = Vec3::Cross(b.position - a.position, c.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (Vertex& v : vertices) {
        v.normal = v.normal.Normalized();
        // A vertex that no triangle uses sums to zero and has no direction of its own; up stands
        // in for it.
        if (v.normal.SqrMagnitude() == 0.0f) v.normal = Vec3::Up();
    }
}

// The three vertices must already be in the list with their normals set, because the normals
// decide the winding.
void MeshData::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vec3 pa = vertices[a].position, pb = vertices[b].position, pc = vertices[c].position;
    const Vec3 n = Vec3::Cross(pb - pa, pc - pa);
    // This is the squared length of the cross product, which is twice the area, so the limit
    // corresponds to an area of about 5e-8. Round shapes rely on it to lose the collapsed
    // triangles at their poles.
    if (n.SqrMagnitude() < 1e-14f) return;
    const Vec3 want = vertices[a].normal + vertices[b].normal + vertices[c].normal;
    // Swapping two corners reverses the cross product, which turns the triangle to the side its
    // normals point to.
    if (Vec3::Dot(n, want) < 0) std::swap(b, c);
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

namespace {

std::uint32_t Add(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.vertices.push_back({p, n, uv});
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

// A rectangle face from corner, two edge vectors and its normal.
void AddFace(MeshData& m, Vec3 corner, Vec3 edgeU, Vec3 edgeV, Vec3 normal) {
    // Four new vertices per face, never shared with a neighbour, keep the normals flat and the
    // edges of a box sharp.
    const std::uint32_t i0 = Add(m, corner, normal, {0, 0});
    const std::uint32_t i1 = Add(m, corner + edgeU, normal, {1, 0});
    const std::uint32_t i2 = Add(m, corner + edgeU + edgeV, normal, {1, 1});
    const std::uint32_t i3 = Add(m, corner + edgeV, normal, {0, 1});
    m.AddTriangle(i0, i1, i2);
    m.AddTriangle(i0, i2, i3);
}

// A (columns + 1) × (rows + 1) vertex grid already in the mesh from `first`,
// row by row; joins neighbours into triangles.
void StitchGrid(MeshData& m, std::uint32_t first, int columns, int rows) {
    const auto stride = static_cast<std::uint32_t>(columns + 1);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // With 24 columns the stride is 25, so the cell at row 1, column 2 of a grid starting
            // at 0 has corners 27, 28, 52 and 53. Both triangles share the diagonal from i0 to i3.
            const std::uint32_t i0 = first + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(c);
            const std::uint32_t i1 = i0 + 1, i2 = i0 + stride, i3 = i2 + 1;
            m.AddTriangle(i0, i1, i3);
            m.AddTriangle(i0, i3, i2);
        }
    }
}

}  // namespace

MeshData MakeBox() {
    MeshData m;
    const float h = 0.5f;
    // In these calls the corner and the two edges span the face, and the last argument gives its
    // outward side.
    AddFace(m, {-h, -h, -h}, {1, 0, 0}, {0, 1, 0}, Vec3::Back());     // -z
    AddFace(m, {h, -h, h}, {-1, 0, 0}, {0, 1, 0}, Vec3::Forward());   // +z
    AddFace(m, {h, -h, -h}, {0, 0, 1}, {0, 1, 0}, Vec3::Right());     // +x
    AddFace(m, {-h, -h, h}, {0, 0, -1}, {0, 1, 0}, Vec3::Left());     // -x
    AddFace(m, {-h, h, -h}, {1, 0, 0}, {0, 0, 1}, Vec3::Up());        // +y
    AddFace(m, {-h, -h, h}, {1, 0, 0}, {0, 0, -1}, Vec3::Down());     // -y
    return m;
}

MeshData MakePlane(int divisions) {
    // At least one division is needed, or u and v below would divide by zero.
    if (divisions < 1) divisions = 1;
    MeshData m;
    const float size = 10.0f;
    for (int r = 0; r <= divisions; ++r) {
        for (int c = 0; c <= divisions; ++c) {
            const float u = static_cast<float>(c) / static_cast<float>(divisions);
            const float v = static_cast<float>(r) / static_cast<float>(divisions);
            // Ten divisions give 11 × 11 vertices one unit apart, from -5 to 5 on both axes.
            Add(m, {(u - 0.5f) * size, 0, (v - 0.5f) * size}, Vec3::Up(), {u, v});
        }
    }
    StitchGrid(m, 0, divisions, divisions);
    return m;
}

MeshData MakeQuad() {
    MeshData m;
    AddFace(m, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, Vec3::Back());
    return m;
}

MeshData MakeCylinder(int segments) {
    if (segments < 3) segments = 3;
    MeshData m;
    const float radius = 0.5f;
    const auto first = static_cast<std::uint32_t>(m.vertices.size());
    for (int r = 0; r <= 1; ++r) {
        // The last column repeats the position of the first but has u = 1 instead of 0. Sharing
        // one vertex there would squeeze the whole texture backwards into the last segment.
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float a = u * 2.0f * mathf::kPi;
            const Vec3 n{std::sin(a), 0, std::cos(a)};
            Add(m, {n.x * radius, r == 0 ? -1.0f : 1.0f, n.z * radius}, n, {u, static_cast<float>(r)});
        }
    }
    StitchGrid(m, first, segments, 1);
    for (int cap = 0; cap <= 1; ++cap) {
        const float y = cap == 0 ? -1.0f : 1.0f;
        const Vec3 n = cap == 0 ? Vec3::Down() : Vec3::Up();
        // The caps get their own vertices, since the side's rim vertices have normals pointing
        // outwards rather than along y.
        const std::uint32_t centre = Add(m, {0, y, 0}, n, {0.5f, 0.5f});
        const auto ring = static_cast<std::uint32_t>(m.vertices.size());
        for (int s = 0; s < segments; ++s) {
            const float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * mathf::kPi;
            Add(m, {std::sin(a) * radius, y, std::cos(a) * radius}, n,
                {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
        }
        for (int s = 0; s < segments; ++s) {
            // The remainder closes the fan: with 24 segments the last triangle joins ring vertices
            // 23 and 0. No seam column is needed here because the cap's texture coordinates come
            // from the position.
            m.AddTriangle(centre, ring + static_cast<std::uint32_t>(s),
                          ring + static_cast<std::uint32_t>((s + 1) % segments));
        }
    }
    return m;
}

namespace {
// Latitude rows from the south pole to the north pole; a capsule splits the
// sphere at the equator and moves the halves apart by `stretch`.
MeshData MakeRoundShape(int segments, int ringsPerHalf, float stretch) {
    if (segments < 3) segments = 3;
    if (ringsPerHalf < 1) ringsPerHalf = 1;
    MeshData m;
    const float radius = 0.5f;
    const float totalHeight = 2.0f * radius + 2.0f * stretch;
    int rows = 0;
    for (int half = 0; half < 2; ++half) {
        for (int r = 0; r <= ringsPerHalf; ++r) {
            // A sphere needs the equator only once; a capsule needs it twice.
            if (half == 1 && r == 0 && stretch == 0.0f) continue;
            // Latitude runs from -90 to 90 degrees over both halves. With 8 rings per half, half 0
            // goes from 0/16 to 8/16 and half 1 from 8/16 to 16/16, so the equator is 8/16 in
            // either.
            const float lat = (static_cast<float>(half * ringsPerHalf + r) / static_cast<float>(2 * ringsPerHalf) -
                               0.5f) * mathf::kPi;
            const float y = std::sin(lat) * radius + (half == 0 ? -stretch : stretch);
            const float ringRadius = std::cos(lat) * radius;
            for (int s = 0; s <= segments; ++s) {
                const float u = static_cast<float>(s) / static_cast<float>(segments);
                const float a = u * 2.0f * mathf::kPi;
                const Vec3 n{std::sin(a) * std::cos(lat), std::sin(lat), std::cos(a) * std::cos(lat)};
                // The normal ignores the stretch, as moving a half along y does not change its
                // curvature. The v coordinate does follow the height, from 0 at the bottom to 1 at
                // the top.
                Add(m, {std::sin(a) * ringRadius, y, std::cos(a) * ringRadius}, n,
                    {u, (y + totalHeight * 0.5f) / totalHeight});
            }
            ++rows;
        }
    }
    // Bands lie between rows, hence one fewer. With 8 rings per half a sphere has 17 rows and 16
    // bands; a capsule has 18 rows, and the band between its two equators forms the straight side.
    StitchGrid(m, 0, segments, rows - 1);
    return m;
}
}  // namespace

// Rings are split evenly over the halves, an odd count rounding up: 15 and 16 both give 8 per
// half.
MeshData MakeSphere(int segments, int rings) { return MakeRoundShape(segments, (rings + 1) / 2, 0.0f); }

// Here rings counts one half alone. Moving each half by 0.5 on top of the 0.5 radius puts the
// poles at y = -1 and 1.
MeshData MakeCapsule(int segments, int rings) { return MakeRoundShape(segments, rings, 0.5f); }

MeshData MakeBuiltinMesh(BuiltinMesh kind) {
    switch (kind) {
        case BuiltinMesh::Box: return MakeBox();
        case BuiltinMesh::Plane: return MakePlane();
        case BuiltinMesh::Quad: return MakeQuad();
        case BuiltinMesh::Cylinder: return MakeCylinder();
        case BuiltinMesh::Sphere: return MakeSphere();
        case BuiltinMesh::Capsule: return MakeCapsule();
    }
    // Reached only by a value outside the enumerators, for instance one cast from an integer.
    return MakeBox();
}

namespace {
constexpr std::array<std::pair<BuiltinMesh, std::string_view>, 6> kMeshNames{{
    {BuiltinMesh::Box, "box"},
    {BuiltinMesh::Plane, "plane"},
    {BuiltinMesh::Quad, "quad"},
    {BuiltinMesh::Cylinder, "cylinder"},
    {BuiltinMesh::Sphere, "sphere"},
    {BuiltinMesh::Capsule, "capsule"},
}};
}  // namespace

// Leaves out untouched when no name matches, so the caller may preset a default.
bool BuiltinMeshFromName(std::string_view name, BuiltinMesh& out) {
    for (const auto& [kind, n] : kMeshNames) {
        if (n.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < n.size() && same; ++i) {
            // The table is in lower case, so only the input is converted. The cast matters because
            // tolower is undefined for negative char values other than EOF.
            same = std::tolower(static_cast<unsigned char>(name[i])) == n[i];
        }
        if (same) {
            out = kind;
            return true;
        }
    }
    return false;
}

std::string_view BuiltinMeshName(BuiltinMesh kind) {
    for (const auto& [k, n] : kMeshNames) {
        if (k == kind) return n;
    }
    return "box";
}

}  // namespace nw
