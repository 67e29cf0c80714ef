#pragma once
// The few low-poly meshes every scene is drawn from, built once on the GL context: a unit cube,
// a sphere, a cylinder and a cone of diameter 1, and a flat disc for shadows. Each mesh's vertex
// array also holds the per-instance attributes (model matrix, colour, params) that the draw pass
// points into the frame's instance buffer before each draw.

#include <cstdint>
#include <vector>

#include "render/Gl.h"

namespace render {

class MeshLibrary {
public:
    enum MeshId { kCube, kSphere, kCylinder, kCone, kDisc, kMeshCount };
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };

    MeshLibrary();
    ~MeshLibrary();
    MeshLibrary(const MeshLibrary&) = delete;
    MeshLibrary& operator=(const MeshLibrary&) = delete;

    const Mesh& operator[](MeshId id) const { return _meshes[id]; }

private:
    void Build(MeshId id, const std::vector<float>& vertices, const std::vector<uint16_t>& indices);

    Mesh _meshes[kMeshCount];
};

}  // namespace render
