#pragma once
// Resolves names met in content: objects (by path from the tree being built, then the world),
// and shared assets such as records, by type and name. The content loader is one; the console
// and button arguments read with one that knows no names.

#include <memory>
#include <string_view>

namespace platform {

class SceneObject;

class ValueContext {
public:
    virtual ~ValueContext() = default;
    virtual SceneObject* FindObject(std::string_view path) const = 0;
    virtual std::shared_ptr<const void> FindAsset(std::string_view /*type*/, std::string_view /*name*/) const {
        return nullptr;
    }
};

}  // namespace platform
