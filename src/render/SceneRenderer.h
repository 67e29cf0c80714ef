#pragma once
// Draws the 3D scene of a world from its main camera: every collider of an active object as
// a low-poly primitive coloured by its object's kind (name, layer), characters (objects with
// an Animator, a character controller or a navigation agent) as body, head and weapon posed
// from their animation parameters, playing particle effects by kind, a lit floor with a grid
// and blob shadows under what stands on it. Each mesh is drawn instanced, so the draw calls
// of a frame do not grow with the number of objects of one kind. Spheres small on the screen
// (bullets, heads, particles) are one point each, shaded as a sphere with its true depth:
// a software rasteriser spends its frame on vertices, and a thousand meshed bullets are most
// of them. Bars outside any canvas (bosses' health) are placed over their objects on screen.
//
// The window calls Draw once a frame after World::Step; it reads the scene and writes nothing
// but the animator triggers it consumes (as the animator expects of its renderer).

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"
#include "render/Gl.h"
#include "render/Mat4.h"

namespace platform {
class World;
class SceneObject;
class Collider;
class Bar;
}  // namespace platform

namespace render {

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears and draws into the current framebuffer of `width` × `height` pixels.
    void Draw(platform::World& world, int width, int height);

    int drawCalls() const { return _drawCalls; }
    int instances() const { return _instances; }
    // The projection × view of the last frame (for widgets placed over world points).
    const Mat4& viewProjection() const { return _viewProj; }

    // A bar of the scene outside any canvas, laid out over its object in the last frame's
    // screen pixels (origin bottom-left, y up); valid until the next Draw.
    struct ScreenBar {
        const platform::Bar* bar = nullptr;
        platform::Rect rect;
    };
    const std::vector<ScreenBar>& screenBars() const { return _bars; }

private:
    enum MeshId { kCube, kSphere, kCylinder, kCone, kDisc, kMeshCount };
    struct Instance {
        float model[16];
        float color[4];
        float params[4];  // x: floor grid, y: unlit
    };
    struct Point {  // a sphere drawn as one point
        float sphere[4];  // centre, radius (metres)
        float color[4];
        float unlit;
    };
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    // Where a list of this frame lies in the frame's buffer.
    struct Range {
        size_t first = 0, count = 0;
    };
    // Frames in flight: each frame writes its instances into the next buffer of the ring, so
    // the upload never waits for the rasteriser to finish with the previous frame.
    static constexpr int kRing = 3;
    struct Pose {  // what the renderer remembers of a character between frames
        double attackAt = -1, deathAt = -1, spawnAt = -1;
        float seenAt = 0;
        uint32_t style = 0, styleOf = 0;  // proportions, and 1 + the id of the model they were chosen for
    };

    void BuildMesh(MeshId id, const std::vector<float>& vertices, const std::vector<uint16_t>& indices);
    void Add(MeshId mesh, const Mat4& model, const float color[4], float grid = 0, float unlit = 0, bool transparent = false);
    // A sphere of `diameter` metres: a point when small on the screen, else the mesh.
    void AddSphere(platform::Vec3 centre, float diameter, const float color[4], float unlit = 0, bool transparent = false);
    void AddBar(platform::SceneObject& o, const platform::Bar& bar, platform::Vec3 right, int width, int height);
    void AddCollider(const platform::Collider& c, const float color[4], bool floor);
    void AddCharacter(platform::SceneObject& o, const platform::Collider* body, const float color[4], double now);
    void AddEffects(platform::World& world);
    void AddShadow(platform::Vec3 at, float radius);
    Range Stage(const std::vector<Instance>& list);
    Range StagePoints(const std::vector<Point>& list);
    void Upload();
    void DrawMesh(MeshId mesh, Range range);
    void DrawPoints(Range range);

    GLuint _program = 0, _pointProgram = 0;
    GLint _uViewProj = -1, _uLight = -1, _uEye = -1, _uFog = -1;
    GLint _pViewProj = -1, _pLight = -1, _pEye = -1, _pFog = -1, _pPixels = -1, _pDepth = -1, _pRight = -1,
          _pUp = -1, _pBack = -1;
    Mesh _meshes[kMeshCount];
    GLuint _pointVao = 0;
    GLuint _ring[kRing] = {};
    size_t _ringBytes[kRing] = {};
    int _slot = 0;
    float _maxPointPixels = 1;  // widest point the driver draws, at most what still looks round
    float _pixelsPerMetre = 1;  // on the screen, of a thing one metre in front of the camera
    float _nearClip = 0.1f;
    std::vector<Instance> _opaque[kMeshCount];
    std::vector<Instance> _transparent[kMeshCount];
    std::vector<Instance> _shadows;
    std::vector<Instance> _floors;  // drawn after the solid things on them, which hide most of them
    std::vector<Point> _opaquePoints, _transparentPoints;
    std::vector<Instance> _staging;
    std::vector<Point> _stagingPoints;
    std::vector<ScreenBar> _bars;
    std::unordered_map<uint32_t, Pose> _poses;
    std::vector<platform::Collider*> _colliders;
    Mat4 _viewProj;
    float _floorTop = 0;
    int _drawCalls = 0;
    int _instances = 0;
};

}  // namespace render
