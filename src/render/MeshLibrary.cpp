/*
 * Generates the vertices and indices of the basic shapes and uploads each to its own vertex array.
 * The constructor runs Shape and then Build for every id, reusing two scratch vectors. Vertices
 * are six floats, position then normal, and indices are 16 bits wide, ample for the largest mesh,
 * the fine sphere with 77 vertices. The generators, Build's attribute layout and the index type of
 * the draw call have to change together.
 */
#include "render/MeshLibrary.h"

#include <cmath>

#include "platform/math/Math.h"

namespace render {

using platform::Vec3;

namespace {

void Push(std::vector<float>& v, Vec3 p, Vec3 n) {
    v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

// Every mesh winds its triangles counter-clockwise round the outward normal (by the cross
// product), which the game's left-handed projection turns clockwise on the screen.

// Unit cube centred on the origin.
void CubeMesh(std::vector<float>& v, std::vector<uint16_t>& idx) {
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // Picks an axis that is not parallel to the normal. With b = n × a, a × b gives n again,
        // so corners taken in the order of s run counter-clockwise round the normal. For n = +x, a
        // is +y and b is +z.
        const Vec3 a = std::abs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        const Vec3 b = n.Cross(a);
        // Six floats make a vertex, so the second face starts at 24 / 6 = 4. Faces share no
        // corners, because each needs its own flat normal.
        const auto base = static_cast<uint16_t>(v.size() / 6);
        const float s[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (auto& c : s) Push(v, (n + a * c[0] + b * c[1]) * 0.5f, n);
        idx.insert(idx.end(), {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2), uint16_t(base + 3)});
    }
}

// Sphere of radius 0.5, low-poly: only spheres large on the screen use it.
void SphereMesh(std::vector<float>& v, std::vector<uint16_t>& idx, int rings = 6, int segments = 10) {
    // Rows run from the top pole (phi 0) to the bottom one. Each row repeats its first position at
    // the end, so the default sphere has 7 × 11 = 77 vertices and the index loop needs no
    // wrap-around.
    for (int r = 0; r <= rings; ++r) {
        const float phi = platform::kPi * r / rings;
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * platform::kPi * s / segments;
            const Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            Push(v, n * 0.5f, n);
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // b lies one row below a: with 10 segments, r = 1 and s = 2 give a = 13 and b = 24. At
            // the poles a whole row shares one position, so one triangle of each quad there has no
            // area.
            const auto a = uint16_t(r * (segments + 1) + s), b = uint16_t(a + segments + 1);
            idx.insert(idx.end(), {a, uint16_t(a + 1), b, uint16_t(a + 1), uint16_t(b + 1), b});
        }
}

// Cylinder (radius 0.5, height 1, centred) or cone (apex up) with flat caps.
void RoundMesh(std::vector<float>& v, std::vector<uint16_t>& idx, bool cone, int segments = 10, bool caps = true) {
    const float topRadius = cone ? 0.0f : 0.5f;
    for (int s = 0; s <= segments; ++s) {
        const float t = 2 * platform::kPi * s / segments;
        // The cone's side goes in by 0.5 over a height of 1, so a normal with y = 0.5 is
        // perpendicular to it: -0.5 + 0.5 = 0 along the slant.
        const Vec3 n = Vec3{std::cos(t), cone ? 0.5f : 0.0f, std::sin(t)}.Normalized();
        Push(v, {0.5f * std::cos(t), -0.5f, 0.5f * std::sin(t)}, n);
        Push(v, {topRadius * std::cos(t), 0.5f, topRadius * std::sin(t)}, n);
    }
    for (int s = 0; s < segments; ++s) {
        // Side vertices alternate bottom and top, so a and a + 1 are one edge and a + 2 and a + 3
        // the next. On a cone both tops are the apex, and the second triangle has no area.
        const auto a = uint16_t(2 * s);
        idx.insert(idx.end(), {a, uint16_t(a + 1), uint16_t(a + 2), uint16_t(a + 2), uint16_t(a + 1), uint16_t(a + 3)});
    }
    for (int cap = 0; caps && cap < 2; ++cap) {
        // A cone's top radius is zero, so it gets the bottom cap only.
        if (cone && cap == 1) break;
        const float y = cap ? 0.5f : -0.5f;
        const Vec3 n{0, cap ? 1.0f : -1.0f, 0};
        // Caps have their own rim vertices, as their normals point along y and not outwards; the
        // rim starts at centre + 1.
        const auto centre = static_cast<uint16_t>(v.size() / 6);
        Push(v, {0, y, 0}, n);
        for (int s = 0; s <= segments; ++s) {
            const float t = 2 * platform::kPi * s / segments;
            Push(v, {0.5f * std::cos(t), y, 0.5f * std::sin(t)}, n);
        }
        // The two caps face opposite ways, so the top one takes its rim vertices in reverse order
        // to keep the winding outward.
        for (int s = 0; s < segments; ++s)
            if (cap) idx.insert(idx.end(), {centre, uint16_t(centre + 2 + s), uint16_t(centre + 1 + s)});
            else idx.insert(idx.end(), {centre, uint16_t(centre + 1 + s), uint16_t(centre + 2 + s)});
    }
}

// Flat disc of radius 0.5 facing up.
void DiscMesh(std::vector<float>& v, std::vector<uint16_t>& idx) {
    const int segments = 12;
    Push(v, {0, 0, 0}, {0, 1, 0});
    for (int s = 0; s <= segments; ++s) {
        const float t = 2 * platform::kPi * s / segments;
        Push(v, {0.5f * std::cos(t), 0, 0.5f * std::sin(t)}, {0, 1, 0});
    }
    for (int s = 0; s < segments; ++s) idx.insert(idx.end(), {0, uint16_t(2 + s), uint16_t(1 + s)});
}

}  // namespace

// Appends to both vectors. The sphere, the round sides and the disc number their vertices from 0,
// so the vectors must come in empty, as the constructor's clear ensures.
void MeshLibrary::Shape(MeshId id, std::vector<float>& v, std::vector<uint16_t>& idx) {
    switch (id) {
        case kCube: return CubeMesh(v, idx);
        case kSphere: return SphereMesh(v, idx);
        case kCylinder: return RoundMesh(v, idx, false);
        case kCone: return RoundMesh(v, idx, true);
        case kDisc: return DiscMesh(v, idx);
        case kSphereCoarse: return SphereMesh(v, idx, 4, 6);
        case kCylinderCoarse: return RoundMesh(v, idx, false, 6);
        case kConeCoarse: return RoundMesh(v, idx, true, 6);
        case kTubeCoarse: return RoundMesh(v, idx, false, 6, false);
        case kMeshCount: return;
    }
}

MeshLibrary::MeshLibrary() {
    std::vector<float> v;
    std::vector<uint16_t> idx;
    for (int id = 0; id < kMeshCount; ++id) {
        v.clear(), idx.clear();
        Shape(static_cast<MeshId>(id), v, idx);
        Build(static_cast<MeshId>(id), v, idx);
    }
}

MeshLibrary::~MeshLibrary() {
    for (Mesh& m : _meshes) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteVertexArrays(1, &m.vao);
    }
}

void MeshLibrary::Build(MeshId id, const std::vector<float>& vertices, const std::vector<uint16_t>& indices) {
    Mesh& m = _meshes[id];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    // Normals start 12 bytes into each 24-byte vertex.
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glGenBuffers(1, &m.ibo);
    // The vertex array records the index buffer bound while it is bound itself, which is why
    // DrawMesh binds no index buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(), GL_STATIC_DRAW);
    m.indexCount = static_cast<GLsizei>(indices.size());
    // The instance attributes point into the frame's buffer at each draw.
    for (GLuint a = 0; a < 6; ++a) {
        glEnableVertexAttribArray(2 + a);
        // Divisor 1 steps these attributes once per instance instead of once per vertex; locations
        // 2 to 7 are the ones DrawMesh points.
        glVertexAttribDivisor(2 + a, 1);
    }
    glBindVertexArray(0);
}

}  // namespace render
