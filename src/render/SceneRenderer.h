#pragma once
// Draws the 3D scene of a world from its main camera: every collider of an active object as
// a low-poly primitive coloured by its object's kind (name, layer), characters (objects with
// an Animator, a character controller or a navigation agent) as body, head and weapon posed
// from their animation parameters, playing particle effects by kind, a lit floor with a grid
// and blob shadows under what stands on it. Each mesh is drawn instanced, so the draw calls
// of a frame do not grow with the number of objects of one kind.
//
// The window calls Draw once a frame after World::Step; it reads the scene and writes nothing
// but the animator triggers it consumes (as the animator expects of its renderer).

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "render/Gl.h"
#include "render/Mat4.h"

namespace platform {
class World;
class SceneObject;
class Collider;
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

private:
    enum MeshId { kCube, kSphere, kCylinder, kCone, kDisc, kMeshCount };
    struct Instance {
        float model[16];
        float color[4];
        float params[4];  // x: floor grid, y: unlit
    };
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0, instanceBuffer = 0;
        GLsizei indexCount = 0;
        size_t capacity = 0;  // instances the buffer holds
    };
    struct Pose {  // what the renderer remembers of a character between frames
        double attackAt = -1, deathAt = -1, spawnAt = -1;
        float seenAt = 0;
    };

    void BuildMesh(MeshId id, const std::vector<float>& vertices, const std::vector<uint16_t>& indices);
    void Add(MeshId mesh, const Mat4& model, const float color[4], float grid = 0, float unlit = 0, bool transparent = false);
    void AddCollider(const platform::Collider& c, const float color[4], bool floor);
    void AddCharacter(platform::SceneObject& o, const platform::Collider* body, const float color[4], double now);
    void AddEffects(platform::World& world);
    void AddShadow(platform::Vec3 at, float radius);
    void Flush(MeshId mesh, std::vector<Instance>& list);

    GLuint _program = 0;
    GLint _uViewProj = -1, _uLight = -1, _uEye = -1, _uFog = -1;
    Mesh _meshes[kMeshCount];
    std::vector<Instance> _opaque[kMeshCount];
    std::vector<Instance> _transparent[kMeshCount];
    std::vector<Instance> _shadows;
    std::unordered_map<uint32_t, Pose> _poses;
    std::vector<platform::Collider*> _colliders;
    Mat4 _viewProj;
    float _floorTop = 0;
    int _drawCalls = 0;
    int _instances = 0;
};

}  // namespace render
