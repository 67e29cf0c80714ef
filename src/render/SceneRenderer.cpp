/*
 * Turns the world's active objects into one list of instances and draws it in a single pass. Draw
 * clears the target, sets up the camera, finds the floor's height and walks the objects, which add
 * their share to _list; Submit then uploads the list and draws solid things before see-through
 * ones. Shadows are tested against the floor height given to _list.Begin, so that height has to be
 * known before the walk. _colliders is shared scratch space, refilled for the object at hand.
 */
#include "render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/media/Camera.h"
#include "platform/media/Feedback.h"
#include "platform/media/Look.h"
#include "platform/physics/Collider.h"
#include "platform/scene/World.h"
#include "platform/ui/Bar.h"
#include "render/EffectPainter.h"
#include "render/FeedbackPainter.h"
#include "render/FigurePoser.h"
#include "render/MotionTracker.h"
#include "render/WakePainter.h"

namespace render {

using platform::Look;
using platform::Quat;
using platform::Vec3;

namespace {

// Bars outside a canvas: metres wide at scale 1, and height per width.
constexpr float kBarMetres = 1.2f, kBarAspect = 0.14f;
// A collider whose bottom is within this many metres of the floor casts a shadow on it.
constexpr float kShadowReach = 3;
#ifndef GL_PROGRAM_POINT_SIZE
// OpenGL ES headers lack this name, since the shader's point size is always in force there; Submit
// enables it on desktop GL only.
#define GL_PROGRAM_POINT_SIZE 0x8642
#endif

// A primitive's measures when its look gives none: those of the collider's solid along its own axes.
Vec3 MeasuresOf(const platform::PhysicsShape& s) {
    using K = platform::PhysicsShape::Kind;
    // Full sizes, not halves: a capsule with radius 0.5 and halfSegment 0.5 gives 1 by 2 by 1, its
    // round ends included.
    switch (s.kind) {
        case K::Box: return s.halfExtents * 2.0f;
        case K::Sphere: return Vec3::One() * (s.radius * 2);
        case K::Capsule: return {s.radius * 2, (s.halfSegment + s.radius) * 2, s.radius * 2};
    }
    return Vec3::One();
}

}  // namespace

void SceneRenderer::Draw(platform::World& world, int width, int height) {
    _ring.Begin();
    _bars.clear();
    glViewport(0, 0, width, height);
    glClearColor(ScenePrograms::kFog[0], ScenePrograms::kFog[1], ScenePrograms::kFog[2], 1);
    // glClear leaves the depth buffer alone while depth writes are off, so they are switched on
    // first.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    platform::Camera* camera = platform::Camera::Main(world);
    // The target is cleared and _bars emptied by now, so without a camera the screen shows the fog
    // colour and no bars of the last frame remain. A zero height would also break the aspect
    // division below.
    if (!camera || width <= 0 || height <= 0) return;

    const auto& ct = camera->object().transform();
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float fov = std::clamp(camera->fieldOfView, 1.0f, 179.0f);
    // The near plane must stay above 0 for a perspective projection. The far one lies at least 0.1
    // past nearClip: near 0.3 with far 0 gives 0.4.
    _nearClip = std::max(0.01f, camera->nearClip);
    _view.projection = Mat4::Perspective(fov, aspect, _nearClip, std::max(camera->nearClip + 0.1f, camera->farClip));
    _view.viewProj = _view.projection * Mat4::View(ct.position(), ct.rotation());
    // Clip space spans 2 units over the height, hence the half: with m[5] at 1 and a height of
    // 1000 pixels, a metre at distance 1 covers 500.
    _view.pixelsPerMetre = _view.projection.m[5] * 0.5f * static_cast<float>(height);
    _view.eye = ct.position();
    _view.right = ct.rotation() * Vec3::Right();
    _view.up = ct.rotation() * Vec3::Up();
    _view.back = ct.rotation() * -Vec3::Forward();

    _list.Begin(_view, _nearClip, _programs.maxPointPixels(), FloorTop(world));
    const double now = world.time().time;
    _frame = world.time().frame;
    const bool anyFlash = world.feedback().anyFlash();
    for (platform::SceneObject* o : world.objects()) {
        if (!o->activeInHierarchy()) continue;
        LookCache::Entry& look = _looks.Of(*o);
        const FeedbackPainter::Lit lit(world.feedback(), *o, look, anyFlash);
        AddObject(*o, look, now, lit.share(), width, height);
    }
    EffectPainter::Add(world, _looks, _list);
    FeedbackPainter::AddBursts(world, _list);
    // Has to come after the last solid is added and before Submit, which stages the list in the
    // order it finds.
    _list.SortSolidsNearestFirst();
    Submit();
}

// Width is judged by the x times z area of the world bounds: a 10 by 10 floor with its top at 0
// beats a 4 by 4 one with its top at 2, so the result is 0. On a tie the first one found wins.
float SceneRenderer::FloorTop(platform::World& world) {
    float widest = 0, top = 0;
    for (platform::SceneObject* o : world.objects()) {
        if (!o->activeInHierarchy() || !_looks.Of(*o).floor) continue;
        _colliders.clear();
        o->GetComponents<platform::Collider>(_colliders);
        for (const platform::Collider* c : _colliders) {
            if (!c->enabled() || c->shape() != platform::ColliderShape::Box || c->isTrigger()) continue;
            const platform::Bounds b = c->bounds();
            const float area = b.size().x * b.size().z;
            if (area > widest) widest = area, top = b.max.y;
        }
    }
    return top;
}

// The bar and the wake are handled before the switch, so an object whose model is None still shows
// them.
void SceneRenderer::AddObject(platform::SceneObject& o, LookCache::Entry& look, double now, float flash, int width,
                              int height) {
    if (const platform::Bar* bar = look.bar.get(); bar && bar->enabled() && bar->object().activeInHierarchy())
        AddBar(*bar, width, height);
    // Figures stride by the way they cover, and shots trail the way they came.
    const bool wakes = look.wake.trail > 0 || look.wake.flash > 0;
    if (look.model == Look::Model::Figure || wakes) MotionTracker::Track(look.motion, o.transform().position(), now, _frame);
    if (wakes) WakePainter::Add(look, std::max(0.2f, o.transform().lossyScale().y), now, _list);
    switch (look.model) {
        case Look::Model::None:
            return;
        case Look::Model::Collider:
            return AddColliders(o, look);
        case Look::Model::Parts:
            return FigurePoser::AddParts(o, look, _list);
        case Look::Model::Figure: {
            _colliders.clear();
            o.GetComponents<platform::Collider>(_colliders);
            const platform::Collider* body = nullptr;
            // Picks the first enabled solid collider; body stays null when there is none.
            for (const platform::Collider* c : _colliders)
                if (c->enabled() && !c->isTrigger()) body = body ? body : c;
            // The rim is a setting of the list, so it goes back to 0 before the extra colliders
            // and the objects after this one are added.
            _list.SetRim(1);
            FigurePoser::Add(o, body, look, now, flash, _figureMeshes, _list);
            _list.SetRim(0);
            for (const platform::Collider* c : _colliders)
                if (c->enabled() && c != body && !c->isTrigger()) _list.AddShape(c->worldShape(), look.color, look.unlit);
            return;
        }
        default:
            return AddPrimitive(o, look);
    }
}

void SceneRenderer::AddColliders(const platform::SceneObject& o, const LookCache::Entry& look) {
    _colliders.clear();
    o.GetComponents<platform::Collider>(_colliders);
    for (const platform::Collider* c : _colliders) {
        if (!c->enabled()) continue;
        const platform::Bounds b = c->bounds();
        // A floor box goes to its own list and casts no shadow. Its size comes from the shape and
        // not from the bounds, which would grow when the floor is tilted.
        if (look.floor && c->shape() == platform::ColliderShape::Box) {
            const platform::PhysicsShape shape = c->worldShape();
            _list.AddFloor(Mat4::Compose(shape.centre, shape.rotation, shape.halfExtents * 2.0f), look.color, look.pattern,
                           look.patternColor);
            continue;
        }
        // Trigger zones are see-through; small triggers stay solid, since
        // a thousand blended spheres cost a software renderer most of its frame.
        float color[4] = {look.color[0], look.color[1], look.color[2], look.color[3]};
        // The volume of the bounds decides: a 2 by 1 by 1 zone has 2 and turns see-through, while
        // a cube of side 0.5 has 0.125 and keeps the look's alpha.
        if (c->isTrigger() && b.size().x * b.size().y * b.size().z > 1.0f) color[3] = 0.35f;
        _list.AddShape(c->worldShape(), color, look.unlit);
        // The shadow follows the wider side: 1 by 2 metres gives 1.2, and anything narrower than a
        // third of a metre gets the least, 0.2.
        if (!c->isTrigger() && !o.isStatic() && b.min.y < _list.floorTop() + kShadowReach)
            _list.AddShadow(b.center(), std::max(0.2f, std::max(b.size().x, b.size().z) * 0.6f));
    }
}

void SceneRenderer::AddPrimitive(const platform::SceneObject& o, const LookCache::Entry& look) {
    _colliders.clear();
    o.GetComponents<platform::Collider>(_colliders);
    const platform::Collider* body = nullptr;
    // Unlike a figure's body, this may be a trigger: the object then takes its place and measures
    // from it but casts no shadow.
    for (const platform::Collider* c : _colliders)
        if (c->enabled()) body = body ? body : c;
    Vec3 centre = o.transform().position(), measures = o.transform().lossyScale();
    Quat rotation = o.transform().rotation();
    if (body) {
        const platform::PhysicsShape s = body->worldShape();
        centre = s.centre, rotation = s.rotation, measures = MeasuresOf(s);
    }
    // Each axis falls back on its own: a look size of (0, 2, 0) over measures of (1, 1, 1) gives
    // (1, 2, 1).
    const Vec3 size{look.size.x > 0 ? look.size.x : measures.x, look.size.y > 0 ? look.size.y : measures.y,
                    look.size.z > 0 ? look.size.z : measures.z};
    _list.AddModel(look.model, centre, rotation, size, look.color, look.unlit);
    if (body && !body->isTrigger() && !o.isStatic()) {
        const platform::Bounds b = body->bounds();
        if (b.min.y < _list.floorTop() + kShadowReach)
            _list.AddShadow(b.center(), std::max(0.2f, std::max(b.size().x, b.size().z) * 0.6f));
    }
}

void SceneRenderer::AddBar(const platform::Bar& bar, int width, int height) {
    const platform::SceneObject& o = bar.object();
    const Vec3 at = o.transform().position();
    const float half = kBarMetres * 0.5f * std::max(0.1f, o.transform().lossyScale().x);
    const auto screen = [&](Vec3 p, platform::Vec2& out) {
        const float* m = _view.viewProj.m;
        const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        // At or behind the near plane the division would blow up or mirror the point, so it counts
        // as off screen.
        if (w <= _nearClip) return false;
        out = {((m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]) / w + 1) * 0.5f * static_cast<float>(width),
               ((m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]) / w + 1) * 0.5f * static_cast<float>(height)};
        return true;
    };
    platform::Vec2 a, b;
    // The ends lie along the camera's right axis, so the bar faces the viewer whichever way its
    // object turns. One end without a screen position drops the whole bar.
    if (!screen(at - _view.right * half, a) || !screen(at + _view.right * half, b)) return;
    // A width of 100 pixels gives a height of 14; below about 21 pixels the height stays at 3, so
    // a distant bar doesn't thin out to nothing.
    const float w = std::abs(b.x - a.x), h = std::max(3.0f, w * kBarAspect);
    const platform::Vec2 c = (a + b) * 0.5f;
    _bars.push_back({&bar, {{c.x - w * 0.5f, c.y - h * 0.5f}, {c.x + w * 0.5f, c.y + h * 0.5f}}});
}

