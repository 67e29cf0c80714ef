/*
 * Makes the weapon classes, the bullet pool and the weapon records reachable by name for content
 * and the console. Component classes go into the shared registry, while the record type goes into
 * the content passed in. The pool is exposed through a count that takes an argument and a clear
 * operation; CountOf serves the first by turning the argument into a list number.
 */
#include "weapons/WeaponsTypes.h"

#include <string>

#include "data/Content.h"
#include "data/WeaponSO.h"
#include "platform/scene/Describer.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/Registry.h"
#include "weapons/Bullet.h"
#include "weapons/Laser.h"
#include "weapons/MachineGun.h"
#include "weapons/PoolBullet.h"
#include "weapons/Raketa.h"
#include "weapons/Tank.h"
#include "weapons/Turret.h"

namespace game {

namespace {

// "get PoolBullet.count K": entries in list K (a member name or number).
platform::Json CountOf(std::string_view argument) {
    const platform::Json j = platform::ParseArgument(argument);
    // Stays -1 when no member name matches, which the string branch reports with the name that was
    // given.
    int64_t kind = -1;
    if (j.is_number_integer()) {
        kind = j.get<int64_t>();
    } else if (j.is_string()) {
        const auto& names = platform::EnumNames<TypeOfWeapon>::names;
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == j.get<std::string>()) kind = static_cast<int64_t>(i);
        if (kind < 0) throw platform::FieldError("\"" + j.get<std::string>() + "\" is not a TypeOfWeapon member");
    } else {
        throw platform::FieldError("expected a list index (0 to 19) or a TypeOfWeapon member");
    }
    // Checked while still 64 bits wide, before the cast below: 4294967296 cut to 32 bits would
    // become 0 and pass for the first list.
    if (kind < 0 || kind >= PoolBullet::kListCount)
        throw platform::FieldError("list " + std::to_string(kind) + " is out of 0 to 19");
    return platform::Json(PoolBullet::Count(static_cast<int32_t>(kind)));
}

}  // namespace

void RegisterWeaponsTypes(data::Content& content) {
    PoolBullet::PlayerEnterMode();

    auto& registry = platform::Registry::Instance();
    registry.AddComponent<Bullet>("Bullet");
    registry.AddComponent<PoolBullet>("PoolBullet");
    registry.AddComponent<Turret>("Turret");
    registry.AddComponent<MachineGun>("MachineGun");
    registry.AddComponent<Raketa>("Raketa");
    registry.AddComponent<Laser>("Laser");
    registry.AddComponent<Tank>("Tank");

    platform::StaticInfo count;
    count.name = "PoolBullet.count";
    count.getWithArgument = CountOf;
    registry.AddStatic(std::move(count));

    registry.AddOperation({"PoolBullet.Clear", false, [](std::string_view) -> platform::Json {
                               PoolBullet::Clear();
                               return nullptr;
                           }});

    content.recordTypes().Add<WeaponSO>(WeaponSO::kAssetType);
}

}  // namespace game
