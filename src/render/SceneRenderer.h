#pragma once
// Draws the 3D scene of a world from its main camera, each object as its look says (a Look
// component from its template or scene entry; an object without one is its colliders in the
// plain colour): primitives, figures posed from their animators, playing particle effects, a
// lit floor with a grid and blob shadows under what stands on it. Each mesh is drawn
// instanced, so the draw calls of a frame do not grow with the number of objects of one kind.
// Bars of a look that shows a world bar (a health bar over a figure) are placed over their
// objects on screen.
//
// The parts: ScenePrograms (shaders), MeshLibrary (meshes), FigureMeshes (a mesh per figure
// model of parts), LookCache (each object's look, read
// once), FigurePoser and EffectPainter (what a figure and an effect add), DrawList (the frame's
// instances) and InstanceRing (their upload and draws). This class walks the scene and runs
// the pass.
//
// The window calls Draw once a frame after World::Step; it reads the scene and writes nothing
// to it (an animator's triggers stay as the game set them).

#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"
#include "render/DrawList.h"
#include "render/FigureMeshes.h"
#include "render/InstanceRing.h"
#include "render/LookCache.h"
#include "render/Mat4.h"
#include "render/MeshLibrary.h"
#include "render/ScenePrograms.h"

namespace platform {
class World;
class SceneObject;
class Collider;
class Bar;
}  // namespace platform

namespace render {

class SceneRenderer {
public:
    SceneRenderer() = default;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears and draws into the current framebuffer of `width` × `height` pixels.
    void Draw(platform::World& world, int width, int height);

    int drawCalls() const { return _ring.drawCalls(); }
    int instances() const { return _ring.instances(); }
    // The projection × view of the last frame (for widgets placed over world points).
    const Mat4& viewProjection() const { return _view.viewProj; }

    // A bar of the scene outside any canvas, laid out over its object in the last frame's
    // screen pixels (origin bottom-left, y up); valid until the next Draw.
    struct ScreenBar {
        const platform::Bar* bar = nullptr;
        platform::Rect rect;
    };
    const std::vector<ScreenBar>& screenBars() const { return _bars; }

private:
    // The top of the widest box of a floor look, where shadows lie (0 without one).
    float FloorTop(platform::World& world);
    void AddObject(platform::SceneObject& o, LookCache::Entry& look, double now, int width, int height);
    void AddColliders(const platform::SceneObject& o, const LookCache::Entry& look);
    void AddPrimitive(const platform::SceneObject& o, const LookCache::Entry& look);
    void AddBar(const platform::Bar& bar, int width, int height);
    void Submit();

    ScenePrograms _programs;
    MeshLibrary _meshes;
    FigureMeshes _figureMeshes;
    std::vector<InstanceRing::Range> _figureRanges;
    InstanceRing _ring;
    DrawList _list;
    LookCache _looks;
    FrameView _view;
    float _nearClip = 0.1f;
    uint64_t _frame = 0;
    std::vector<ScreenBar> _bars;
    std::vector<platform::Collider*> _colliders;
};

}  // namespace render
