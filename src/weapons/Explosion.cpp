/*
 * Shows an explosion at a point and applies its effects to the colliders around it.
 * ActiveExplosion picks the kind: a plain puff finishes at once, while fire and ice run as
 * routines on this component. The routines share the static Bomb flag, which they use and clear
 * before their first wait, and the query buffers, which are taken and released in stack order.
 * Effects are reused from the lists filled in Start, so a blast before that shows no effect unless
 * the lists were already set.
 */
#include "weapons/Explosion.h"

#include "enemies/Enemy.h"
#include "hero/CameraMove.h"
#include "hero/Hero.h"
#include "platform/io/Log.h"
#include "platform/media/Haptics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ListCodecs.h"
#include "platform/scene/MathCodecs.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"
#include "round/UIManager.h"

namespace game {

platform::Ref<Explosion> Explosion::Singleton;
bool Explosion::Bomb = false;

namespace {

// Fixed values of the blasts.
constexpr float kBlastDamage = 5;        // hit points each enemy loses, and the hero enemy-side
constexpr float kBombFireScale = 3;      // effect scale of a bomb's fire blast
constexpr float kBombIceScale = 5;       // effect scale of a bomb's ice blast
constexpr int kBombVibrationMs = 50;
constexpr float kPlayerFireWait = 0.5f;  // seconds of scaled time the fire routine lingers

// Appends to `out` without clearing it. A missing group adds nothing, and children without a
// particle effect are skipped.
void FillFromChildren(const platform::SceneObject* group,
                      std::vector<platform::Ref<platform::ParticleEffect>>& out) {
    if (!group) return;
    for (platform::Transform* child : group->transform().children())
        if (auto* effect = child->object().GetComponent<platform::ParticleEffect>()) out.emplace_back(effect);
}

}  // namespace

void Explosion::Awake() { Singleton = this; }

void Explosion::Start() {
    // Taken once; Shake tests the reference on each use, so a level without a camera rig simply
    // doesn't shake.
    _cameraMove = CameraMove::Singleton;
    platform::SceneObject& self = object();
    FillFromChildren(self.GetChild(0), _explosionFire);
    FillFromChildren(self.GetChild(1), _explosionNothing);
    FillFromChildren(self.GetChild(2), _explosionIce);
    if (platform::SceneObject* bubble = self.GetChild(3)) _bubble = bubble->GetComponent<platform::ParticleEffect>();
    world().haptics().Initialise();
}

void Explosion::ActiveExplosion(TypeOfExplosion typeOfExplosion, platform::Vec3 pos, bool isEnemy) {
    switch (typeOfExplosion) {
        case TypeOfExplosion::Nothing: Nothing(pos); break;
        case TypeOfExplosion::Fire: StartFire(pos, isEnemy); break;
        case TypeOfExplosion::Ice: StartIce(pos); break;
        default: break;  // not a kind: no explosion
    }
}

void Explosion::StartFire(platform::Vec3 pos, bool isEnemy) { StartRoutine(Fire(pos, isEnemy)); }

void Explosion::StartIce(platform::Vec3 pos) { StartRoutine(Ice(pos)); }

void Explosion::Nothing(platform::Vec3 pos) {
    // The null scale leaves the effect at the scale it already has.
    PlayFirstIdle(_explosionNothing, pos, nullptr);
    PlaySound(_bulletSong);
}

// The effect comes first, then one of two blasts. Enemy-side, the sphere has half the radius,
// covers all layers and can hurt the hero, with no shake or item push. Player-side, it has the
// full radius and the enemy layer only, and shakes the camera and pushes items. With _radius 6
// that is 3 against 6 units.
platform::Routine Explosion::Fire(platform::Vec3 pos, bool isEnemy) {
    // The flag is read and cleared before the first wait, so no other explosion can take it.
    if (Bomb) {
        const platform::Vec3 scale{kBombFireScale, kBombFireScale, kBombFireScale};
        PlayFirstIdle(_explosionFire, pos, &scale);
        Vibrate50();
        PlaySound(boom);
    } else {
        // Scale one is set explicitly because effects are reused: one last played for a bomb would
        // otherwise still be three times the size.
        const platform::Vec3 scale = platform::Vec3::One();
        PlayFirstIdle(_explosionFire, pos, &scale);
    }

    if (isEnemy) {
        // This path returns before the clearing below, so it clears the flag itself, and does so
        // before the blast, whose damage can set off another explosion that would read it.
        Bomb = false;
        // All layers are searched because the hero is looked for as well as enemies.
        BlastEnemies(pos, _radius * 0.5f, platform::PhysicsWorld::kAllLayers, true);
        co_await platform::NextFrame();
        co_return;
    }

    // Still the value tested at the top: the first branch only reads it, so that this one can
    // choose the shake and then clear it.
    if (Bomb) {
        Shake(0.5f, 3, 3);
        platform::log::Info("boom");
        Bomb = false;
    } else {
        PlaySound(_bulletSong);
        Shake(0.1f, 0.3f, 1);
    }
    BlastEnemies(pos, _radius, layerEnemy, false);
    PushItems(pos);
    // Nothing is left to do after the wait; it only keeps the routine alive a little longer.
    co_await platform::WaitSeconds(kPlayerFireWait);
}

// Freezes instead of hurting: enemies found get ExplosionIce and no damage or push from here. It
// takes no side, so the hero is never looked for.
platform::Routine Explosion::Ice(platform::Vec3 pos) {
    if (Bomb) {
        Shake(0.5f, 3, 3);
        Bomb = false;
        const platform::Vec3 scale{kBombIceScale, kBombIceScale, kBombIceScale};
        PlayFirstIdle(_explosionIce, pos, &scale);
        Vibrate50();
        PlaySound(boom);
    } else {
        const platform::Vec3 scale = platform::Vec3::One();
        PlayFirstIdle(_explosionIce, pos, &scale);
        PlaySound(_bulletSong);
    }

    {
        // Taken and released within this block, before the wait. A buffer held across a wait could
        // be released out of order with those of other explosions running in between.
        std::vector<platform::Collider*>& found = TakeBuffer();
        // A third of the radius: with _radius 6, enemies within 2 units freeze, while the item
        // push below still reaches 6.
        world().physics().OverlapSphere(pos, _radius / 3, layerEnemy, found);
        for (platform::Collider* collider : found)
            if (auto* enemy = collider->object().GetComponent<Enemy>()) enemy->ExplosionIce();
        ReleaseBuffer();
    }
    co_await platform::NextFrame();
    PushItems(pos);
    co_await platform::NextFrame();
}

void Explosion::Bubble(platform::Vec3 pos) {
    platform::ParticleEffect* bubble = _bubble.get();
    if (!bubble) return;
    // There is a single bubble effect, so it is moved and played again even if it is still
    // playing, unlike the effects of the lists.
    bubble->transform().SetPosition(pos);
    bubble->Play();
}

void Explosion::BlastEnemies(platform::Vec3 pos, float radius, uint32_t mask, bool hurtHero) {
    std::vector<platform::Collider*>& found = TakeBuffer();
    world().physics().OverlapSphere(pos, radius, mask, found);
    // Each nested blast takes its own buffer, so this list isn't overwritten while DoDamage runs
    // inside the loop.
    for (platform::Collider* collider : found) {
        platform::SceneObject& o = collider->object();
        if (hurtHero) {
            // Tested before the enemy check, which skips everything that isn't an enemy, the hero
            // included. The hero's loss is passed as a negative amount, -5.
            if (auto* hero = o.GetComponent<Hero>()) hero->DoDamage(-kBlastDamage);
        }
        auto* enemy = o.GetComponent<Enemy>();
        if (!enemy) continue;  // most of what a blast finds near the hero is shots
        auto* body = o.GetComponent<platform::Rigidbody>();
        if (!body) continue;
        // A kinematic body ignores forces, so it has to be made dynamic before the push.
        body->isKinematic = false;
        body->useGravity = true;
        // The push comes before the damage, so it is applied while the enemy is still in its state
        // from before the hit.
        body->AddExplosionForce(_power, pos, radius);
        enemy->DoDamage(kBlastDamage);
    }
    ReleaseBuffer();
}

// Only pushes: bodies keep their kinematic and gravity settings, and nothing found here is
// damaged. It uses the full radius for both fire and ice.
void Explosion::PushItems(platform::Vec3 pos) {
    std::vector<platform::Collider*>& found = TakeBuffer();
    world().physics().OverlapSphere(pos, _radius, layerItem, found);
    for (platform::Collider* collider : found)
        if (auto* body = collider->object().GetComponent<platform::Rigidbody>())
            body->AddExplosionForce(_power, pos, _radius);
    ReleaseBuffer();
}

void Explosion::PlayFirstIdle(const std::vector<platform::Ref<platform::ParticleEffect>>& effects,
                              platform::Vec3 pos, const platform::Vec3* scale) {
    for (const auto& ref : effects) {
        platform::ParticleEffect* effect = ref.get();
        // Skips effects that are gone or still playing, so an explosion never cuts an earlier one
        // short. If none is idle, the sound, shake and damage still happen without a visible
        // effect.
        if (!effect || effect->isPlaying()) continue;
        platform::Transform& t = effect->transform();
        if (scale) t.SetLocalScale(*scale);
        t.SetPosition(pos);
        effect->Play();
        return;
    }
}

void Explosion::Shake(float duration, float strenght, int vibrato) {
    if (CameraMove* rig = _cameraMove.get()) rig->ExplosionShake(duration, strenght, vibrato);
}

void Explosion::Vibrate50() {
    // The player's vibration setting is read at each call, so a change applies from the next bomb.
    if (UIManager::Vibration) world().haptics().Vibrate(kBombVibrationMs);
}

void Explosion::PlaySound(const platform::Ref<platform::SoundSource>& sound) {
    if (platform::SoundSource* s = sound.get()) s->Play();
}

// The buffers form a stack indexed by depth. The first blast gets list[0] and raises depth to 1;
// one set off inside it gets list[1] and depth 2, and the releases bring it back to 0. Each call
// needs one ReleaseBuffer, in reverse order.
std::vector<platform::Collider*>& Explosion::TakeBuffer() {
    // Grows only when this depth is reached for the first time. The vectors are held by pointer,
    // so references already handed out stay valid when the list reallocates.
    if (_buffers.depth == _buffers.list.size())
        _buffers.list.push_back(std::make_unique<std::vector<platform::Collider*>>());
    return *_buffers.list[_buffers.depth++];
}

void Explosion::Describe(platform::Describer<Explosion>& d) {
    d.Field("_bulletSong", &Explosion::_bulletSong)
        .Field("_power", &Explosion::_power).NotNegative()
        .Field("_radius", &Explosion::_radius).Positive()
        .Field("_cameraMove", &Explosion::_cameraMove)
        .Field("_explosionFire", &Explosion::_explosionFire)
        .Field("_explosionNothing", &Explosion::_explosionNothing)
        .Field("_explosionIce", &Explosion::_explosionIce)
        .Field("_bubble", &Explosion::_bubble)
        .Field("boom", &Explosion::boom)
        .Field("layerEnemy", &Explosion::layerEnemy)
        .Field("layerItem", &Explosion::layerItem)
        .Operation("Nothing", &Explosion::Nothing)
        .Operation("Bubble", &Explosion::Bubble);
}

}  // namespace game
