#pragma once
// Where a dotted console name leads: the longest registered static that starts it
// ("time.scale", "GameManager.Level"), else Class.member on the component that carries it;
// further dots follow nested records ("Hero.voidWeaponSO.damage").

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {
struct StaticInfo;
struct RecordInfo;
struct FieldInfo;
struct OperationInfo;
}  // namespace platform

namespace app {

class ObjectFinder;

class NameResolver {
public:
    // A registered static itself, or a member of a record (a component or a nested record)
    // at a known address.
    struct Place {
        const platform::StaticInfo* staticValue = nullptr;
        const platform::RecordInfo* record = nullptr;
        const platform::RecordInfo* fallback = nullptr;  // the named class, when the concrete one lacks a member
        void* owner = nullptr;
        std::string_view member;

        const platform::FieldInfo* Field() const;
        const platform::OperationInfo* Operation() const;
    };

    // An aimed name (`target` set) skips the statics and uses the component on that object.
    // Throws CommandError naming the part of `name` that leads nowhere.
    static Place Resolve(std::string_view name, std::optional<uint32_t> target, const ObjectFinder& objects);
};

}  // namespace app
