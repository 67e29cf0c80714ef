/*
 * A single routine, begun at Start, takes the bomb from rest through growth to the blast and its
 * own destruction.
 */
#include "enemies/MinerBomb.h"

#include "hero/CameraMove.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "weapons/Explosion.h"

namespace game {

namespace {
constexpr float kRestSeconds = 1.0f;
constexpr float kBlastScale = 2.0f;  // local x scale at which it blows up
constexpr float kShakeSeconds = 0.2f;
constexpr float kShakeDegrees = 3.0f;
constexpr int kShakeVibrato = 3;
}  // namespace

void MinerBomb::Start() { StartRoutine(Fuse()); }

platform::Routine MinerBomb::Fuse() {
    co_await platform::WaitSeconds(kRestSeconds);
    // Only x is tested, though the axes grow alike: at 0.02 s a frame, a bomb at scale 1 takes
    // about 50 frames, and one already at 2 skips the growth.
    while (transform().localScale().x < kBlastScale) {
        const float grow = world().time().dt;
        transform().SetLocalScale(transform().localScale() + platform::Vec3{grow, grow, grow});
        co_await platform::NextFrame();
    }
    Explosion::Bomb = true;
    if (auto* explosion = Explosion::Singleton.get())
        explosion->ActiveExplosion(TypeOfExplosion::Fire, transform().position(), true);
    if (auto* camera = CameraMove::Singleton.get()) camera->ExplosionShake(kShakeSeconds, kShakeDegrees, kShakeVibrato);
    // Last, since the blast above still reads the bomb's position.
    object().Destroy();
}

void MinerBomb::Describe(platform::Describer<MinerBomb>&) {}

}  // namespace game
