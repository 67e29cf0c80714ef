#include "weapons/ExplosionTypes.h"

#include <cmath>
#include <sstream>
#include <string>

#include "data/Content.h"
#include "platform/scene/Describer.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/Registry.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"
#include "weapons/Bomb.h"
#include "weapons/Explosion.h"
#include "weapons/ExplosionDetection.h"

namespace game {

namespace {

constexpr const char* kShape = "expected KIND X Z ISENEMY (or [KIND, X, Z, ISENEMY])";

// A kind by member name or by number; a number that is no member is passed on, and makes no
// explosion, as an unknown kind does in the game.
TypeOfExplosion ReadKind(const platform::Json& j) {
    if (j.is_number_integer()) return static_cast<TypeOfExplosion>(j.get<int32_t>());
    if (j.is_string()) {
        const auto& names = platform::EnumNames<TypeOfExplosion>::names;
        const std::string s = j.get<std::string>();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == s) return static_cast<TypeOfExplosion>(i);
        throw platform::FieldError("\"" + s + "\" is not a TypeOfExplosion member (Nothing, Fire, Ice)");
    }
    throw platform::FieldError(std::string(kShape) + ": KIND is a member name or a whole number");
}

// A coordinate inside the world's bounds on that axis; checked in double, before any conversion
// to float, so a number beyond the float range is refused rather than converted.
float ReadCoordinate(const platform::Json& j, const char* name, float lo, float hi) {
    const double v = j.is_number() ? j.get<double>() : std::nan("");
    if (!(v >= lo && v <= hi)) {
        std::ostringstream range;
        range << kShape << ": " << name << " is a number from " << lo << " to " << hi << " (the world's bounds)";
        throw platform::FieldError(range.str());
    }
    return static_cast<float>(v);
}

bool ReadFlag(const platform::Json& j) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) return j.get<int64_t>() == 1;
    throw platform::FieldError(std::string(kShape) + ": ISENEMY is true or false");
}

// "Fire 2 3 false" or a JSON list; each word is read as a console argument is.
platform::Json ArgumentList(std::string_view text) {
    platform::Json j = platform::ParseArgument(text);
    if (j.is_array()) return j;
    j = platform::Json::array();
    std::istringstream words{std::string(text)};
    for (std::string word; words >> word;) j.push_back(platform::ParseArgument(word));
    return j;
}

platform::Json CallActiveExplosion(std::string_view argument) {
    const platform::Json args = ArgumentList(argument);
    if (args.size() != 4) throw platform::FieldError(kShape);
    const TypeOfExplosion kind = ReadKind(args[0]);
    const platform::Bounds bounds =
        platform::World::HasCurrent() ? platform::World::Current().bounds() : platform::World::kDefaultBounds;
    const float x = ReadCoordinate(args[1], "X", bounds.min.x, bounds.max.x);
    const float z = ReadCoordinate(args[2], "Z", bounds.min.z, bounds.max.z);
    const bool isEnemy = ReadFlag(args[3]);
    Explosion* manager = Explosion::Singleton.get();
    if (!manager) throw platform::FieldError("no explosion manager in the scene");
    manager->ActiveExplosion(kind, {x, 0, z}, isEnemy);
    return nullptr;
}

}  // namespace

void RegisterExplosionTypes(data::Content& /*content*/) {
    platform::Registry& r = platform::Registry::Instance();
    r.AddComponent<Explosion>("Explosion");
    r.AddComponent<ExplosionDetection>("ExplosionDetection");
    r.AddComponent<Bomb>("Bomb");
    r.AddStatic("Explosion.Bomb", &Explosion::Bomb);
    platform::StaticInfo singleton;
    singleton.name = "Explosion.Singleton";
    singleton.get = [] { return platform::Codec<platform::Ref<Explosion>>::Write(Explosion::Singleton); };
    r.AddStatic(std::move(singleton));
    r.AddOperation({"Explosion.ActiveExplosion", true, CallActiveExplosion});
}

}  // namespace game
