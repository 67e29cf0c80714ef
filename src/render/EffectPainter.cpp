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
    return static_cast<float>(x & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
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
        const float t = fx->duration > 0 ? std::clamp(fx->elapsed() / fx->duration, 0.0f, 1.0f) : 0.0f;
        const Vec3 c = o->transform().position();
        const float scale = std::max(0.2f, o->transform().lossyScale().x);
        if (look.shape == Particles::Bubble || look.shape == Particles::Grow) {
            const float size = (look.shape == Particles::Grow ? 0.3f + 1.7f * t : 2.2f + 0.1f * std::sin(now * 6)) * scale;
            list.AddSphere(c, size, entry.effectColor, 0, true);
            continue;
        }
        for (int i = 0; i < look.count; ++i) {
            const uint32_t seed = o->id() * 131u + static_cast<uint32_t>(i) * 7919u + static_cast<uint32_t>(fx->playCount());
            const Vec3 dir = Vec3{Hash01(seed) - 0.5f, Hash01(seed + 1) * look.rise, Hash01(seed + 2) - 0.5f}.Normalized();
            const float phase = look.shape == Particles::Cloud ? std::fmod(t + Hash01(seed + 3), 1.0f) : t;
            const Vec3 p = c + dir * (look.spread * phase * scale) + Vec3{0, look.rise * phase * scale, 0};
            const float size = look.size * scale * (1.0f - 0.7f * phase);
            const float color[4] = {entry.effectColor[0], entry.effectColor[1], entry.effectColor[2],
                                    entry.effectColor[3] * (1.0f - 0.6f * phase)};
            list.AddSphere(p, size, color, 1, true);
        }
    }
}

}  // namespace render
