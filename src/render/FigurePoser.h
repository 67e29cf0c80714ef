#pragma once
// Draws a figure (an object whose look is a Figure) as body, head and weapon, posed from the
// animator of the object or of its active model: it bobs while running, lunges on an attack,
// grows in on a spawn, falls over on a death and spins, each on the animator parameter its
// look's poses name. The build (thickness, head, weapon, hat) comes from the look of the model
// shown, else of the object.
//
// The renderer calls Add once a frame for each figure it draws; the animator triggers it reads
// are consumed, as the animator expects of its renderer.

#include "render/LookCache.h"

namespace platform {
class Collider;
class SceneObject;
}  // namespace platform

namespace render {

class DrawList;

class FigurePoser {
public:
    // `body` (null for none) gives the figure's feet, radius and height; `now` is world time
    // in seconds.
    static void Add(platform::SceneObject& o, const platform::Collider* body, LookCache::Entry& look, double now,
                    DrawList& list);
};

}  // namespace render
