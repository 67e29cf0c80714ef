// One frame of a level in combat: 300 enemies chasing the hero over the walkable mesh, 20 of
// them Goons firing their rockets at the hero from the shared pool, and the hero's muzzle
// keeping `bullets` pooled pistol bullets in flight. The hero walks up and down just past the
// arena's east edge, so the horde presses against the edge from the west and the open side
// stays clear. Each frame it fires up to bullets / 75 shots until the count in flight is back
// at `bullets` (a steady stream, as a hero firing all the time makes, rather than bursts from
// one point): one in ten at the next enemy (the volleys, which hit within a few frames), the
// others fanned out over the open ground beyond the edge, where they fly for about three
// seconds. Hits, arrivals, plain puffs and the Goons' fire blasts all run through the pool and
// the explosion manager's effect sets. Bullets are held apart from each other, as map 1 does.
//
// Global operator new/delete are replaced in this file to count heap allocations; the count
// during the timed frames, per frame, is reported as "allocs/frame", and the physics' own
// (Bullet's, which bypass operator new) as "physicsAllocs/frame" (0 means shots, returns,
// contacts and effects allocate nothing).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "BenchLevel.h"
#include "data/WeaponSO.h"
#include "enemies/Blood.h"
#include "enemies/Goon.h"
#include "enemies/Spawn.h"
#include "hero/Hero.h"
#include "platform/media/ParticleEffect.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsMemory.h"
#include "platform/physics/TriggerLayers.h"
#include "platform/scene/World.h"
#include "round/UIManager.h"
#include "weapons/Bullet.h"
#include "weapons/Explosion.h"
#include "weapons/PoolBullet.h"

