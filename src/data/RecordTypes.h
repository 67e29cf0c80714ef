#pragma once
// The record types content files may hold, by the name their files give in "type". The game
// adds its types once at start-up, before Content::Load:
//   content.recordTypes().Add<WeaponRecord>("WeaponRecord");
// A type T is described for reflection (static Describe); when T names itself for AssetRef
// fields (T::kAssetType), the type name must be that same name, or the references could never
// be found.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/scene/Describable.h"
#include "platform/scene/RecordInfo.h"

namespace data {

class RecordTypes {
public:
    struct Type {
        std::string name;
        std::type_index cppType = typeid(void);
        const platform::RecordInfo* info = nullptr;
        std::function<std::shared_ptr<void>()> create;  // a default-valued record
    };

    template <class T>
    void Add(std::string typeName) {
        static_assert(platform::Describable<T>, "a record type describes its fields (static Describe)");
        if constexpr (requires { T::kAssetType; }) {
            if (typeName != std::string_view(T::kAssetType))
                throw std::invalid_argument("record type \"" + typeName + "\" differs from its kAssetType \"" +
                                            std::string(T::kAssetType) + "\"");
        }
        Type t;
        t.name = std::move(typeName);
        t.cppType = typeid(T);
        t.info = &platform::RecordInfoOf<T>();
        t.create = [] { return std::make_shared<T>(); };
        Insert(std::move(t));
    }

    const Type* Find(std::string_view typeName) const;
    const Type* Find(std::type_index cppType) const;

private:
    void Insert(Type t);  // a second Add of a name replaces the first

    std::map<std::string, Type, std::less<>> _types;
};

}  // namespace data
