#pragma once
// One mesh per figure model built from parts: the parts of a look, painted in its colours,
// merged into a single mesh (but for round spheres and capsule caps, which stay points) whose every vertex knows the limb it swings with and that limb's
// joint, so a figure is one instance and the figure program poses its limbs. A crowd of one
// kind is then one draw call, and the rasteriser spends nothing per part. Built on the GL
// context the first time a model is shown, and kept for the renderer's life (a game has a
// few dozen models).

#include <cstdint>
#include <vector>

#include "platform/media/Look.h"
#include "render/LookCache.h"
#include "render/MeshLibrary.h"

namespace render {

class FigureMeshes {
public:
    FigureMeshes() = default;
    ~FigureMeshes();
    FigureMeshes(const FigureMeshes&) = delete;
    FigureMeshes& operator=(const FigureMeshes&) = delete;

    // The index of the mesh of `parts` painted as `look` says, built when first asked for.
    int Find(const std::vector<platform::Look::Part>& parts, const LookCache::Entry& look);

    // A round sphere: left out of the mesh and drawn as a point (as are a capsule's caps).
    static bool IsRound(const platform::Look::Part& part) {
        return part.shape == platform::Look::Shape::Sphere && part.size.x == part.size.y && part.size.x == part.size.z;
    }

    int count() const { return static_cast<int>(_meshes.size()); }
    const MeshLibrary::Mesh& mesh(int i) const { return _meshes[static_cast<size_t>(i)].mesh; }
    // The colour a slowed figure of this mesh is frosted towards.
    const float* frost(int i) const { return _meshes[static_cast<size_t>(i)].frost; }

private:
    struct Built {
        uint64_t key = 0;
        MeshLibrary::Mesh mesh;
        float frost[4] = {};
    };
    std::vector<Built> _meshes;
};

}  // namespace render