namespace {
std::atomic<size_t> g_allocations{0};

void* Allocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

using platform::SceneObject;
using platform::Vec3;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmupFrames = 480;  // the flying count reaches its level and holds it
constexpr int kTimedFrames = 600;
constexpr int kEnemies = 300;
constexpr int kGoons = 20;
constexpr int kBulletLayer = 11;  // as the bullet templates have it
constexpr float kHeroX = 31;  // just past the floor's east edge (x = 30), out of the horde's reach
constexpr float kFanDistance = 30;  // how far beyond the hero the fanned-out shots land

// A record of the shipped weapon and bullet templates of `kind`, firing at the benchmark's own
// pace rather than the authored one.
std::shared_ptr<game::WeaponSO> Weapon(const platform::World& world, game::TypeOfWeapon kind, const std::string& name,
                                       float interval, float speed) {
    auto r = std::make_shared<game::WeaponSO>();
    r->typeOfWeapon = kind;
    r->weapon = benchlevel::Shipped(world, "Weapon_" + name);
    r->bullet = benchlevel::Shipped(world, "Bullet_" + name);
    r->damage = 1;
    r->intervalAttack = interval;
    r->speedBullet = speed;
    return r;
}

void EffectGroup(platform::World& world, SceneObject& parent, const std::string& name, int count,
                 const char* kind) {
    SceneObject& group = world.CreateObject(name, &parent);
    for (int i = 0; i < count; ++i) {
        auto& fx = world.CreateObject(name + std::to_string(i), &group).AddComponent<platform::ParticleEffect>();
        fx.kind = kind;
        fx.playOnAwake = false;
        fx.duration = 0.5f;
    }
}

void BM_CombatFrame(benchmark::State& state) {
    const int bullets = static_cast<int>(state.range(0));
    benchlevel::StartRound(1 << 30);  // no kill ends the wave here
    platform::World world;
    benchlevel::BuildLevel(world);
    world.CreateObject("UIManager").AddComponent<game::UIManager>();
    world.CreateObject("PoolBullet").AddComponent<game::PoolBullet>();
    // As map 1 has it: bullets have nothing to say to each other.
    auto layers = std::make_unique<SceneObject>("TriggerLayers");
    layers->AddComponent<platform::TriggerLayers>().apart = {{kBulletLayer, kBulletLayer}};
    world.Adopt(std::move(layers));
    SceneObject& explosionObject = world.CreateObject("Explosion");
    EffectGroup(world, explosionObject, "Fire", 16, "fire");
    EffectGroup(world, explosionObject, "Nothing", 16, "smoke");
    EffectGroup(world, explosionObject, "Ice", 4, "ice");
    EffectGroup(world, explosionObject, "Bubble", 1, "bubble");
    auto& explosion = explosionObject.AddComponent<game::Explosion>();
    explosion._power = 5;
    explosion._radius = 3;
    explosion.layerEnemy = 1u << 8;
    SceneObject& bloodObject = world.CreateObject("Blood");
    for (int k = 0; k < 4; ++k) world.CreateObject("Pool" + std::to_string(k), &bloodObject);
    bloodObject.AddComponent<game::Blood>();

    SceneObject& heroObject = world.CreateObject("Hero");
    heroObject.SetLayer(9);
    auto& hero = heroObject.AddComponent<game::Hero>();
    hero.floatingValue._health = 1e9f;
    auto& heroCollider = heroObject.AddComponent<platform::Collider>();
    heroCollider.shape = platform::ColliderShape::Capsule;
    heroCollider.center = {0, 0.9f, 0};
    heroCollider.radius = 0.4f;
    heroCollider.height = 1.8f;
    SceneObject& muzzle = world.CreateObject("HeroMuzzle", &heroObject);
    muzzle.transform().SetLocalPosition({0, 1.2f, 0.5f});

    auto rockets = Weapon(world, game::TypeOfWeapon::GoonRaketa, "GoonRaketa", 0.5f, 6);
    auto pistol = Weapon(world, game::TypeOfWeapon::Pistol, "Pistol", 0, 5);
    const platform::AssetRef<game::WeaponSO> rocketRef{rockets, "GoonRaketa"};

    std::vector<SceneObject*> enemies;
    for (int i = 0; i < kEnemies; ++i) {
        const bool goon = i % (kEnemies / kGoons) == 0;
        auto tree = benchlevel::EnemyTree(world, goon ? "Enemy_Goon" : "Enemy_Academic", i, 1e9f);
        if (goon) tree->GetComponent<game::Goon>()->_weaponSO = rocketRef;
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(kEnemies);
        const float radius = 14.0f + static_cast<float>(i % 10);
        tree->transform().SetPosition({radius * std::cos(angle), 0, radius * std::sin(angle)});
        enemies.push_back(&world.Adopt(std::move(tree)));
    }

    // The hero's list: 15 bullets per pass-set at interval 0, filled up to `bullets`.
    const std::vector<platform::Ref<platform::Transform>> heroMuzzles{&muzzle.transform()};
    const auto pistolList = static_cast<int32_t>(game::TypeOfWeapon::Pistol);
    while (static_cast<int>(game::PoolBullet::Count(pistolList)) < bullets)
        game::PoolBullet::BulletInstan(*pistol, heroMuzzles);
    const auto total = static_cast<double>(game::PoolBullet::Count(pistolList));
    const platform::Ref<platform::Transform> heroMuzzle = &muzzle.transform();

    int frame = 0;
    size_t aim = 0;
    int shot = 0;
    double flying = 0;
    const int perFrame = std::max(1, bullets / 75);
    auto step = [&] {
        const float t = static_cast<float>(frame++) * kDt;
        heroObject.transform().SetPosition({kHeroX, 0, 10 * std::sin(0.3f * t)});
        for (int n = 0; n < perFrame && total - static_cast<double>(game::PoolBullet::Count(pistolList)) < bullets;
             ++n, ++shot) {
            Vec3 target;
            if (shot % 10 == 0) {
                target = enemies[aim]->transform().position();
                aim = (aim + 1) % enemies.size();
            } else {
                const float spread = std::fmod(0.618f * static_cast<float>(shot), 1.0f) * 2 - 1;
                target = {kHeroX + kFanDistance, 0, 0.5f * kFanDistance * spread};
            }
            game::PoolBullet::BulletDeq(*pistol, heroMuzzle, target);
        }
        flying += total - static_cast<double>(game::PoolBullet::Count(pistolList));
        world.Step(kDt);
    };
    for (int i = 0; i < kWarmupFrames; ++i) step();
    flying = 0;
    const size_t allocationsBefore = g_allocations.load();
    const size_t physicsAllocationsBefore = platform::PhysicsMemory::HeapBlocks();
    int64_t timed = 0;
    for (auto _ : state) {
        step();
        ++timed;
    }
    const size_t allocations = g_allocations.load() - allocationsBefore;
    const size_t physicsAllocations = platform::PhysicsMemory::HeapBlocks() - physicsAllocationsBefore;
    state.counters["bullets"] = total;
    state.counters["inFlight"] = flying / static_cast<double>(timed);
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(timed);
    state.counters["physicsAllocs/frame"] = static_cast<double>(physicsAllocations) / static_cast<double>(timed);
    state.counters["goonBullets"] =
        static_cast<double>(game::PoolBullet::Count(static_cast<int32_t>(game::TypeOfWeapon::GoonRaketa)));
}

}  // namespace

BENCHMARK(BM_CombatFrame)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(kTimedFrames)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
