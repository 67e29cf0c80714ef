#include "enemies/Poison.h"

#include "hero/Hero.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenSystem.h"

namespace game {

namespace {
constexpr float kGrownScale = 10.0f;
constexpr float kGrowSeconds = 0.5f;
constexpr float kTickSeconds = 1.0f;
constexpr int kTicks = 10;
constexpr float kRadius = 2.0f;          // metres, whatever the cloud's drawn size
constexpr uint32_t kHeroLayerMask = 512;  // layer 9
constexpr float kTickDamage = 20.0f;     // health per tick
}  // namespace

void Poison::Start() {
    _found.reserve(8);
    StartRoutine(Life());
}

platform::Routine Poison::Life() {
    co_await platform::NextFrame();
    // The three axes grow together over the same time, which one scale tween does.
    world().tweens().Scale(object(), {kGrownScale, kGrownScale, kGrownScale}, kGrowSeconds);
    co_await platform::WaitSeconds(kTickSeconds);
    for (int tick = 0; tick < kTicks; ++tick) {
        world().physics().OverlapSphere(transform().position(), kRadius, kHeroLayerMask, _found);
        for (platform::Collider* c : _found) {
            if (auto* hero = c->object().GetComponent<Hero>()) hero->DoDamage(-kTickDamage);
        }
        co_await platform::WaitSeconds(kTickSeconds);
    }
    object().Destroy();
}

void Poison::Describe(platform::Describer<Poison>&) {}

}  // namespace game
