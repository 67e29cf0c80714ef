#pragma once
// Finds the live objects and components that console commands name. Objects whose
// destruction is pending count as gone, as they do for every command.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {
class World;
class SceneObject;
class Component;
struct ComponentInfo;
}  // namespace platform

namespace app {

class ObjectFinder {
public:
    explicit ObjectFinder(const platform::World& world) : _world(world) {}

    // Live objects matching a name or a path "a/b/c", first created first.
    std::vector<platform::SceneObject*> Named(std::string_view nameOrPath) const;
    // Live objects carrying a component of class `info` (or a subclass), first created first;
    // with `activeOnly`, only those active in the hierarchy.
    std::vector<platform::SceneObject*> Carrying(const platform::ComponentInfo& info, bool activeOnly) const;
    // The component of class `info` on the first live object carrying one, or on object `id`
    // when a command is aimed. Throws CommandError naming `className` when there is none.
    platform::Component& Carrier(const platform::ComponentInfo& info, std::optional<uint32_t> id,
                                 std::string_view className) const;

private:
    const platform::World& _world;
};

}  // namespace app
