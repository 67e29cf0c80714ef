#include "render/FigureMeshes.h"

#include <algorithm>
#include <cstring>

namespace render {

using platform::Look;
using platform::Quat;
using platform::Vec3;

namespace {

// A vertex of a figure mesh: position and normal where the part sits, colour, and the joint
// of its limb with the limb's number (plus 8 for a part that glows).
constexpr int kFloats = 14;
// Round parts narrower than this many metres take the coarse meshes: a figure is a few dozen
// pixels tall on a phone, and a software rasteriser pays for every vertex of a crowd.
constexpr float kCoarseMetres = 0.9f;

void Mix(uint64_t& h, const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 0x100000001b3ULL;
}
void MixFloats(uint64_t& h, std::initializer_list<float> values) {
    for (float f : values) Mix(h, &f, sizeof f);
}

uint64_t KeyOf(const std::vector<Look::Part>& parts, const LookCache::Entry& look) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (const float* c : {look.color, look.head, look.trim, look.frost}) MixFloats(h, {c[0], c[1], c[2], c[3]});
    for (const Look::Part& p : parts) {
        MixFloats(h, {p.size.x, p.size.y, p.size.z, p.offset.x, p.offset.y, p.offset.z, p.rotation.x, p.rotation.y,
                      p.rotation.z, p.joint.x, p.joint.y, p.joint.z, p.color.r, p.color.g, p.color.b, p.color.a});
        const unsigned char kinds[4] = {static_cast<unsigned char>(p.shape), static_cast<unsigned char>(p.paint),
                                        static_cast<unsigned char>(p.limb), static_cast<unsigned char>(p.glow)};
        Mix(h, kinds, sizeof kinds);
    }
    return h;
}

// The point a part swings about with its limb (as the figure poser turns it).
Vec3 JointOf(const Look::Part& part) {
    if (part.joint != Vec3{}) return part.joint;
    switch (part.limb) {
        case Look::Limb::Tail: return part.offset + Vec3{0, 0, part.size.z * 0.5f};
        case Look::Limb::Head: return part.offset;
        default: return part.offset + Vec3{0, part.size.y * 0.5f, 0};
    }
}

struct Writer {
    std::vector<float>& out;
    std::vector<uint16_t>& indices;
    const float* color;
    Vec3 joint;
    float code;
    std::vector<float> shape;
    std::vector<uint16_t> shapeIndices;

    // Mesh `id` of `size` metres along its axes, turned by `rotation`, centred at `centre`.
    void Emit(MeshLibrary::MeshId id, Vec3 centre, Quat rotation, Vec3 size) {
        shape.clear(), shapeIndices.clear();
        MeshLibrary::Shape(id, shape, shapeIndices);
        const auto base = static_cast<uint16_t>(out.size() / kFloats);
        for (size_t i = 0; i < shape.size(); i += 6) {
            const Vec3 p = centre + rotation * Vec3{shape[i] * size.x, shape[i + 1] * size.y, shape[i + 2] * size.z};
            // Normals of a stretched solid lean away from its long axes.
            const Vec3 n = (rotation * Vec3{shape[i + 3] / std::max(1e-3f, size.x), shape[i + 4] / std::max(1e-3f, size.y),
                                            shape[i + 5] / std::max(1e-3f, size.z)})
                               .Normalized();
            out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z, color[0], color[1], color[2], color[3], joint.x, joint.y,
                                   joint.z, code});
        }
        for (uint16_t i : shapeIndices) indices.push_back(static_cast<uint16_t>(base + i));
    }
};

}  // namespace

FigureMeshes::~FigureMeshes() {
    for (Built& b : _meshes) {
        glDeleteBuffers(1, &b.mesh.vbo);
        glDeleteBuffers(1, &b.mesh.ibo);
        glDeleteVertexArrays(1, &b.mesh.vao);
    }
}

int FigureMeshes::Find(const std::vector<Look::Part>& parts, const LookCache::Entry& look) {
    const uint64_t key = KeyOf(parts, look);
    for (size_t i = 0; i < _meshes.size(); ++i)
        if (_meshes[i].key == key) return static_cast<int>(i);

    std::vector<float> vertices;
    std::vector<uint16_t> indices;
    Writer w{vertices, indices, nullptr, {}, 0, {}, {}};
    for (const Look::Part& part : parts) {
        if (IsRound(part)) continue;
        float own[4] = {part.color.r, part.color.g, part.color.b, part.color.a};
        switch (part.paint) {
            case Look::Paint::Body: w.color = look.color; break;
            case Look::Paint::Head: w.color = look.head; break;
            case Look::Paint::Trim: w.color = look.trim; break;
            case Look::Paint::Own: w.color = own; break;
        }
        w.joint = JointOf(part);
        w.code = static_cast<float>(part.limb) + (part.glow ? 8.0f : 0.0f);
        const Quat r = Quat::Euler(part.rotation);
        const Vec3 s = part.size;
        const bool coarse = std::max(s.x, std::max(s.y, s.z)) < kCoarseMetres;
        const auto round = [coarse](MeshLibrary::MeshId id) { return coarse ? MeshLibrary::Coarse(id) : id; };
        switch (part.shape) {
            case Look::Shape::Box: w.Emit(MeshLibrary::kCube, part.offset, r, s); break;
            case Look::Shape::Sphere: w.Emit(round(MeshLibrary::kSphere), part.offset, r, s); break;
            case Look::Shape::Cylinder: w.Emit(round(MeshLibrary::kCylinder), part.offset, r, s); break;
            case Look::Shape::Cone: w.Emit(round(MeshLibrary::kCone), part.offset, r, s); break;
            case Look::Shape::Capsule: {
                // The straight part between caps as wide as the body, which are points.
                const float d = std::min(s.x, s.z), straight = std::max(0.0f, s.y - d);
                w.Emit(MeshLibrary::kTubeCoarse, part.offset, r, {s.x, straight, s.z});
                break;
            }
        }
    }

    Built b;
    b.key = key;
    std::memcpy(b.frost, look.frost, sizeof b.frost);
    MeshLibrary::Mesh& m = b.mesh;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    const GLsizei stride = kFloats * sizeof(float);
    const auto at = [](int floats) { return reinterpret_cast<void*>(static_cast<size_t>(floats) * sizeof(float)); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(3));
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, at(6));
    glEnableVertexAttribArray(9);
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(10));
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(), GL_STATIC_DRAW);
    m.indexCount = static_cast<GLsizei>(indices.size());
    // The instance attributes point into the frame's buffer at each draw.
    for (GLuint a = 0; a < 6; ++a) {
        glEnableVertexAttribArray(2 + a);
        glVertexAttribDivisor(2 + a, 1);
    }
    glBindVertexArray(0);
    _meshes.push_back(b);
    return static_cast<int>(_meshes.size() - 1);
}

}  // namespace render
