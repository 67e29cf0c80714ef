/*
 * Registers the hero's components by name and adds three console operations that act on the live
 * scene. Each operation parses its text as JSON, checks shape and ranges, looks up its target
 * through a Singleton and only then calls it. A failed check throws FieldError before the hero or
 * the rig is touched. The operations capture nothing, so registering them needs no scene.
 */
#include "hero/HeroTypes.h"

#include <cmath>
#include <limits>
#include <string>

#include "data/Content.h"
#include "hero/Boost.h"
#include "hero/CameraMove.h"
#include "hero/Detection.h"
#include "hero/FloatingJoystick.h"
#include "hero/Hero.h"
#include "hero/HeroBoost.h"
#include "hero/HeroTurret.h"
#include "hero/HeroTypeOfWeapon.h"
#include "hero/LookAt.h"
#include "hero/PickupFloat.h"
#include "hero/SwapWeapon.h"
#include "platform/scene/Describer.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/Registry.h"

namespace game {

namespace {

// The camera rig's two-argument operations take their arguments as one list on the console:
// `call CameraMove.TurretActive [true, 1]`, `call CameraMove.ExplosionShake [0.2, 10, 10]`.
platform::Json ArgumentList(std::string_view text, size_t count, const char* shape) {
    // The type is tested as well as the size because a JSON object with two keys also has size 2.
    // Once this returns, the caller may index up to count - 1, but still has to check each
    // element's type.
    platform::Json j = platform::ParseArgument(text);
    if (!j.is_array() || j.size() != count) throw platform::FieldError(std::string("expected ") + shape);
    return j;
}

// A whole number that an int holds; unsigned JSON numbers are compared unconverted.
bool IsInt32(const platform::Json& v) {
    // Read as int64_t, 18446744073709551615 would become -1 and pass the range test below, so
    // unsigned values are settled here.
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
    return v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int>::min() &&
           v.get<int64_t>() <= std::numeric_limits<int>::max();
}

CameraMove& Rig() {
    // Looked up on every call, since the rig belongs to the scene. The reference is meant for
    // immediate use and should not be kept. Callers check their arguments first, so a malformed
    // argument is reported even when there is no rig.
    CameraMove* rig = CameraMove::Singleton.get();
    if (!rig) throw platform::FieldError("no camera rig in the scene");
    return *rig;
}

}  // namespace

void RegisterHeroTypes(data::Content& /*content*/) {
    platform::Registry& r = platform::Registry::Instance();
    r.AddComponent<Hero>("Hero");
    r.AddComponent<FloatingJoystick>("FloatingJoystick");
    r.AddComponent<CameraMove>("CameraMove");
    r.AddComponent<LookAt>("LookAt");
    r.AddComponent<HeroTypeOfWeapon>("HeroTypeOfWeapon");
    r.AddComponent<HeroTurret>("HeroTurret");
    r.AddComponent<SwapWeapon>("SwapWeapon");
    r.AddComponent<Detection>("Detection");
    r.AddComponent<HeroBoost>("HeroBoost");
    r.AddComponent<Boost>("Boost");
    r.AddComponent<PickupFloat>("PickupFloat");

    // `call HeroTypeOfWeapon.InitWeapon 2`: equips the hero's weapon record of that number.
    r.AddOperation({"HeroTypeOfWeapon.InitWeapon", true, [](std::string_view argument) -> platform::Json {
        const platform::Json j = platform::ParseArgument(argument);
        // A fraction such as 2.0 is refused too: the number must be written as an integer.
        if (!j.is_number_integer()) throw platform::FieldError("expected a weapon record number");
        HeroTypeOfWeapon* arms = HeroTypeOfWeapon::Singleton.get();
        Hero* hero = Hero::Singleton.get();
        if (!arms || !hero) throw platform::FieldError("no armed hero in the scene");
        const auto n = j.get<int64_t>();
        // The bounds come before the index, and the null test before the dereference below. With
        // three records 0 to 2 can pass and 3 is refused. An integer too large for int64_t turns
        // negative in the conversion and fails the first test.
        if (n < 0 || n >= static_cast<int64_t>(hero->weaponSO.size()) || !hero->weaponSO[static_cast<size_t>(n)])
            throw platform::FieldError("the hero has " + std::to_string(hero->weaponSO.size()) +
                                       " weapon records; no record " + std::to_string(n));
        // Goes straight to InitWeapon, so unlike SwapWeapon it does not pause the scan and it
        // re-equips a kind the hero already holds.
        arms->InitWeapon(*hero->weaponSO[static_cast<size_t>(n)].get());
        return nullptr;
    }});

    r.AddOperation({"CameraMove.TurretActive", true, [](std::string_view argument) -> platform::Json {
        const platform::Json j = ArgumentList(argument, 2, "[on, numberCamera]");
        if (!j[0].is_boolean() || !IsInt32(j[1]))
            throw platform::FieldError("expected [on, numberCamera]: a boolean and a whole number within 32 bits");
        Rig().TurretActive(j[0].get<bool>(), j[1].get<int>());
        return nullptr;
    }});
    r.AddOperation({"CameraMove.ExplosionShake", true, [](std::string_view argument) -> platform::Json {
        const platform::Json j = ArgumentList(argument, 3, "[duration, strenght, vibrato]");
        // Checked in double and int64 before converting: a number beyond float or int range is
        // refused, not wrapped or made infinite.
        auto finite = [](const platform::Json& v) {
            // 1e39 fits a double but would be infinite as a float, so it is refused here. The
            // bound is symmetric, so -1e39 fails as well.
            return v.is_number() && std::fabs(v.get<double>()) <= std::numeric_limits<float>::max();
        };
        if (!finite(j[0]) || !finite(j[1]) || !IsInt32(j[2]))
            throw platform::FieldError(
                "expected [duration, strenght, vibrato]: two finite numbers and a whole number within 32 bits");
        Rig().ExplosionShake(j[0].get<float>(), j[1].get<float>(), j[2].get<int>());
        return nullptr;
    }});
}

}  // namespace game
