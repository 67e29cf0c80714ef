#pragma once
// What the renderer has read of each object's look, and what it remembers of a figure between
// frames. An object's entry is filled the first time the object is drawn and kept until the
// object is gone: entries sit at the object's handle slot and carry the handle's generation,
// so a destroyed object's entry is never read again, and a new object that takes its slot (or
// a console id a new world hands out again) starts from a fresh one.

#include <cstdint>
#include <vector>

#include "platform/media/Look.h"
#include "platform/scene/Ref.h"

namespace platform {
class Bar;
class SceneObject;
}  // namespace platform

namespace render {

class LookCache {
public:
    // What a figure remembers between frames, in seconds of world time (-1: not happening).
    struct Pose {
        double attackAt = -1, deathAt = -1, spawnAt = -1, hitAt = -1, spinAt = -1;
        // How many writes of each event's parameter were seen: a new write plays the event.
        int attackSeen = 0, spawnSeen = 0, hitSeen = 0, deathSeen = 0, spinSeen = 0;
        double lastTime = -1;  // world time of the last pose
        float phase = 0;       // of the walk cycle, in cycles
        float swing = 0;  // how far the limbs swing, 0 to 1, eased towards the walking speed
        platform::HandleTable::Key model;  // the model the build and parts below were read for
        platform::Look::Figure build;
        std::vector<platform::Look::Part> parts;
        int mesh = -1;  // the parts' figure mesh, -1 for none
    };
    // Where a moving thing was last drawn, for its speed, its trail and its flash.
    struct Motion {
        platform::Vec3 at, appearedAt;
        double time = -1, appearedTime = -1;
        uint64_t frame = 0;      // world frame it was last drawn in
        float speed = 0;         // metres a second over the ground, eased
        platform::Vec3 heading;  // unit direction of its last move; zero before one
        float travelled = 0;     // metres since it appeared
    };
    struct Entry {
        platform::HandleTable::Key key;  // of the object this was read for
        platform::Look::Model model = platform::Look::Model::Collider;
        float color[4], head[4], trim[4];
        float effectColor[4];
        platform::Look::Figure figure;
        platform::Look::Poses poses;
        platform::Look::Wake wake;
        platform::Look::Effect effect;
        platform::Vec3 size;
        float unlit = 0;  // 1 for a look that glows
        bool floor = false;
        float pattern[4];          // the floor's pattern: kind + 1, cell metres
        float patternColor[4];
        float frost[4];
        platform::Ref<platform::Bar> bar;  // shown over its object; null without a world bar
        Pose pose;
        Motion motion;
    };

    // The entry of `o`, read from its look the first time it is asked for.
    Entry& Of(platform::SceneObject& o);

private:
    static void Read(platform::SceneObject& o, Entry& e);

    std::vector<Entry> _entries;  // by handle slot
};

}  // namespace render
