#pragma once
// What the renderer has read of each object's look, and what it remembers of a figure between
// frames. An object's entry is filled the first time the object is drawn and kept until the
// object is gone: entries sit at the object's handle slot and carry the handle's generation,
// so a destroyed object's entry is never read again, and a new object that takes its slot (or
// a console id a new world hands out again) starts from a fresh one.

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
        double attackAt = -1, deathAt = -1, spawnAt = -1;
        platform::HandleTable::Key model;  // the model the build below was read for
        platform::Look::Figure build;
    };
    struct Entry {
        platform::HandleTable::Key key;  // of the object this was read for
        platform::Look::Model model = platform::Look::Model::Collider;
        float color[4], head[4], trim[4];
        float effectColor[4];
        platform::Look::Figure figure;
        platform::Look::Poses poses;
        platform::Look::Effect effect;
        platform::Vec3 size;
        float unlit = 0;  // 1 for a look that glows
        bool floor = false;
        platform::Ref<platform::Bar> bar;  // shown over its object; null without a world bar
        Pose pose;
    };

    // The entry of `o`, read from its look the first time it is asked for.
    Entry& Of(platform::SceneObject& o);

private:
    static void Read(platform::SceneObject& o, Entry& e);

    std::vector<Entry> _entries;  // by handle slot
};

}  // namespace render
