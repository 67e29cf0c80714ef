/*
 * Sums the counts of a wave record, judges whether the record can be played, and ties its fields
 * to their JSON keys. Setting "_amount" runs Problem over the whole nested value and throws before
 * anything is stored; on success it raises _amountGiven, which the "name" setter then demands.
 * Regular and boss counts are summed apart, because each of the two waves must hold somebody.
 */
#include "data/SpawnSO.h"

#include <functional>
#include <type_traits>

#include "platform/scene/Describer.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/ValueCodecs.h"

namespace game {

// The record is checked as a whole when its name is read, which relies on the loader reading
// fields in key order ("_amount" sorts before "name"), as the JSON object type keeps them.
static_assert(std::is_same_v<platform::Json::object_comparator_t, std::less<>> ||
                  std::is_same_v<platform::Json::object_comparator_t, std::less<std::string>>,
              "wave record checks need the JSON objects' keys in sorted order");

// Amount sums this array, so a regular count left out here would also be missing from the
// empty-wave check in Problem.
std::array<int32_t, 7> SpawnSO::Enemies::Type() const {
    return {academic, operating, goon, pregnant, miner, academicImmortal, viper};
}

int32_t SpawnSO::Enemies::Amount() const {
    int32_t sum = 0;
    for (int32_t n : Type()) sum += n;
    return sum;
}

std::array<int32_t, 4> SpawnSO::Enemies::TypeOfBoss() const { return {academicB, operatingB, goonB, pregnantB}; }

int32_t SpawnSO::Enemies::AmountBoss() const {
    int32_t sum = 0;
    for (int32_t n : TypeOfBoss()) sum += n;
    return sum;
}

std::array<int32_t, 4> SpawnSO::Boost::Type() const { return {damageW, flamethrower, heal, shield}; }

int32_t SpawnSO::Boost::Amount() const {
    int32_t sum = 0;
    for (int32_t n : Type()) sum += n;
    return sum;
}

// Returns the first problem found. The range check has to come before the sums: with each count
// between 0 and 10000, the regular sum is at most 70000 and the boss sum 40000, so neither
// overflows. It also makes a sum of 0 mean that every count is 0; otherwise goon 1 and miner -1
// would cancel out and look like an empty wave.
std::string SpawnSO::Problem(const Amount& a) {
    const Enemies& e = a.enemies;
    const std::pair<const char*, int32_t> counts[] = {
        {"enemies.academic", e.academic},     {"enemies.operating", e.operating},
        {"enemies.goon", e.goon},             {"enemies.pregnant", e.pregnant},
        {"enemies.miner", e.miner},           {"enemies.academicImmortal", e.academicImmortal},
        {"enemies.viper", e.viper},           {"enemies.academicB", e.academicB},
        {"enemies.operatingB", e.operatingB}, {"enemies.goonB", e.goonB},
        {"enemies.pregnantB", e.pregnantB},   {"boost.damageW", a.boost.damageW},
        {"boost.flamethrower", a.boost.flamethrower}, {"boost.heal", a.boost.heal},
        {"boost.shield", a.boost.shield},
    };
    for (const auto& [field, n] : counts) {
        if (n < 0) return std::string(field) + " is " + std::to_string(n) + ": counts cannot be negative";
        if (n > kMaxCount)
            return std::string(field) + " is " + std::to_string(n) + ": counts are at most " + std::to_string(kMaxCount);
    }
    // Academic 3 and goon 1 sum to 4 and pass; a record with nothing but academicB 1 sums to 0
    // here and is refused.
    if (e.Amount() == 0)
        return "the regular wave has no enemies (all seven regular counts are 0), so the level could never reach "
               "its boss wave";
    if (e.AmountBoss() == 0)
        return "the boss wave has no enemies (academicB, operatingB, goonB and pregnantB are all 0), so the level "
               "could never be won";
    // The boost counts were only checked for range, so a level without pickups is accepted.
    return "";
}

// Problem spells these same keys by hand behind an "enemies." prefix, so a renamed field has to
// change in both places.
void SpawnSO::Enemies::Describe(platform::Describer<Enemies>& d) {
    d.Field("academic", &Enemies::academic)
        .Field("operating", &Enemies::operating)
        .Field("goon", &Enemies::goon)
        .Field("pregnant", &Enemies::pregnant)
        .Field("miner", &Enemies::miner)
        .Field("academicImmortal", &Enemies::academicImmortal)
        .Field("viper", &Enemies::viper)
        .Field("academicB", &Enemies::academicB)
        .Field("operatingB", &Enemies::operatingB)
        .Field("goonB", &Enemies::goonB)
        .Field("pregnantB", &Enemies::pregnantB)
        .Field("interval", &Enemies::interval).Positive();
}

void SpawnSO::Boost::Describe(platform::Describer<Boost>& d) {
    d.Field("damageW", &Boost::damageW)
        .Field("flamethrower", &Boost::flamethrower)
        .Field("heal", &Boost::heal)
        .Field("shield", &Boost::shield)
        .Field("interval", &Boost::interval).Positive();
}

void SpawnSO::Weapon::Describe(platform::Describer<Weapon>& d) { d.Field("weapon", &Weapon::weapon); }

void SpawnSO::Amount::Describe(platform::Describer<Amount>& d) {
    d.Field("enemies", &Amount::enemies).Field("boost", &Amount::boost).Field("weapon", &Amount::weapon);
}

void SpawnSO::Describe(platform::Describer<SpawnSO>& d) {
    d.Property<Amount>(
        "_amount", [](const SpawnSO& s) { return s._amount; },
        [](SpawnSO& s, Amount a) {
            // Throwing before the assignment leaves the stored _amount and its flag as they were.
            if (std::string problem = Problem(a); !problem.empty()) throw platform::FieldError(problem);
            s._amount = std::move(a);
            s._amountGiven = true;
        });
    d.Property<std::string>(
        "name", [](const SpawnSO& s) { return s.name; },
        [](SpawnSO& s, std::string n) {
            // Problem is called only from the "_amount" setter, so without this test a record
            // lacking that key would get through with every count at its default of 0.
            if (!s._amountGiven)
                throw platform::FieldError("wave record has no \"_amount\": both of its waves would be empty, so the "
                                           "level could never end");
            s.name = std::move(n);
        });
}

}  // namespace game