void SceneRenderer::Submit() {
    using Range = InstanceRing::Range;
    constexpr int kMeshCount = MeshLibrary::kMeshCount;
    // Solid things nearest the eye's interest first (points, then bodies), floors last, so the
    // depth test spares the floor's pixels under them.
    const Range solidPoints = _ring.StagePoints(_list.opaquePoints());
    _figureRanges.clear();
    // A range shares its index with the mesh and frost of its figure model, so a model without
    // instances still pushes its empty range; leaving it out would pair later models with the
    // wrong mesh.
    for (const auto& figures : _list.figures()) _figureRanges.push_back(_ring.Stage(figures));
    const Range seeThroughPoints = _ring.StagePoints(_list.transparentPoints());
    Range solid[kMeshCount], seeThrough[kMeshCount];
    for (int i = 0; i < kMeshCount; ++i) solid[i] = _ring.Stage(_list.opaque(i));
    const Range floors = _ring.Stage(_list.floors()), shadows = _ring.Stage(_list.shadows());
    for (int i = 0; i < kMeshCount; ++i) seeThrough[i] = _ring.Stage(_list.transparent(i));
    // Everything must be staged before this, since the draws below take their instances from this
    // one upload.
    _ring.Upload();

    const auto mesh = [&](int i) -> const MeshLibrary::Mesh& { return _meshes[static_cast<MeshLibrary::MeshId>(i)]; };
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Front faces wind clockwise; a mesh wound the other way would lose its visible side to
    // culling.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    if (GlDialect::desktop) glEnable(GL_PROGRAM_POINT_SIZE);

    _programs.UsePoints(_view);
    _ring.DrawPoints(solidPoints);
    _programs.UseFigures(_view, _list.floorTop());
    for (size_t i = 0; i < _figureRanges.size(); ++i) {
        if (_figureRanges[i].count == 0) continue;
        _programs.SetFrost(_figureMeshes.frost(static_cast<int>(i)));
        _ring.DrawMesh(_figureMeshes.mesh(static_cast<int>(i)), _figureRanges[i]);
    }
    _programs.UseMeshes(_view, _list.floorTop());
    for (int i = 0; i < kMeshCount; ++i) _ring.DrawMesh(mesh(i), solid[i]);
    // Each floor with its own pattern colour; a scene has one or two.
    for (size_t i = 0; i < floors.count; ++i) {
        // The colours run parallel to the floors, so floor i is the single instance at
        // floors.first + i. The colour is a uniform, which is why each floor needs a draw of its
        // own.
        _programs.SetPatternColor(_list.floorPatternColors()[i].data());
        _ring.DrawMesh(_meshes[MeshLibrary::kCube], {floors.first + i, 1});
    }

    // See-through things after the solid ones, shadows first so that effects cover them.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through things are still hidden by solid ones but write no depth, so one drawn early
    // doesn't cut a hole in another drawn later behind it.
    glDepthMask(GL_FALSE);
    _ring.DrawMesh(_meshes[MeshLibrary::kDisc], shadows);
    for (int i = 0; i < kMeshCount; ++i) _ring.DrawMesh(mesh(i), seeThrough[i]);
    // The mesh program has been bound since the solid meshes, so the point program has to be bound
    // again.
    _programs.UsePoints(_view);
    _ring.DrawPoints(seeThroughPoints);
    // Depth writes come back on, and blending, culling and the vertex array are let go for
    // whatever draws next; the depth test stays enabled.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

}  // namespace render
