/*
 * Keeps pairs of physics layers apart while enabled, working from a copy so that disabling
 * releases what enabling held.
 */
#include "platform/TriggerLayers.h"

#include "platform/PhysicsWorld.h"
#include "platform/World.h"

namespace platform {

void TriggerLayers::OnEnable() {
    // An edit to `apart` while enabled takes effect at the next enable.
    _held = apart;
    for (const Pair& p : _held) world().physics().HoldLayersApart(p.a, p.b);
}

void TriggerLayers::OnDisable() {
    // The pairs it held, even if `apart` was edited since.
    for (const Pair& p : _held) world().physics().ReleaseLayersApart(p.a, p.b);
    _held.clear();
}

void TriggerLayers::Pair::Describe(Describer<Pair>& d) { d.Field("a", &Pair::a).Field("b", &Pair::b); }

void TriggerLayers::Describe(Describer<TriggerLayers>& d) { d.Field("apart", &TriggerLayers::apart); }

}  // namespace platform
