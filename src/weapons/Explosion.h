#pragma once
// The explosion manager of a level: one per map scene. It shows every explosion (plain puff,
// fire blast, ice freeze) from its small sets of reusable effects, plays the hit or blast
// sound, shakes the camera and pushes, damages or freezes what lies in a sphere around the
// explosion. Bullets, explosive props, the Miner's bomb and the console call it; the hero's
// ultimate, flamethrower and enemy search read its layer masks and `boom`.
//
// Children of the manager's object, by index: 0 the fire effects, 1 the plain effects, 2 the
// ice effects (each effect a child of its group), 3 the bubble effect.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/media/ParticleEffect.h"
#include "platform/media/SoundSource.h"
#include "platform/physics/Collider.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "weapons/TypeOfExplosion.h"

namespace game {

class CameraMove;

class Explosion final : public platform::Component {
public:
    // The manager of the current level, set in Awake.
    static platform::Ref<Explosion> Singleton;
    // Set just before an explosion that comes from a bomb (an explosive prop, the Miner's
    // bomb): the next fire or ice explosion is a bomb blast, and clears it. Plain puffs
    // neither read nor clear it.
    static bool Bomb;

    // --- Authored (declaration order of the data model) ----------------------------------
    platform::Ref<platform::SoundSource> _bulletSong;  // ordinary hit sound
    float _power = 0;   // push strength at an explosion's centre, fading to 0 at its radius
    float _radius = 0;  // world units: the player's fire blast; half of it enemy-side, a third freezes
    // --- Taken at Start ------------------------------------------------------------------
    platform::Ref<CameraMove> _cameraMove;
    std::vector<platform::Ref<platform::ParticleEffect>> _explosionFire;
    std::vector<platform::Ref<platform::ParticleEffect>> _explosionNothing;
    std::vector<platform::Ref<platform::ParticleEffect>> _explosionIce;
    platform::Ref<platform::ParticleEffect> _bubble;  // played when the hero boards a turret
    // --- Authored ------------------------------------------------------------------------
    platform::Ref<platform::SoundSource> boom;  // heavy blast sound
    uint32_t layerEnemy = 0;  // layer mask of enemies
    uint32_t layerItem = 0;   // layer mask of the loose props explosions push

    void Awake() override;
    void Start() override;

    // Dispatch by kind: Nothing puffs, Fire and Ice start their routines on this manager; any
    // other value makes no explosion. The Miner's bomb, bullets and the console call it.
    void ActiveExplosion(TypeOfExplosion typeOfExplosion, platform::Vec3 pos, bool isEnemy);
    // Plain puff and the hit sound; no damage, push or shake.
    void Nothing(platform::Vec3 pos);
    // The two blast routines; start them on this manager (StartFire, StartIce do) so that
    // they stop with the level.
    platform::Routine Fire(platform::Vec3 pos, bool isEnemy);
    platform::Routine Ice(platform::Vec3 pos);
    void StartFire(platform::Vec3 pos, bool isEnemy);
    void StartIce(platform::Vec3 pos);
    // The turret boarding routine: the bubble effect at `pos`.
    void Bubble(platform::Vec3 pos);

    static void Describe(platform::Describer<Explosion>& d);

private:
    // Plays the first idle effect of the list at pos (scaled when asked); none when all play.
    static void PlayFirstIdle(const std::vector<platform::Ref<platform::ParticleEffect>>& effects,
                              platform::Vec3 pos, const platform::Vec3* scale);
    void Shake(float duration, float strenght, int vibrato);
    void Vibrate50();
    static void PlaySound(const platform::Ref<platform::SoundSource>& sound);
    // Dynamic with gravity, the push, then 5 damage, for every enemy with a rigid body found.
    void BlastEnemies(platform::Vec3 pos, float radius, uint32_t mask, bool hurtHero);
    void PushItems(platform::Vec3 pos);

    // Overlap results, reused so that a blast allocates nothing once warm. A blast can set off
    // another inside its own loop (a death that explodes), so each depth has its own buffer.
    // A copy of the manager (a template copy) starts with none.
    struct QueryBuffers {
        std::vector<std::unique_ptr<std::vector<platform::Collider*>>> list;
        size_t depth = 0;
        QueryBuffers() = default;
        QueryBuffers(const QueryBuffers&) {}
        QueryBuffers& operator=(const QueryBuffers&) { return *this; }
    };
    std::vector<platform::Collider*>& TakeBuffer();
    void ReleaseBuffer() { --_buffers.depth; }
    QueryBuffers _buffers;
};

}  // namespace game
