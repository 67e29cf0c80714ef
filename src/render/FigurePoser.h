#pragma once
// Draws a figure (an object whose look is a Figure) posed from the animator of the object or
// of its active model: its parts (each with the limb it swings with, one instance of the
// model's merged mesh), else a plain body, head and weapon. It walks while its look's run parameter holds, the limbs swinging by the way it
// covers (so a faster figure strides faster and wider), lunges with the weapon arm on an
// attack, flinches on a hit, pops in on a spawn, falls over on a death and spins, each on the
// animator parameter its look's poses name; below its frost speed (slowed by ice) it is drawn
// frosted. The build and parts come from the look of the model shown, else of the object.
//
// The animator is only read: an event plays when its parameter's write count grows, so the
// game's triggers stay as the game set them. Every timing runs on world time, so a paused
// world holds every pose.

#include "render/LookCache.h"

namespace platform {
class Collider;
class SceneObject;
}  // namespace platform

namespace render {

class DrawList;
class FigureMeshes;

class FigurePoser {
public:
    // `body` (null for none) gives the figure's feet, radius and height; `now` is world time
    // in seconds; the entry's motion is this frame's.
    static void Add(platform::SceneObject& o, const platform::Collider* body, LookCache::Entry& look, double now,
                    FigureMeshes& meshes, DrawList& list);
    // A model of parts that is never posed (a rocket, a prop), turned with the object.
    static void AddParts(const platform::SceneObject& o, const LookCache::Entry& look, DrawList& list);
};

}  // namespace render
