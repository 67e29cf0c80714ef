#pragma once
// The few low-poly meshes every scene is drawn from, built once on the GL context: a unit cube,
// a sphere, a cylinder and a cone of diameter 1, and a flat disc for shadows; and coarser
// sphere, cylinder and cone for things a few pixels across, where a software rasteriser would
// spend its frame on triangles nobody sees. Each mesh's vertex
// array also holds the per-instance attributes (model matrix, colour, params) that the draw pass
// points into the frame's instance buffer before each draw.

#include <cstdint>
#include <vector>

#include "render/Gl.h"

namespace render {

class MeshLibrary {
public:
    enum MeshId { kCube, kSphere, kCylinder, kCone, kDisc, kSphereCoarse, kCylinderCoarse, kConeCoarse,
                  kTubeCoarse,  // the coarse cylinder's side alone (a capsule's, whose caps are drawn apart)
                  kMeshCount };
    // The coarse mesh drawn for `id` when small on the screen (itself when it has none).
    static MeshId Coarse(MeshId id) {
        switch (id) {
            case kSphere: return kSphereCoarse;
            case kCylinder: return kCylinderCoarse;
            case kCone: return kConeCoarse;
            default: return id;
        }
    }
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };

    MeshLibrary();
    ~MeshLibrary();
    MeshLibrary(const MeshLibrary&) = delete;
    MeshLibrary& operator=(const MeshLibrary&) = delete;

    const Mesh& operator[](MeshId id) const { return _meshes[id]; }

    // The vertices (position and normal, 6 floats each) and triangles of mesh `id`, as built.
    static void Shape(MeshId id, std::vector<float>& vertices, std::vector<uint16_t>& indices);

private:
    void Build(MeshId id, const std::vector<float>& vertices, const std::vector<uint16_t>& indices);

    Mesh _meshes[kMeshCount];
};

}  // namespace render
