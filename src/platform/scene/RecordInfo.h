#pragma once
// The description of a class, as its Describe fills it: fields (read and written as JSON,
// redirected in a copied tree when they hold references) and operations (called by buttons
// and the console). The content loader, template copies and the console work through it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Json.h"
#include "platform/scene/NumberRange.h"
#include "platform/scene/RefMap.h"

namespace platform {

class ValueContext;
struct RecordInfo;

struct FieldInfo {
    std::string name;
    std::function<Json(const void* owner)> get;
    std::function<void(void* owner, const Json& value, const ValueContext& ctx)> set;
    std::function<void(void* owner, const RefMap& map)> remap;  // empty if it holds no reference
    const RecordInfo* record = nullptr;                         // a nested record, for dotted names
    std::function<void*(void* owner)> address;                  // that nested record in its owner
    NumberRange range;  // what every number of the value must lie in; checked by `set`
};

struct OperationInfo {
    std::string name;
    bool takesArgument = false;
    // The argument as typed on the console or bound to a button ("" when none); the result is
    // null for operations that return nothing.
    std::function<Json(void* owner, std::string_view argument)> call;
};

struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    const FieldInfo* FindField(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const OperationInfo* FindOperation(std::string_view n) const {
        for (auto& o : operations)
            if (o.name == n) return &o;
        return nullptr;
    }
    // Reads every field of the record from a JSON object; unknown keys are refused.
    void ReadObject(void* owner, const Json& j, const ValueContext& ctx) const;
    Json WriteObject(const void* owner) const;
    void Remap(void* owner, const RefMap& map) const;
};

// The description of T, filled by T::Describe on first use. Defined in Describer.h: a file
// that asks for a description includes it, as every file registering a class already does.
template <class T>
const RecordInfo& RecordInfoOf();

}  // namespace platform
