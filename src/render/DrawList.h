#pragma once
// What one frame draws, gathered before anything is sent to GL: instances of each mesh split
// into solid and see-through, spheres small on the screen as points, blob shadows and floors.
// Spheres small on the screen (projectiles, heads, particles) are one point each: a software
// rasteriser spends its frame on vertices, and a thousand meshed small spheres are most of them.
//
// The renderer clears it at the start of each frame (with that frame's camera) and fills it
// while walking the scene; the lists keep their capacity, so a warm frame allocates nothing.

#include <array>
#include <vector>

#include "platform/math/Math.h"
#include "platform/media/Look.h"
#include "render/Mat4.h"
#include "render/MeshLibrary.h"

namespace platform {
struct PhysicsShape;
}

namespace render {

struct FrameView;

class DrawList {
public:
    struct Instance {
        float model[16];
        float color[4];
        float params[4];  // x: floor pattern kind + 1 (0: not a floor), y: unlit, z: pattern cell metres, w: rim light
    };
    struct Point {  // a sphere drawn as one point
        float sphere[4];  // centre, radius (metres)
        float color[4];
        float unlit;
    };
    static constexpr int kMeshCount = MeshLibrary::kMeshCount;

    // Empties the lists for a frame seen through `view`; shadows lie at height `floorTop`.
    void Begin(const FrameView& view, float nearClip, float maxPointPixels, float floorTop);

    void Add(MeshLibrary::MeshId mesh, const Mat4& model, const float color[4], float unlit = 0, bool transparent = false);
    // A sphere of `diameter` metres: a point when small on the screen, else the mesh.
    void AddSphere(platform::Vec3 centre, float diameter, const float color[4], float unlit = 0, bool transparent = false);
    // A collider's solid as placed now: a box, a sphere, or a capsule as a cylinder and two spheres.
    void AddShape(const platform::PhysicsShape& shape, const float color[4], float unlit = 0);
    // One primitive model (Box, Sphere, Capsule, Cylinder) of `size` metres along its own axes.
    void AddModel(platform::Look::Model model, platform::Vec3 centre, platform::Quat rotation, platform::Vec3 size,
                  const float color[4], float unlit = 0);
    // One posed figure: an instance of figure mesh `mesh`, placed by `model`, its limbs as
    // `swing` (legs, left arm, right arm, tail, radians) and `pose` (head nod, lift, frost, rim).
    void AddFigure(int mesh, const Mat4& model, const float swing[4], const float pose[4]);
    // A box drawn with the floor's pattern (kind + 1, cell metres), after the solid things that
    // stand on it.
    void AddFloor(const Mat4& model, const float color[4], const float pattern[4], const float patternColor[4]);
    // A blob shadow of `radius` metres on the floor under `at`.
    void AddShadow(platform::Vec3 at, float radius);

    // How many pixels across a thing of `metres` at `centre` is on the screen (0 behind the eye).
    float PixelsAcross(platform::Vec3 centre, float metres) const;
    // Orders each mesh's solid instances nearest the eye first, so the depth test spares the
    // pixels of what stands behind them (a crowd hides most of itself).
    void SortSolidsNearestFirst();

    // The strength of the rim light of the meshes added next (a figure's outline), 0 for none.
    void SetRim(float rim) { _rim = rim; }

    float floorTop() const { return _floorTop; }
    const std::vector<Instance>& opaque(int mesh) const { return _opaque[mesh]; }
    const std::vector<Instance>& transparent(int mesh) const { return _transparent[mesh]; }
    const std::vector<Instance>& shadows() const { return _shadows; }
    const std::vector<std::vector<Instance>>& figures() const { return _figures; }
    const std::vector<Instance>& floors() const { return _floors; }
    const std::vector<std::array<float, 4>>& floorPatternColors() const { return _floorPatternColors; }
    const std::vector<Point>& opaquePoints() const { return _opaquePoints; }
    const std::vector<Point>& transparentPoints() const { return _transparentPoints; }

private:
    std::vector<Instance> _opaque[kMeshCount];
    std::vector<Instance> _transparent[kMeshCount];
    std::vector<Instance> _shadows;
    std::vector<std::vector<Instance>> _figures;  // by figure mesh
    std::vector<Instance> _floors;  // drawn after the solid things on them, which hide most of them
    std::vector<std::array<float, 4>> _floorPatternColors;
    std::vector<Point> _opaquePoints, _transparentPoints;
    Mat4 _viewProj;
    platform::Vec3 _eye;
    float _pixelsPerMetre = 1;
    float _nearClip = 0.1f;
    float _maxPointPixels = 1;
    float _floorTop = 0;
    float _rim = 0;
};

}  // namespace render
