/*
 * Turns object references into names and back, looking names up through the reading context.
 */
#include "platform/scene/ReferenceCodecs.h"

namespace platform {

std::string ObjectPathForJson(const SceneObject& o) { return o.name(); }

SceneObject* ResolveObject(const Json& j, const ValueContext& ctx) {
    // Null is a valid "no reference", so callers must handle a null result; an unknown name throws
    // instead.
    if (j.is_null()) return nullptr;
    if (!j.is_string()) throw FieldError(std::string("expected an object name, got ") + JsonKindName(j));
    const auto& name = j.get_ref<const std::string&>();
    SceneObject* o = ctx.FindObject(name);
    if (!o) throw FieldError("no object named \"" + name + "\"");
    return o;
}

}  // namespace platform
