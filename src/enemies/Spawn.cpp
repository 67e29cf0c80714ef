/*
 * Places a level's regular wave, boss wave and pickups as routines that spread the work over
 * frames. Each routine takes the record for GameManager::Level once, holds it through a shared
 * pointer, and deals out its counts in rounds, one copy per type and round, through Place and
 * RandomPoint. The wave routines also set the static amountEnemies, which they read again on each
 * step because it can grow while they run. The regular wave and the pickups run on another object
 * and guard themselves with a Ref to the spawner, while Boss and FlamethrowerNum start their
 * routines on the spawner itself.
 */
#include "enemies/Spawn.h"

#include <array>

#include "core/CheckedMath.h"
#include "core/GameManager.h"
#include "enemies/Enemy.h"
#include "platform/io/Log.h"
#include "platform/io/Random.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ListCodecs.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"

namespace game {

// Statics outlive the spawner, so a value stays until it is written again: each wave routine
// overwrites amountEnemies, and InstantiateBoss sets boss without clearing it.
int32_t Spawn::amountEnemies = 0;
bool Spawn::boss = false;
platform::Ref<Spawn> Spawn::Singleton;

namespace {
constexpr int kFlamethrowerPosition = 1;      // position of the flamethrower in the pickup counts
constexpr int kFlamethrowerCountdown = 17;    // seconds until a taken flamethrower is written off
}  // namespace

void Spawn::Awake() { Singleton = this; }

int32_t Spawn::LiveEnemies() const {
    // Counted afresh at each ask (once per offspring, not per frame): a tally kept by the
    // enemies' hooks could drift from the scene with objects destroyed or copied unseen.
    int32_t n = 0;
    // Objects already marked for destruction can still be in the list, so they are left out of the
    // count.
    for (const platform::SceneObject* o : world().objects())
        if (!o->destroyPending() && o->GetComponent<Enemy>()) ++n;
    return n;
}

// The comparison is strict: with a limit of 64, 63 live enemies leave room and 64 do not. A limit
// of 0 or less is never met, since the count cannot be negative.
bool Spawn::HasRoomForOffspring() const { return LiveEnemies() < maxLiveEnemies; }

std::shared_ptr<const SpawnSO> Spawn::CurrentRecord(const char* routine) const {
    const int level = GameManager::Level;
    // The range test comes first, so the list is indexed only with a valid level; an entry that
    // refers to no record is treated like a missing one.
    if (level < 0 || static_cast<size_t>(level) >= _enemySpawnSO.size() || !_enemySpawnSO[level]) {
        platform::log::Error("Spawn.{}: level {} has no wave record (the list holds {})", routine, level,
                             _enemySpawnSO.size());
        return nullptr;
    }
    // Hands out shared ownership, so a routine can keep references into the record across its
    // waits.
    return _enemySpawnSO[level].value;
}

platform::Vec3 Spawn::RandomPoint() {
    // Both coordinates are drawn from the world's generator, x before z; swapping them would
    // change the layout a given random sequence produces. With maxDistanceX 10, x lies between -10
    // and 10, and the height is 0.
    platform::Random& random = world().random();
    const float x = random.Range(-maxDistanceX, maxDistanceX);
    const float z = random.Range(-maxDistanceZ, maxDistanceZ);
    return {x, 0, z};
}

platform::SceneObject* Spawn::Place(const std::vector<platform::TemplateRef>& list, size_t i, const char* what) {
    // The point is drawn before the template is checked, so a missing template uses up the same
    // random numbers as a present one.
    const platform::Vec3 point = RandomPoint();
    const platform::SceneObject* tree = i < list.size() ? list[i].get() : nullptr;
    if (!tree) {
        platform::log::Error("Spawn: no {} template at position {}", what, i);
        return nullptr;
    }
    return &world().Instantiate(*tree, point, platform::Quat::Identity());
}

platform::SceneObject* Spawn::Place(const platform::TemplateRef& t, const char* what) {
    const platform::Vec3 point = RandomPoint();
    if (!t.get()) {
        platform::log::Error("Spawn: the {} template is gone", what);
        return nullptr;
    }
    return &world().Instantiate(*t.get(), point, platform::Quat::Identity());
}

// A routine of the round flow's object, so it checks after every wait that the spawner is
// still there.
platform::Routine Spawn::InstantiateEnemy() {
    // A Ref turns null when the spawner is destroyed, which a plain this pointer in a waiting
    // routine would not show.
    platform::Ref<Spawn> self = this;
    const std::shared_ptr<const SpawnSO> record = CurrentRecord("InstantiateEnemy");
    if (!record) co_return;
    const SpawnSO::Enemies& enemies = record->amount().enemies;
    std::array<int32_t, 7> tally{};
    amountEnemies = enemies.Amount();
    const float interval = enemies.interval;
    int32_t placed = 0;

    co_await platform::NextFrame();
    // With counts 2, 0, 1 the first round places types 0 and 2, the second places type 0 again.
    // Each copy takes a frame of its own, and the interval passes between rounds, not between
    // copies.
    while (self && placed < amountEnemies) {
        for (size_t i = 0; i < tally.size(); ++i) {
            if (placed < amountEnemies && tally[i] < enemies.Type()[i]) {
                Place(_enemies, i, "enemy");
                ++tally[i];
                ++placed;
                co_await platform::NextFrame();
                // Has to come straight after the wait: the next step of the loop reads members of
                // the spawner.
                if (!self) co_return;
            }
        }
        co_await platform::WaitSeconds(interval);
    }
}

platform::Routine Spawn::InstantiateBoss() {
    const std::shared_ptr<const SpawnSO> record = CurrentRecord("InstantiateBoss");
    if (!record) co_return;
    const SpawnSO::Enemies& enemies = record->amount().enemies;
    std::array<int32_t, 4> tally{};
    amountEnemies = enemies.AmountBoss();
    // Set together with the new total, before the first boss is placed, so readers of
    // amountEnemies can tell which wave it belongs to.
    boss = true;
    int32_t placed = 0;

    while (placed < amountEnemies) {
        // Remembered so that the end of the round can tell whether anyone was placed; this loop
        // has no interval, and a round without a placement would contain no wait at all.
        const int32_t placedBefore = placed;
        for (size_t i = 0; i < tally.size(); ++i) {
            if (placed < amountEnemies && tally[i] < enemies.TypeOfBoss()[i]) {
                Place(_enemiesBoss, i, "boss");
                ++tally[i];
                ++placed;
                co_await platform::NextFrame();
            }
        }
        // Enemies added by a Pregnant boss can lift amountEnemies past every boss count; a
        // pass that places nobody would then repeat within the frame for ever.
        if (placed == placedBefore) co_return;
    }
}

void Spawn::Boss() { StartRoutine(InstantiateBoss()); }

platform::Routine Spawn::InstantiateBoost() {
    platform::Ref<Spawn> self = this;
    // The last level's flamethrowers go before the record is looked up, so they are cleared even
    // when the new level has none. Those already taken give null here and are skipped.
    for (auto& leftover : flamethrowerList)
        if (platform::SceneObject* o = leftover.get()) o->Destroy();
    flamethrowerList = {};

    const std::shared_ptr<const SpawnSO> record = CurrentRecord("InstantiateBoost");
    if (!record) co_return;
    const SpawnSO::Boost& boosts = record->amount().boost;
    const platform::TemplateRef& weapon = record->amount().weapon.weapon;
    std::array<int32_t, 4> tally{};
    const float interval = boosts.interval;
    int32_t placed = 0;
    bool weaponPlaced = false;

    co_await platform::NextFrame();
    while (self && placed < boosts.Amount()) {
        for (size_t i = 0; i < tally.size(); ++i) {
            if (placed < boosts.Amount() && tally[i] < boosts.Type()[i]) {
                ++tally[i];
                ++placed;
                platform::SceneObject* copy = Place(_boosts, i, "pickup");
                // Only copies that were really made are remembered, for the next call to remove.
                if (copy && i == kFlamethrowerPosition) flamethrowerList.push_back(copy);
                co_await platform::NextFrame();
                if (!self) co_return;
            }
        }
        // The weapon follows the first round of pickups and is placed once, however many rounds
        // come after. A record without a weapon skips this step.
        if (weapon && !weaponPlaced) {
            Place(weapon, "weapon pickup");
            weaponPlaced = true;
            co_await platform::NextFrame();
            if (!self) co_return;
        }
        co_await platform::WaitSeconds(interval);
    }
}

void Spawn::FlamethrowerNum() { StartRoutine(IEFlamethrowerNum()); }

// Each pickup runs a countdown of its own: two taken 5 seconds apart lower flamethrowerNum by one
// each, also 5 seconds apart.
platform::Routine Spawn::IEFlamethrowerNum() {
    int countdown = kFlamethrowerCountdown;
    while (countdown > 0) {
        co_await platform::WaitSeconds(1);
        --countdown;
    }
    flamethrowerNum = CheckedMath::Add(flamethrowerNum, -1);
}

void Spawn::Describe(platform::Describer<Spawn>& d) {
    // A rule such as NotNegative belongs to the field named just before it. The distances need it
    // because RandomPoint uses them as both -max and max; maxLiveEnemies has none, since 0 and
    // below mean no offspring.
    d.Field("_enemySpawnSO", &Spawn::_enemySpawnSO)
        .Field("_enemies", &Spawn::_enemies)
        .Field("_enemiesBoss", &Spawn::_enemiesBoss)
        .Field("_boosts", &Spawn::_boosts)
        .Field("maxDistanceX", &Spawn::maxDistanceX).NotNegative()
        .Field("maxDistanceZ", &Spawn::maxDistanceZ).NotNegative()
        .Field("flamethrowerNum", &Spawn::flamethrowerNum).NotNegative()
        .Field("flamethrowerList", &Spawn::flamethrowerList)
        .Field("maxLiveEnemies", &Spawn::maxLiveEnemies)
        .Operation("Boss", &Spawn::Boss)
        .Operation("FlamethrowerNum", &Spawn::FlamethrowerNum);
}

}  // namespace game
