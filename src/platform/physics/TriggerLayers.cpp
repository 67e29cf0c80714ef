/*
 * Enabling checks each authored pair and holds the good ones apart in the world's physics,
 * recording them in _held. Disabling releases exactly that record, so every hold gets one release,
 * even where the same pair is listed twice.
 */
#include "platform/physics/TriggerLayers.h"

#include "platform/io/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ListCodecs.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"

namespace platform {

void TriggerLayers::OnEnable() {
    _held.clear();
    for (size_t i = 0; i < apart.size(); ++i) {
        const Pair& p = apart[i];
        // A bad pair costs only itself: with pairs (3, 3) and (5, 32), the first is held and the
        // second is logged as apart[1].
        if (!PhysicsWorld::IsLayer(p.a) || !PhysicsWorld::IsLayer(p.b)) {
            log::Error("{}: TriggerLayers.apart[{}]: layers {} and {} must both lie in 0..31; the pair is left out",
                       object().name(), i, p.a, p.b);
            continue;
        }
        _held.push_back(p);
        world().physics().HoldLayersApart(p.a, p.b);
    }
}

void TriggerLayers::OnDisable() {
    // The pairs it held, even if `apart` was edited since.
    for (const Pair& p : _held) world().physics().ReleaseLayersApart(p.a, p.b);
    _held.clear();
}

void TriggerLayers::Pair::Describe(Describer<Pair>& d) { d.Field("a", &Pair::a).Field("b", &Pair::b); }

void TriggerLayers::Describe(Describer<TriggerLayers>& d) { d.Field("apart", &TriggerLayers::apart); }

}  // namespace platform
