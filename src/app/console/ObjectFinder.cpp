/*
 * Scans the world's objects for live ones that match a name, a path or a component class, keeping
 * the world's order. Carrying and Carrier share Carried, the component test for a single object.
 * Named and Carrying answer an empty vector when nothing matches and leave the error to the
 * caller, while Carrier throws.
 */
#include "app/console/ObjectFinder.h"

#include <string>

#include "app/console/CommandError.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace app {

namespace {

// Components awaiting destruction are skipped, so a live object can still count as not carrying
// the class.
platform::Component* Carried(const platform::SceneObject& o, const platform::ComponentInfo& info) {
    for (const auto& comp : o.components())
        if (!comp->destroyPending() && info.is(*comp)) return comp.get();
    return nullptr;
}

}  // namespace

std::vector<platform::SceneObject*> ObjectFinder::Named(std::string_view nameOrPath) const {
    std::vector<platform::SceneObject*> found;
    // For "a/b/c" the head is "a" and FindChild gets "b/c", tried under every live object named
    // "a". Without a slash, npos makes the head the whole name.
    const size_t slash = nameOrPath.find('/');
    const std::string_view head = nameOrPath.substr(0, slash);
    for (platform::SceneObject* o : _world.objects()) {
        if (o->destroyPending() || o->name() != head) continue;
        if (slash == std::string_view::npos) {
            found.push_back(o);
        } else if (platform::SceneObject* child = o->FindChild(nameOrPath.substr(slash + 1))) {
            if (!child->destroyPending()) found.push_back(child);
        }
    }
    return found;
}

std::vector<platform::SceneObject*> ObjectFinder::Carrying(const platform::ComponentInfo& info, bool activeOnly) const {
    std::vector<platform::SceneObject*> found;
    for (platform::SceneObject* o : _world.objects()) {
        if (o->destroyPending() || (activeOnly && !o->activeInHierarchy())) continue;
        if (Carried(*o, info)) found.push_back(o);
    }
    return found;
}

platform::Component& ObjectFinder::Carrier(const platform::ComponentInfo& info, std::optional<uint32_t> id,
                                           std::string_view className) const {
    if (id) {
        platform::SceneObject* o = _world.FindById(*id);
        if (!o) throw CommandError("no live object has id " + std::to_string(*id));
        if (auto* comp = Carried(*o, info)) return *comp;
        throw CommandError("object " + std::to_string(*id) + " (" + o->name() + ") has no " + std::string(className));
    }
    // Inactive objects are candidates too, so the first carrier found may be one that is switched
    // off.
    for (platform::SceneObject* o : _world.objects()) {
        if (o->destroyPending()) continue;
        if (auto* comp = Carried(*o, info)) return *comp;
    }
    throw CommandError("no live object carries " + std::string(className));
}

}  // namespace app
