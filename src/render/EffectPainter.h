#pragma once
// Draws the particle effects that are playing, each as its object's look says (Look::Effect):
// a burst or a drifting cloud of unlit particles, one see-through sphere that breathes or
// grows, or a blast (flash, ring along the ground, sparks and falling debris). Particles
// follow a fixed pattern per object and play, so a replay looks the same.

namespace platform {
class World;
}

namespace render {

class DrawList;
class LookCache;

class EffectPainter {
public:
    static void Add(platform::World& world, LookCache& looks, DrawList& list);
};

}  // namespace render
