#pragma once
// A stored template (a detached object tree kept by the world) named in content, for
// components and records that copy it at play time: world.Instantiate(*bullet.get()).
// In JSON it is the template's name, or null; the content loader resolves the name when the
// file is read, so nothing is looked up by string while playing.

#include <memory>
#include <string>

#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeInfo.h"

namespace platform {

struct TemplateRef {
    static constexpr const char* kAssetType = "template";

    std::string name;
    Ref<const SceneObject> tree;  // reads null once the world that stores it is gone

    const SceneObject* get() const { return tree.get(); }
    explicit operator bool() const { return tree.get() != nullptr; }
};

// Resolves through ValueContext::FindAsset("template", name), which returns a pointer to the
// stored root. There is deliberately no Remap: a copy of a tree that names a template still
// names the stored template, never the copy (a template naming itself spawns fresh copies).
template <>
struct Codec<TemplateRef> {
    static Json Write(const TemplateRef& t) { return t.get() ? Json(t.name) : Json(nullptr); }
    static void Read(const Json& j, TemplateRef& t, const ValueContext& ctx) {
        if (j.is_null()) {
            t = {};
            return;
        }
        if (!j.is_string()) throw FieldError(std::string("expected a template name, got ") + JsonKindName(j));
        auto name = j.get<std::string>();
        auto found = ctx.FindAsset(TemplateRef::kAssetType, name);
        if (!found) throw FieldError("no template named \"" + name + "\"");
        t.tree = static_cast<const SceneObject*>(found.get());
        t.name = std::move(name);
    }
};

}  // namespace platform
