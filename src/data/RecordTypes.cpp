/*
 * Keeps the record types in a map by name; lookup by C++ type walks that map instead.
 */
#include "data/RecordTypes.h"

namespace data {

void RecordTypes::Insert(Type t) {
    // Copied before the move, which may empty t.name.
    std::string key = t.name;
    _types[key] = std::move(t);
}

const RecordTypes::Type* RecordTypes::Find(std::string_view typeName) const {
    auto it = _types.find(typeName);
    return it == _types.end() ? nullptr : &it->second;
}

const RecordTypes::Type* RecordTypes::Find(std::type_index cppType) const {
    for (auto& [name, t] : _types)
        if (t.cppType == cppType) return &t;
    return nullptr;
}

}  // namespace data
