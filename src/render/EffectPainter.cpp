/*
 * Walks the world's objects and turns each playing particle effect into spheres and rings in the
 * DrawList. No particle is stored between frames: its place, size and colour are worked out afresh
 * from the effect's progress, the object's position and scale, and hashes seeded by object id,
 * particle index and play count. Bubble, Grow and Blast take branches of their own, and the
 * remaining shapes share the last loop. The list must already have been begun for the frame, since
 * adding to it reads its camera and floor height.
 */
#include "render/EffectPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/media/Look.h"
#include "platform/media/ParticleEffect.h"
#include "platform/scene/World.h"
#include "render/DrawList.h"
#include "render/LookCache.h"

namespace render {

using platform::Vec3;
using Particles = platform::Look::Particles;

namespace {

// A well-mixed hash of an integer to 0..1: particle directions that look random but repeat
// exactly from frame to frame.
float Hash01(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    // A float holds every 24-bit integer exactly, so the result covers 0 to 1 with both ends
    // possible.
    return static_cast<float>(x & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// A blast: a white-hot flash that swells and fades in its first quarter, a ring racing out
// along the ground, sparks flung out glowing, and dark debris thrown up and falling back.
void AddBlast(const platform::SceneObject& o, const platform::ParticleEffect& fx, const LookCache::Entry& entry, float t,
              Vec3 c, float scale, DrawList& list) {
    const platform::Look::Effect& look = entry.effect;
    const float* tint = entry.effectColor;
    if (t < 0.25f) {
        // At t = 0.125, u is 0.5: the flash is 0.7 of its full width and its alpha is 0.45.
        const float u = t / 0.25f;
        const float flash[4] = {0.5f + 0.5f * tint[0], 0.5f + 0.5f * tint[1], 0.5f + 0.5f * tint[2], 0.9f * (1 - u)};
        list.AddSphere(c, look.spread * scale * (0.4f + 0.6f * u), flash, 1, true);
    }
    // Fast at first, then slowing: at t = 0.5 ease is 0.75, and the ring has about 0.79 of its
    // final width.
    const float ease = 1 - (1 - t) * (1 - t);
    const float ring[4] = {tint[0], tint[1], tint[2], tint[3] * 0.7f * (1 - t)};
    const float across = look.spread * 2.2f * scale * (0.15f + 0.85f * ease);
    list.Add(MeshLibrary::kCylinder, Mat4::Compose({c.x, list.floorTop() + 0.06f, c.z}, platform::Quat{}, {across, 0.04f, across}),
             ring, 1, true);
    for (int i = 0; i < look.count; ++i) {
        // The play count gives each play its own scatter, while within a play the seed stays
        // fixed, so particles do not jump between frames.
        const uint32_t seed = o.id() * 131u + static_cast<uint32_t>(i) * 7919u + static_cast<uint32_t>(fx.playCount());
        const Vec3 out = Vec3{Hash01(seed) - 0.5f, 0, Hash01(seed + 2) - 0.5f}.Normalized();
        if (i % 2 == 0) {
            const Vec3 p = c + (out + Vec3{0, look.rise + 0.2f, 0}) * (look.spread * ease * scale);
            const float spark[4] = {tint[0], tint[1], tint[2], tint[3] * (1 - t)};
            list.AddSphere(p, look.size * scale * (1 - 0.7f * t), spark, 1, true);
        } else {
            // Debris takes the odd indices and follows a throw under gravity. With up = 3 a piece
            // is back at its starting height at dt = 0.67, or t about 0.56; after that the clamp
            // below keeps it from sinking through the floor.
            const float up = 3 + 3 * Hash01(seed + 3), fall = 9;
            const float dt = t * 1.2f;
            Vec3 p = c + out * (look.spread * 0.8f * ease * scale) + Vec3{0, (up * dt - fall * dt * dt * 0.5f) * scale, 0};
            p.y = std::max(p.y, list.floorTop() + 0.05f);
            const float chunk[4] = {tint[0] * 0.3f + 0.12f, tint[1] * 0.3f + 0.1f, tint[2] * 0.3f + 0.1f, 1};
            list.AddSphere(p, look.size * 0.45f * scale, chunk, 0, false);
        }
    }
}

}  // namespace

void EffectPainter::Add(platform::World& world, LookCache& looks, DrawList& list) {
    const float now = static_cast<float>(world.time().time);
    for (platform::SceneObject* o : world.objects()) {
        if (!o->activeInHierarchy()) continue;
        auto* fx = o->GetComponent<platform::ParticleEffect>();
        if (!fx || !fx->enabled() || !fx->isPlaying()) continue;
        const LookCache::Entry& entry = looks.Of(*o);
        const platform::Look::Effect& look = entry.effect;
        // An effect without a duration stays at t = 0, which avoids dividing by zero.
        const float t = fx->duration > 0 ? std::clamp(fx->elapsed() / fx->duration, 0.0f, 1.0f) : 0.0f;
        const Vec3 c = o->transform().position();
        const float scale = std::max(0.2f, o->transform().lossyScale().x);
        if (look.shape == Particles::Bubble || look.shape == Particles::Grow) {
            // Grow goes from 0.3 to 2 times the scale over its life; Bubble ignores t and swings
            // between 2.1 and 2.3 with world time.
            const float size = (look.shape == Particles::Grow ? 0.3f + 1.7f * t : 2.2f + 0.1f * std::sin(now * 6)) * scale;
            list.AddSphere(c, size, entry.effectColor, 0, true);
            continue;
        }
        if (look.shape == Particles::Blast) {
            AddBlast(*o, *fx, entry, t, c, scale, list);
            continue;
        }
        for (int i = 0; i < look.count; ++i) {
            const uint32_t seed = o->id() * 131u + static_cast<uint32_t>(i) * 7919u + static_cast<uint32_t>(fx->playCount());
            const Vec3 dir = Vec3{Hash01(seed) - 0.5f, Hash01(seed + 1) * look.rise, Hash01(seed + 2) - 0.5f}.Normalized();
            // Each cloud puff starts at its own offset and wraps round, so the cloud never empties
            // at once: t = 0.6 with an offset of 0.7 gives phase 0.3. Other shapes move all their
            // particles in step.
            const float phase = look.shape == Particles::Cloud ? std::fmod(t + Hash01(seed + 3), 1.0f) : t;
            Vec3 p = c + dir * (look.spread * phase * scale) + Vec3{0, look.rise * phase * scale, 0};
            // A cloud drifts on the air, each puff its own way.
            if (look.shape == Particles::Cloud)
                p += Vec3{std::sin(now * 0.7f + Hash01(seed + 4) * 6.3f), 0, std::cos(now * 0.6f + Hash01(seed + 5) * 6.3f)} *
                     (0.35f * scale);
            // By phase 1 a particle has shrunk to 0.3 of its size and, below, faded to 0.4 of its
            // alpha.
            const float size = look.size * scale * (1.0f - 0.7f * phase);
            const float color[4] = {entry.effectColor[0], entry.effectColor[1], entry.effectColor[2],
                                    entry.effectColor[3] * (1.0f - 0.6f * phase)};
            list.AddSphere(p, size, color, 1, true);
        }
    }
}

}  // namespace render
