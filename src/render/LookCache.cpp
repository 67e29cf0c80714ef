/*
 * Keeps one record per object handle slot, filled from the object's look on the first request. Of
 * compares the stored key with the object's and calls Read only when they differ, so a later
 * change to the look does not reach a record whose key still matches.
 */
#include "render/LookCache.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Bar.h"
#include "platform/ui/Canvas.h"

namespace render {

using platform::Look;

namespace {

void ToFloats(platform::Color c, float out[4]) { out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a; }

// The first Bar of the tree, depth first, outside any canvas (a canvas lays its own bars out).
platform::Bar* WorldBar(const platform::SceneObject& o) {
    if (o.GetComponent<platform::Canvas>()) return nullptr;
    if (auto* bar = o.GetComponent<platform::Bar>()) return bar;
    for (platform::Transform* child : o.transform().children())
        if (auto* bar = WorldBar(child->object())) return bar;
    return nullptr;
}

}  // namespace

LookCache::Entry& LookCache::Of(platform::SceneObject& o) {
    const platform::HandleTable::Key key = o.handleKey();
    // Growth doubles at least: with 8 entries, slot 8 gives 16. A resize moves the entries, so a
    // reference from an earlier call must not be held across a call that may meet a new slot.
    if (key.slot >= _entries.size()) _entries.resize(std::max<size_t>(key.slot + 1, _entries.size() * 2));
    Entry& e = _entries[key.slot];
    if (!(e.key == key)) {
        // Clears the pose and motion of the slot's former holder, which Read would not overwrite
        // in full.
        e = Entry{};
        e.key = key;
        Read(o, e);
    }
    return e;
}

void LookCache::Read(platform::SceneObject& o, Entry& e) {
    const Look& look = Look::Of(o);
    e.model = look.model;
    ToFloats(look.color, e.color);
    ToFloats(look.headColor(), e.head);
    ToFloats(look.trimColor, e.trim);
    ToFloats(look.effect.color, e.effectColor);
    e.figure = look.figure;
    e.poses = look.poses;
    e.wake = look.wake;
    e.pose.parts = look.parts;
    e.pattern[0] = static_cast<float>(look.pattern) + 1, e.pattern[1] = look.patternSize, e.pattern[2] = 0, e.pattern[3] = 0;
    ToFloats(look.patternColor, e.patternColor);
    ToFloats(look.poses.frost, e.frost);
    e.effect = look.effect;
    e.size = look.size;
    e.unlit = look.glow ? 1.0f : 0.0f;
    e.floor = look.floor;
    // The tree is searched only now, so a bar added later is not picked up by this entry.
    if (look.worldBar) e.bar = WorldBar(o);
}

}  // namespace render
