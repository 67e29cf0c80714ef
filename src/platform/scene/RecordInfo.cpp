/*
 * Walks a class's field descriptions to read, write or redirect an object through type-erased
 * accessors.
 */
#include "platform/scene/RecordInfo.h"

#include <nlohmann/json.hpp>

#include "platform/scene/FieldError.h"

namespace platform {

void RecordInfo::ReadObject(void* owner, const Json& j, const ValueContext& ctx) const {
    if (!j.is_object()) throw FieldError(std::string("expected an object of fields, got ") + JsonKindName(j));
    // The JSON's keys drive the loop: fields it leaves out keep their values, and those set before
    // a bad key stay set.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = FindField(it.key());
        try {
            // Thrown inside the try so that the unknown key gets into the error's path.
            if (!f) throw FieldError("no such field");
            f->set(owner, it.value(), ctx);
        } catch (FieldError& e) {
            e.InField(it.key());
            throw;
        }
    }
}

Json RecordInfo::WriteObject(const void* owner) const {
    Json o = Json::object();
    for (auto& f : fields) o[f.name] = f.get(owner);
    return o;
}

void RecordInfo::Remap(void* owner, const RefMap& map) const {
    for (auto& f : fields)
        if (f.remap) f.remap(owner, map);
}

}  // namespace platform
