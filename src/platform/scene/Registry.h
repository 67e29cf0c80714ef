#pragma once
// The process-wide list of what content and the console can name: component classes (with
// their fields and operations), statics ("GameManager.Level") and free operations. The game
// fills it once at start-up (each layer has a Register function the app calls); nothing is
// registered from static initialisers, so a static library never loses a registration.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/Describer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueContext.h"

namespace platform {

struct ComponentInfo : RecordInfo {
    std::type_index type = typeid(void);
    std::function<Component&(SceneObject&)> add;  // adds one to a (detached) object
    bool (*is)(Component&) = nullptr;             // carries this class (or a subclass of it)
};

// A named value outside any object: a static of a game class or a clock of the runtime.
struct StaticInfo {
    std::string name;
    std::function<Json()> get;
    std::function<void(const Json&)> set;  // empty for a read-only value
    const RecordInfo* record = nullptr;    // a static record, for dotted names
    std::function<void*()> address;
    // A read that takes an argument ("PoolBullet.count 2").
    std::function<Json(std::string_view argument)> getWithArgument;
};

struct StaticOperationInfo {
    std::string name;
    bool takesArgument = false;
    std::function<Json(std::string_view argument)> call;
};

class Registry {
public:
    static Registry& Instance();

    template <class T>
    ComponentInfo& AddComponent(std::string name) {
        auto info = std::make_unique<ComponentInfo>();
        info->name = name;
        info->type = typeid(T);
        info->add = [](SceneObject& o) -> Component& { return o.AddComponent<T>(); };
        info->is = [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; };
        if constexpr (Describable<T>) {
            Describer<T> d(*info);
            T::Describe(d);
        }
        return Insert(std::move(info));
    }

    // A static variable of a game class, read and written as JSON.
    template <class V>
    StaticInfo& AddStatic(std::string name, V* variable) {
        StaticInfo s;
        s.name = std::move(name);
        s.get = [variable] { return Codec<V>::Write(*variable); };
        s.set = [variable](const Json& j) {
            struct NoNames final : ValueContext {
                SceneObject* FindObject(std::string_view) const override { return nullptr; }
            } none;
            Codec<V>::Read(j, *variable, none);
        };
        if constexpr (Describable<V> && !std::is_base_of_v<Component, V>) {
            s.record = &RecordInfoOf<V>();
            s.address = [variable]() -> void* { return variable; };
        }
        return AddStatic(std::move(s));
    }
    StaticInfo& AddStatic(StaticInfo info);
    StaticOperationInfo& AddOperation(StaticOperationInfo info);

    const ComponentInfo* FindComponent(std::string_view name) const;
    const ComponentInfo* FindComponent(std::type_index type) const;
    const StaticInfo* FindStatic(std::string_view name) const;
    const StaticOperationInfo* FindOperation(std::string_view name) const;
    const std::map<std::string, std::unique_ptr<ComponentInfo>, std::less<>>& components() const { return _components; }

    // Registration is idempotent per name: a second registration replaces the first, so a
    // test may register again without duplicating entries.
private:
    ComponentInfo& Insert(std::unique_ptr<ComponentInfo> info);

    std::map<std::string, std::unique_ptr<ComponentInfo>, std::less<>> _components;
    std::unordered_map<std::type_index, ComponentInfo*> _byType;
    std::map<std::string, StaticInfo, std::less<>> _statics;
    std::map<std::string, StaticOperationInfo, std::less<>> _operations;
};

}  // namespace platform
