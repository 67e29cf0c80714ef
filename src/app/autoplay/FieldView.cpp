/*
 * Flattens the world into ground points, boxes and circles that steering can use. Read refills the
 * moving things on each call, while ReadArena keeps the obstacles until a different hero object
 * appears, which stands for a new arena. StickFor depends on the camera directions that the latest
 * Read stored, so Read has to come first.
 */
#include "app/autoplay/FieldView.h"

#include <algorithm>
#include <cmath>

#include "app/autoplay/ScreenView.h"
#include "enemies/Enemy.h"
#include "enemies/MinerBomb.h"
#include "enemies/Poison.h"
#include "hero/Boost.h"
#include "hero/Hero.h"
#include "hero/SwapWeapon.h"
#include "platform/media/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Text.h"
#include "weapons/Bomb.h"
#include "weapons/Turret.h"

namespace app {

using platform::Vec2;
using platform::Vec3;

namespace {

// How far a player keeps from what is drawn, in metres per unit of the object's scale: a cloud
// and a bomb's blast reach beyond the shape that shows them.
constexpr float kPoisonReach = 2.5f;
constexpr float kMinerBombReach = 3.0f;
constexpr float kBarrelReach = 2.0f;
constexpr float kEnemyBody = 0.5f;
// The weight a boss carries in the steering scene, where other enemies carry 1.
constexpr float kBossWeight = 4.0f;
// Solid boxes lower than this are floor, not obstacles.
constexpr float kObstacleTopMetres = 0.1f;

Vec2 Ground(Vec3 p) { return {p.x, p.z}; }

// Drops the height and scales to length 1: (0, -0.8, 0.6) gives (0, 1). A nearly vertical vector
// has no usable ground direction and would divide by almost zero, so it gives the fallback.
Vec2 GroundDirection(Vec3 v, Vec2 fallback) {
    const Vec2 g{v.x, v.z};
    const float length = g.Length();
    return length > 1e-4f ? g / length : fallback;
}

template <class T>
void Positions(const platform::World& world, std::vector<T*>& buffer, auto&& each) {
    buffer.clear();
    world.FindComponents<T>(buffer, /*includeInactive=*/false);
    for (T* c : buffer) each(*c);
}

}  // namespace

// Collects the static, solid box colliders as upright rectangles on the ground. Triggers and other
// shapes are left out.
void FieldView::ReadArena(const platform::World& world) {
    _scene.obstacles.clear();
    // Starts inside out, so the first box sets both corners.
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const platform::SceneObject* o : world.objects()) {
        if (!o->isStatic() || !o->activeInHierarchy()) continue;
        const auto* collider = o->GetComponent<platform::Collider>();
        if (!collider || collider->isTrigger() || collider->shape() != platform::ColliderShape::Box) continue;
        const platform::PhysicsShape shape = collider->worldShape();
        // The footprint of a turned box: the extents of its axes laid on the ground.
        Vec3 half;
        // Each axis adds its half extent, turned and made positive. Half extents of 2 and 1 turned
        // 45 degrees about the vertical reach 2 x 0.707 + 1 x 0.707, about 2.12, both ways. The
        // rectangle covers the whole turned box and some ground beside it.
        for (const Vec3 axis : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
            const Vec3 a = shape.rotation * axis;
            const float h = axis.x * shape.halfExtents.x + axis.y * shape.halfExtents.y + axis.z * shape.halfExtents.z;
            half += Vec3{std::abs(a.x), std::abs(a.y), std::abs(a.z)} * h;
        }
        // Tests the top face: a slab centred at -0.5 with half height 0.5 tops out at 0 and is
        // skipped.
        if (shape.centre.y + half.y < kObstacleTopMetres) continue;
        const SteeringScene::Box box{{shape.centre.x - half.x, shape.centre.z - half.z},
                                     {shape.centre.x + half.x, shape.centre.z + half.z}};
        _scene.obstacles.push_back(box);
        lo = {std::min(lo.x, box.min.x), std::min(lo.y, box.min.y)};
        hi = {std::max(hi.x, box.max.x), std::max(hi.y, box.max.y)};
    }
    // The centre of the outer bounds, not the average of the boxes, so a cluster on one side does
    // not pull it over.
    _scene.middle = _scene.obstacles.empty() ? Vec2{} : (lo + hi) * 0.5f;
}

void FieldView::Read(const platform::World& world) {
    // Inactive heroes are included so that one hidden for a while is still the same hero and does
    // not cause the arena to be read again.
    game::Hero* hero = world.FindComponent<game::Hero>(/*includeInactive=*/true);
    if (hero != _hero.get()) {
        _hero = hero;
        ReadArena(world);
    }
    _heroShown = hero && hero->object().activeInHierarchy();
    _heroHealth.reset();
    // While the hero is hidden the scene keeps its last position, but the health number is empty.
    if (_heroShown) {
        _scene.hero = Ground(hero->transform().position());
        if (const auto* number = hero->object().GetComponentInChildren<platform::Text>())
            if (auto v = ScreenView::FirstNumber(number->text)) _heroHealth = *v;
    }

    _scene.enemies.clear();
    Positions(world, _buffers.enemies, [&](const game::Enemy& e) {
        // The search filters by active object, not by component, so a switched-off enemy has to be
        // dropped here.
        if (!e.enabled()) return;
        const float scale = e.transform().localScale().x;
        _scene.enemies.push_back({Ground(e.transform().position()), kEnemyBody * scale, e.isBoss() ? kBossWeight : 1.0f});
    });
    _scene.hazards.clear();
    Positions(world, _buffers.clouds, [&](const game::Poison& p) {
        _scene.hazards.push_back({Ground(p.transform().position()), kPoisonReach * p.transform().localScale().x, 1});
    });
    Positions(world, _buffers.bombs, [&](const game::MinerBomb& b) {
        _scene.hazards.push_back({Ground(b.transform().position()), kMinerBombReach * b.transform().localScale().x, 1});
    });
    // The reach is a fixed 2 m, without the scale that clouds and miner bombs apply.
    Positions(world, _buffers.barrels, [&](const game::Bomb& b) {
        _scene.hazards.push_back({Ground(b.transform().position()), kBarrelReach, 1});
    });

    _pickups.clear();
    Positions(world, _buffers.boosts, [&](const game::Boost& b) { _pickups.push_back(Ground(b.transform().position())); });
    Positions(world, _buffers.swaps, [&](const game::SwapWeapon& s) { _pickups.push_back(Ground(s.transform().position())); });
    _readyTurrets.clear();
    Positions(world, _buffers.turrets, [&](const game::Turret& t) {
        const platform::SceneObject* ring = t._activeObject.get();
        if (ring && ring->activeInHierarchy()) _readyTurrets.push_back(Ground(t.transform().position()));
    });

    // Without a main camera the earlier directions stay in use.
    if (const platform::Camera* camera = platform::Camera::Main(world)) {
        _screenRight = GroundDirection(camera->transform().right(), {1, 0});
        _screenUp = GroundDirection(camera->transform().forward(), {0, 1});
    }
}

// Projects the heading on the two screen directions. With the camera facing +x, up is (1, 0) and
// right is (0, -1), so a heading of (1, 0) gives the stick (0, 1), straight up.
Vec2 FieldView::StickFor(Vec2 heading) const {
    return {heading.x * _screenRight.x + heading.y * _screenRight.y, heading.x * _screenUp.x + heading.y * _screenUp.y};
}

}  // namespace app
