/*
 * Turns the shapes, models, figures, floors and shadows of one frame into flat lists of instances
 * and points. Begin has to run first, because it empties the lists and stores the camera values
 * that the size tests read. Shapes and models are broken down into calls of Add and AddSphere,
 * which choose between a point, a coarse mesh and a full mesh by size on the screen, and between
 * the solid and the see-through lists by alpha. SortSolidsNearestFirst orders only what was added
 * before it is called.
 */
#include "render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/physics/PhysicsShape.h"
#include "render/ScenePrograms.h"

namespace render {

using platform::Quat;
using platform::Vec3;

namespace {

// Round meshes narrower than this on the screen are drawn coarse.
constexpr float kCoarsePixels = 18;

// Leaves params z and w at 0; Add then writes the rim into w, and AddFloor the cell size into z.
DrawList::Instance MakeInstance(const Mat4& model, const float color[4], float grid, float unlit) {
    DrawList::Instance in;
    std::memcpy(in.model, model.m, sizeof in.model);
    std::memcpy(in.color, color, sizeof in.color);
    in.params[0] = grid, in.params[1] = unlit, in.params[2] = 0, in.params[3] = 0;
    return in;
}

// The rotation that turns a capsule's up axis onto `axis`.
Quat AlongAxis(Vec3 axis) {
    // The cross product is perpendicular to the axis, so it can serve as the forward direction.
    // For an axis along right it shrinks to nothing, and Forward, itself perpendicular to right,
    // takes its place.
    const Vec3 side = axis.Cross(Vec3::Right());
    return Quat::LookRotation(side.SqrLength() > 1e-4f ? side : Vec3::Forward(), axis);
}

}  // namespace

void DrawList::Begin(const FrameView& view, float nearClip, float maxPointPixels, float floorTop) {
    for (auto& l : _opaque) l.clear();
    for (auto& l : _transparent) l.clear();
    _shadows.clear();
    // Clears each inner list and not the outer vector, which would destroy the inner vectors along
    // with their capacity.
    for (auto& l : _figures) l.clear();
    _floors.clear();
    _floorPatternColors.clear();
    _opaquePoints.clear();
    _transparentPoints.clear();
    _viewProj = view.viewProj;
    _eye = view.eye;
    _pixelsPerMetre = view.pixelsPerMetre;
    _nearClip = nearClip;
    _maxPointPixels = maxPointPixels;
    _floorTop = floorTop;
    // A rim left set by the previous frame would otherwise light this frame's first meshes.
    _rim = 0;
}

float DrawList::PixelsAcross(Vec3 centre, float metres) const {
    const float* m = _viewProj.m;
    // The matrix is column-major, so these four elements are its bottom row and give clip-space w,
    // the depth in front of the camera. At 800 pixels per metre, half a metre at w = 10 is 40
    // pixels across.
    const float w = m[3] * centre.x + m[7] * centre.y + m[11] * centre.z + m[15];
    return w > _nearClip ? metres * _pixelsPerMetre / w : 0;
}

// The see-through lists keep the order in which they were added. The floors must not be reordered
// either, since their pattern colours lie in a second list matched by index.
void DrawList::SortSolidsNearestFirst() {
    const Vec3 eye = _eye;
    // Squared distances sort the same way as distances and need no square root.
    const auto distance = [eye](const Instance& in) {
        const float dx = in.model[12] - eye.x, dy = in.model[13] - eye.y, dz = in.model[14] - eye.z;
        return dx * dx + dy * dy + dz * dz;
    };
    for (auto& list : _figures)
        std::sort(list.begin(), list.end(), [&](const Instance& a, const Instance& b) { return distance(a) < distance(b); });
    for (auto& list : _opaque)
        std::sort(list.begin(), list.end(), [&](const Instance& a, const Instance& b) { return distance(a) < distance(b); });
}

void DrawList::Add(MeshLibrary::MeshId mesh, const Mat4& model, const float color[4], float unlit, bool transparent) {
    // Round meshes small on the screen take their coarse version.
    if (MeshLibrary::Coarse(mesh) != mesh) {
        // The longest of the three axis columns is the largest dimension of a unit mesh, so a
        // cylinder scaled 0.2 × 3 × 0.2 is judged by its length of 3.
        const float* c = model.m;
        const float across = std::sqrt(std::max({c[0] * c[0] + c[1] * c[1] + c[2] * c[2], c[4] * c[4] + c[5] * c[5] + c[6] * c[6],
                                                 c[8] * c[8] + c[9] * c[9] + c[10] * c[10]}));
        if (PixelsAcross({c[12], c[13], c[14]}, across) < kCoarsePixels) mesh = MeshLibrary::Coarse(mesh);
    }
    DrawList::Instance in = MakeInstance(model, color, 0, unlit);
    // An alpha below 0.99 makes the instance see-through even when the caller did not ask for it.
    // The list is chosen by the mesh id after the coarse swap.
    in.params[3] = _rim;
    (transparent || color[3] < 0.99f ? _transparent : _opaque)[mesh].push_back(in);
}

void DrawList::AddSphere(Vec3 centre, float diameter, const float color[4], float unlit, bool transparent) {
    const float* m = _viewProj.m;
    const float w = m[3] * centre.x + m[7] * centre.y + m[11] * centre.z + m[15];  // depth in front of the camera
    // The centre must lie more than a whole diameter beyond the near plane: with the plane at 0.1,
    // a sphere of 0.5 metres needs w above 0.6. Anything nearer, or wider than the point limit,
    // goes to Add as a mesh.
    if (w > _nearClip + diameter && diameter * _pixelsPerMetre / w <= _maxPointPixels) {
        Point p{{centre.x, centre.y, centre.z, diameter * 0.5f}, {color[0], color[1], color[2], color[3]}, unlit};
        (transparent || color[3] < 0.99f ? _transparentPoints : _opaquePoints).push_back(p);
        return;
    }
    Add(MeshLibrary::kSphere, Mat4::Compose(centre, Quat{}, Vec3::One() * diameter), color, unlit, transparent);
}

void DrawList::AddShape(const platform::PhysicsShape& s, const float color[4], float unlit) {
    using K = platform::PhysicsShape::Kind;
    switch (s.kind) {
        case K::Box:
            Add(MeshLibrary::kCube, Mat4::Compose(s.centre, s.rotation, s.halfExtents * 2.0f), color, unlit);
            break;
        case K::Sphere:
            AddSphere(s.centre, s.radius * 2, color, unlit);
            break;
        case K::Capsule: {
            // The cylinder spans only the segment between the cap centres. A radius of 0.5 and a
            // half segment of 1 give a cylinder 1 wide and 2 high, and the caps bring the capsule
            // to 3.
            const float d = s.radius * 2;
            Add(MeshLibrary::kCylinder, Mat4::Compose(s.centre, AlongAxis(s.axis), {d, s.halfSegment * 2, d}), color, unlit);
            AddSphere(s.segmentA(), d, color, unlit);
            AddSphere(s.segmentB(), d, color, unlit);
            break;
        }
    }
}

void DrawList::AddModel(platform::Look::Model model, Vec3 centre, Quat rotation, Vec3 size, const float color[4], float unlit) {
    using M = platform::Look::Model;
    switch (model) {
        case M::Box:
            Add(MeshLibrary::kCube, Mat4::Compose(centre, rotation, size), color, unlit);
            break;
        case M::Sphere:
            AddSphere(centre, size.x, color, unlit);
            break;
        case M::Cylinder:
            Add(MeshLibrary::kCylinder, Mat4::Compose(centre, rotation, size), color, unlit);
            break;
        case M::Capsule: {
            // Caps as wide as the body; the straight part is what the caps leave of the height.
            const float d = std::min(size.x, size.z), straight = std::max(0.0f, size.y - d);
            const Vec3 axis = rotation * Vec3::Up();
            Add(MeshLibrary::kCylinder, Mat4::Compose(centre, rotation, {size.x, straight, size.z}), color, unlit);
            AddSphere(centre - axis * (straight * 0.5f), d, color, unlit);
            AddSphere(centre + axis * (straight * 0.5f), d, color, unlit);
            break;
        }
        // Other kinds, such as Figure, add nothing here; posed figures come in through AddFigure.
        default:
            break;
    }
}

void DrawList::AddFigure(int mesh, const Mat4& model, const float swing[4], const float pose[4]) {
    if (mesh < 0) return;
    if (static_cast<size_t>(mesh) >= _figures.size()) _figures.resize(static_cast<size_t>(mesh) + 1);
    Instance in;
    std::memcpy(in.model, model.m, sizeof in.model);
    // Figures reuse the instance layout with other meanings: the colour slot carries the swing and
    // the params slot the pose.
    std::memcpy(in.color, swing, sizeof in.color);
    std::memcpy(in.params, pose, sizeof in.params);
    _figures[static_cast<size_t>(mesh)].push_back(in);
}

// Each call pushes once to both lists, so a floor and its pattern colour share an index. Only the
// first two values of `pattern` are read.
void DrawList::AddFloor(const Mat4& model, const float color[4], const float pattern[4], const float patternColor[4]) {
    DrawList::Instance in = MakeInstance(model, color, pattern[0], 0);
    in.params[2] = pattern[1];
    _floors.push_back(in);
    _floorPatternColors.push_back({patternColor[0], patternColor[1], patternColor[2], patternColor[3]});
}

void DrawList::AddShadow(Vec3 at, float radius) {
    const float c[4] = {0, 0, 0, 0.35f};
    // Lifted 2 centimetres off the floor so that the two surfaces do not fight in the depth test.
    // The height of `at` is ignored.
    _shadows.push_back(MakeInstance(Mat4::Compose({at.x, _floorTop + 0.02f, at.z}, Quat{}, {radius * 2, 1, radius * 2}), c, 0, 1));
}

}  // namespace render
