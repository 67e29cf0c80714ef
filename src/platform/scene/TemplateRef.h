#pragma once
// A stored template (a detached object tree kept by the world) named in content, for
// components and records that copy it at play time: world.Instantiate(*bullet.get()).
// In JSON it is the template's name, or null (its codec is in ReferenceCodecs); the content
// loader resolves the name when the file is read, so nothing is looked up by string while playing.

#include <memory>
#include <string>

#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace platform {

struct TemplateRef {
    static constexpr const char* kAssetType = "template";

    std::string name;
    Ref<const SceneObject> tree;  // reads null once the world that stores it is gone

    const SceneObject* get() const { return tree.get(); }
    explicit operator bool() const { return tree.get() != nullptr; }
};

}  // namespace platform
