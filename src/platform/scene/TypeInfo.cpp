/*
 * Moves described records to and from JSON by walking their field tables, leaving typed conversion
 * to each field's own functions. Nested records re-enter the same walk, and a FieldError gathers
 * its path as it unwinds.
 */
#include "platform/scene/TypeInfo.h"

#include <charconv>

namespace platform {

const char* JsonKindName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "an unsupported value";
    }
}

// Elements are stored as they are checked, so a throw can leave `out` partly filled; the vector
// and rotation codecs pass a local buffer.
void ReadFloats(const Json& j, float* out, size_t n, const char* what) {
    if (!j.is_array() || j.size() != n) throw FieldError(std::string("expected ") + what + ", got " + JsonKindName(j));
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) throw FieldError(std::string("expected ") + what + ", element " + std::to_string(i) + " is " + JsonKindName(j[i]));
        out[i] = j[i].get<float>();
    }
}

std::string ObjectPathForJson(const SceneObject& o) { return o.name(); }

// A nullptr result means only JSON null, since an unknown name throws.
SceneObject* ResolveObject(const Json& j, const ValueContext& ctx) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) throw FieldError(std::string("expected an object name, got ") + JsonKindName(j));
    const auto& name = j.get_ref<const std::string&>();
    SceneObject* o = ctx.FindObject(name);
    if (!o) throw FieldError("no object named \"" + name + "\"");
    return o;
}

void RecordInfo::ReadObject(void* owner, const Json& j, const ValueContext& ctx) const {
    if (!j.is_object()) throw FieldError(std::string("expected an object of fields, got ") + JsonKindName(j));
    // Keys absent from the JSON keep their fields' current values, and a throw leaves the keys
    // already visited applied.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = FindField(it.key());
        try {
            if (!f) throw FieldError("no such field");
            f->set(owner, it.value(), ctx);
        } catch (FieldError& e) {
            // The innermost field is prefixed first: a bad `b` inside `a` becomes `b`, then `a.b`.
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
    // Calling an empty std::function would throw.
    for (auto& f : fields)
        if (f.remap) f.remap(owner, map);
}

Json ParseArgument(std::string_view text) {
    if (text.empty()) return nullptr;
    Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    // Unquoted `Plasma` is not JSON and stays text, while `12` parses as an integer.
    if (j.is_discarded()) return std::string(text);
    return j;
}

}  // namespace platform
