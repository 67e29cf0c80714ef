/*
 * Keeps one process-wide catalogue of components, statics and operations, filled by registration
 * and searched by name, or by C++ type for components. Lookups return pointers into the stored
 * entries, or null when nothing matches.
 */
#include "platform/scene/Registry.h"

namespace platform {

Registry& Registry::Instance() {
    static Registry r;
    return r;
}

ComponentInfo& Registry::Insert(std::unique_ptr<ComponentInfo> info) {
    // Components cache their description: a registration again keeps the same address.
    auto it = _components.find(info->name);
    // The new description is moved into the existing object, so pointers handed out earlier see
    // the new contents.
    if (it != _components.end()) {
        *it->second = std::move(*info);
        _byType[it->second->type] = it->second.get();
        return *it->second;
    }
    // Taken before the move below empties `info`; the object itself stays put when its owning
    // pointer moves into the map.
    ComponentInfo& ref = *info;
    _byType[info->type] = &ref;
    _components[info->name] = std::move(info);
    return ref;
}

StaticInfo& Registry::AddStatic(StaticInfo info) {
    // The key is copied out first because the move empties `info.name`. Adding a name again
    // overwrites its entry.
    std::string key = info.name;
    return _statics[key] = std::move(info);
}

StaticOperationInfo& Registry::AddOperation(StaticOperationInfo info) {
    std::string key = info.name;
    return _operations[key] = std::move(info);
}

const ComponentInfo* Registry::FindComponent(std::string_view name) const {
    auto it = _components.find(name);
    return it == _components.end() ? nullptr : it->second.get();
}

const ComponentInfo* Registry::FindComponent(std::type_index type) const {
    auto it = _byType.find(type);
    // The type index holds plain pointers; `_components` owns the descriptions.
    return it == _byType.end() ? nullptr : it->second;
}

const StaticInfo* Registry::FindStatic(std::string_view name) const {
    auto it = _statics.find(name);
    return it == _statics.end() ? nullptr : &it->second;
}

const StaticOperationInfo* Registry::FindOperation(std::string_view name) const {
    auto it = _operations.find(name);
    return it == _operations.end() ? nullptr : &it->second;
}

}  // namespace platform
