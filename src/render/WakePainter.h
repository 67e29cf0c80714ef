#pragma once
// What a moving thing's look leaves round it (its Wake): a trail along the way it came, as
// long as its look says or as it has flown if less, and a flash where it appeared that fades
// over the look's flash time (a shot leaving the muzzle). Both glow and are see-through.

#include "render/LookCache.h"

namespace render {

class DrawList;

class WakePainter {
public:
    // `scale` multiplies the look's metres (the object's scale); `now` is world time in seconds.
    static void Add(const LookCache::Entry& look, float scale, double now, DrawList& list);
};

}  // namespace render
