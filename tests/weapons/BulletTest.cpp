/*
 * Each test builds a small pool world, fills a weapon's list with bullets for a record, fires one
 * or more at a target and advances simulated time before checking where they ended. A hit or a
 * landing shows up in four places: the bullet's active flag, its place in the pool list, the
 * health or props it touched, and the names of the explosions played. The run times are chosen
 * from speed and distance, so a bullet that is inactive early must have been stopped by something.
 * The list has to be filled before a shot is fired.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hero/Detection.h"
#include "weapons/Bullet.h"
#include "weapons/ExplosionDetection.h"
#include "weapons/PoolBullet.h"
#include "weapons/PoolWorld.h"

using game::Bullet;
using game::PoolBullet;
using pooltest::PoolWorld;
using pooltest::TypeOfExplosion;
using pooltest::TypeOfWeapon;
using pooltest::Vec3;

namespace {

// Fires the head of the record's list from the first spawn point; returns that bullet.
Bullet* Fire(PoolWorld& w, const game::WeaponSO& record, Vec3 target) {
    // The head is read before the shot because firing takes that bullet off the list, and
    // afterwards the front would be the next one. The list must not be empty here, as front() on
    // an empty list is undefined.
    Bullet* head = PoolWorld::List(record.typeOfWeapon).front().get();
    PoolBullet::BulletDeq(record, w.points[0], target);
    return head;
}

}  // namespace

TEST(Bullet, FliesStraightAtTwiceItsSpeedToHeightTwoAndEndsThereInItsOwnExplosion) {
    struct Case {
        TypeOfExplosion kind;
        const char* group;
    };
    for (Case c : {Case{TypeOfExplosion::Nothing, "Nothing"}, Case{TypeOfExplosion::Fire, "Fire"},
                   Case{TypeOfExplosion::Ice, "Ice"}}) {
        PoolWorld w;
        const game::WeaponSO record = w.Record(TypeOfWeapon::Pistol, 2.5f, 5, 3, true, c.kind);
        PoolBullet::BulletInstan(record, w.points);
        const Vec3 start = w.points[0]->position();  // (-0.5, 1, 0)
        const Vec3 aim{-0.5f, 2, 9};                 // the target stands at height 7
        Bullet* b = Fire(w, record, {-0.5f, 7, 9});

        w.Run(1.0f);  // 6 units of the 9.05 to go
        EXPECT_NEAR(platform::Distance(b->transform().position(), start), 6.0f, 0.05f) << c.group;
        EXPECT_GT(b->transform().forward().z, 0.99f) << "faces its point";
        EXPECT_TRUE(w.Exploded().empty()) << c.group;

        w.Run(0.6f);
        EXPECT_FALSE(b->object().activeSelf()) << c.group;
        // Landing hangs the bullet back under its spawn point, yet its world position stays at the
        // landing point, which the next check relies on.
        EXPECT_EQ(b->transform().parent(), w.points[0].get()) << c.group;
        EXPECT_NEAR(platform::Distance(b->transform().position(), aim), 0.0f, 1e-4f) << c.group;
        EXPECT_EQ(PoolBullet::Count(0), 3u) << "back at the tail of its list";
        EXPECT_EQ(PoolWorld::List(TypeOfWeapon::Pistol)[2].get(), b);
        // Comparing the whole list also proves that one landing plays exactly one explosion.
        EXPECT_EQ(w.Exploded(), std::vector<std::string>{c.group});
    }
}

// The first round leaves the bullets facing along z. The second goes towards (-6, 2, 0), a
// direction of (-5.5, 1, 0) whose normalised x is about -0.98, so a bullet that kept its old
// facing would fail.
TEST(Bullet, ABulletFiredAgainFacesItsNewPoint) {
    PoolWorld w;
    const game::WeaponSO record = w.Record(TypeOfWeapon::Pistol, 2.5f, 5, 3, true);
    PoolBullet::BulletInstan(record, w.points);
    std::vector<Bullet*> fired;
    // Three shots empty the list of three, so the second round has to reuse these same bullets
    // once they are back.
    for (int i = 0; i < 3; ++i) fired.push_back(Fire(w, record, {-0.5f, 0, 4}));
    w.Run(1.0f);  // all three land and go back to the list
    for (Bullet* b : fired) ASSERT_FALSE(b->object().activeSelf());
    for (int i = 0; i < 3; ++i) Fire(w, record, {-6, 0, 0});
    w.Run(0.1f);
    for (Bullet* b : fired) {
        EXPECT_TRUE(b->object().activeSelf());
        EXPECT_LT(b->transform().forward().x, -0.9f) << "turned to its new point";
    }
}

// At speed 5 the bullet flies 10 units in the second that is run, while its whole path is about
// 10.05. A miss would therefore leave it still active, so being inactive proves that the enemy
// stopped it. The enemy's speed of 0 keeps it in the path.
TEST(Bullet, APlayerBulletHurtsTheEnemyItHitsAndStopsThere) {
    PoolWorld w;
    const game::WeaponSO record = w.Record(TypeOfWeapon::Pistol, 2.5f, 7, 5);
    PoolBullet::BulletInstan(record, w.points);
    game::Enemy& enemy = w.AddEnemy("Enemy_Academic", {-0.5f, 0, 5}, {.speedMove = 0});
    const float health = w.Authored("Enemy_Academic")._floatingValue.health;
    w.Step();
    Bullet* b = Fire(w, record, {-0.5f, 0, 10});
    w.Run(1.0f);
    EXPECT_FLOAT_EQ(enemy._floatingValue.health, health - 7);
    EXPECT_FALSE(b->object().activeSelf());
    EXPECT_LT(b->transform().position().z, 5.0f);
    EXPECT_EQ(w.Exploded(), std::vector<std::string>{"Nothing"});
}

// In 0.9 s the bullet covers 9 of its 9.05 units, so it is beyond the enemy at 3 and the prop at 6
// but has not landed. A longer run would end the flight and break the active check.
TEST(Bullet, AnEnemyBulletFliesThroughEnemiesAndExplosivePropsLeavingThemAlone) {
    PoolWorld w;
    const game::WeaponSO record = w.Record(TypeOfWeapon::OperatingBullet, 2.5f, 7, 5, false);
    PoolBullet::BulletInstan(record, w.points);
    game::Enemy& enemy = w.AddEnemy("Enemy_Academic", {-0.5f, 0, 3}, {.speedMove = 0});
    const float health = w.Authored("Enemy_Academic")._floatingValue.health;
    pooltest::SceneObject& prop = w.world.CreateObject("Barrel");
    // The bullet rises from 1 to 2 over 9 units and is at about 1.67 here, inside the sphere of
    // radius 0.5 round height 2. It really does cross the prop.
    prop.transform().SetPosition({-0.5f, 2, 6});
    prop.AddComponent<platform::Collider>().SetRadius(0.5f);
    prop.AddComponent<game::ExplosionDetection>().typeOfExplosion = TypeOfExplosion::Fire;
    w.Step();
    Bullet* b = Fire(w, record, {-0.5f, 0, 9});
    w.Run(0.9f);  // past both
    EXPECT_TRUE(b->object().activeSelf());
    EXPECT_GT(b->transform().position().z, 6.5f);
    EXPECT_FLOAT_EQ(enemy._floatingValue.health, health);
    EXPECT_TRUE(prop.activeSelf());
    EXPECT_FALSE(game::Explosion::Bomb);
}

// The record's own kind is Nothing and the prop's is Ice, so the single "Ice" explosion shows that
// the prop's kind replaces the bullet's.
TEST(Bullet, APlayerBulletThatHitsAnExplosivePropSetsBombAndExplodesWithThePropsKind) {
    PoolWorld w;
    const game::WeaponSO record = w.Record(TypeOfWeapon::Pistol, 2.5f, 7, 5, true, TypeOfExplosion::Nothing);
    PoolBullet::BulletInstan(record, w.points);
    pooltest::SceneObject& prop = w.world.CreateObject("IceBarrel");
    // The bullet is at about height 1.44 here and its centre passes some 0.55 from the prop's
    // centre, so contact needs the bullet's own extent as well as the radius of 0.5.
    prop.transform().SetPosition({-0.5f, 2, 4});
    prop.AddComponent<platform::Collider>().SetRadius(0.5f);
    prop.AddComponent<game::ExplosionDetection>().typeOfExplosion = TypeOfExplosion::Ice;
    game::Explosion::Bomb = false;
    w.Step();
    Bullet* b = Fire(w, record, {-0.5f, 0, 9});
    // This is 6 units of flight, past the prop but short of the 9.05 to the target, so the bullet
    // cannot have ended by landing.
    w.Run(0.6f);
    EXPECT_FALSE(b->object().activeSelf());
    EXPECT_FALSE(prop.activeSelf());
    EXPECT_EQ(w.Exploded(), std::vector<std::string>{"Ice"});
}

TEST(Bullet, ABulletWhoseShooterIsGoneWhenItLandsGoesWithItsShooter) {
    PoolWorld w;
    const game::WeaponSO record = w.Record(TypeOfWeapon::Pistol, 2.5f, 7, 5);
    PoolBullet::BulletInstan(record, w.points);
    Bullet* b = Fire(w, record, {-0.5f, 0, 3});
    // A Ref turns null when its object is destroyed, whereas the raw pointer would dangle and
    // could not be tested after the run.
    pooltest::Ref<Bullet> bullet = b;
    // The shooter goes while the bullet is in the air: the flight is about 3.16 units, or 0.32 s
    // at 10 units a second.
    w.shooter->Destroy();
    w.Run(1.0f);
    EXPECT_EQ(bullet.get(), nullptr);
    // Not queued again; the two idle ones went with the spawn point and wait to be dropped.
    const auto& list = PoolWorld::List(TypeOfWeapon::Pistol);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].get(), nullptr);
    EXPECT_EQ(list[1].get(), nullptr);
    EXPECT_EQ(w.Exploded(), std::vector<std::string>{"Nothing"});
}

// A bad kind must not stop the bullet from being put away: it still becomes inactive, with one log
// line in place of the explosion.
TEST(Bullet, AnExplosionKindOutsideTheTableIsLoggedAndMakesNoExplosion) {
    PoolWorld w;
    platform::log::SetLevel(platform::log::Level::Info);  // debug off, as the game runs
    const game::WeaponSO record = w.Record(TypeOfWeapon::Pistol, 2.5f, 7, 5, true, static_cast<TypeOfExplosion>(7));
    PoolBullet::BulletInstan(record, w.points);
    Bullet* b = Fire(w, record, {-0.5f, 0, 1});
    w.Run(0.5f);
    EXPECT_FALSE(b->object().activeSelf());
    EXPECT_EQ(w.LinesWith("[info] DefaultActiveSelfBullet"), 1u);
    EXPECT_TRUE(w.Exploded().empty());
}

TEST(Bullet, OnlyAnEnemyBulletHurtsTheHeroThroughItsDetectionVolume) {
    for (bool isPlayer : {false, true}) {
        PoolWorld w;
        const game::WeaponSO record = w.Record(TypeOfWeapon::OperatingBullet, 2.5f, 7, 5, isPlayer);
        PoolBullet::BulletInstan(record, w.points);
        pooltest::SceneObject& volume = w.world.CreateObject("Detection", &w.hero->object());
        volume.transform().SetPosition({-0.5f, 2, 4});
        auto& c = volume.AddComponent<platform::Collider>();
        c.SetTrigger(true);
        c.SetRadius(0.5f);
        volume.AddComponent<game::Detection>();
        w.Step();
        const float before = w.hero->_healthValue;
        Bullet* b = Fire(w, record, {-0.5f, 0, 9});
        w.Run(0.7f);
        EXPECT_FLOAT_EQ(w.hero->_healthValue, isPlayer ? before : before - 7) << isPlayer;
        EXPECT_EQ(b->object().activeSelf(), isPlayer) << isPlayer;
    }
}

namespace {

// Counts the entries of shots that its object sees.
class ShotEntries final : public platform::Component {
public:
    int entries = 0;
    void OnTriggerEnter(platform::Collider& other) override {
        // Other colliders may enter too, so an entry counts only if the object carries a Bullet.
        if (other.object().GetComponent<Bullet>()) ++entries;
    }
};

}  // namespace

TEST(Bullet, TheShippedLayersLetEachSidesShotsReachOnlyWhatTheyHurt) {
    // The maps' layer table, the shipped shots and an enemy and a detection volume on the
    // layers the shipped templates give them: each shot flies through the one it leaves alone,
    // which sees no entry of it at all, to the one it hurts. (A shot that hurts goes back to its
    // pool in its own entry, before the other side hears of it.)
    struct Case {
        const char* weapon;
        bool throughEnemy;  // the enemy stands first in the shot's way, else the volume does
    };
    for (const Case c : {Case{"GoonRaketa", true}, Case{"OperatingBullet", true}, Case{"Pistol", false}}) {
        PoolWorld w;
        // The layer table comes from this template, so it has to be placed before the shots fly
        // for its rules to decide which pairs meet.
        w.world.Instantiate(*w.world.FindTemplate("TriggerLayers"));
        const auto record = w.content.Record<game::WeaponSO>(c.weapon);
        ASSERT_NE(record, nullptr) << c.weapon;
        PoolBullet::BulletInstan(*record, w.points);
        const float first = 3, second = 6;
        game::Enemy& enemy = w.AddEnemy("Enemy_Academic", {-0.5f, 0, c.throughEnemy ? first : second}, {.speedMove = 0});
        auto& enemyEntries = enemy.object().AddComponent<ShotEntries>();
        // The volume is copied from the shipped hero rather than built by hand, so that it keeps
        // the layer the template gives it.
        const platform::Transform* shipped = w.world.FindTemplate("Hero")->transform().Find("Detection");
        ASSERT_NE(shipped, nullptr);
        pooltest::SceneObject& volume = w.world.Instantiate(shipped->object(), &w.hero->object());
        volume.transform().SetPosition({-0.5f, 0, c.throughEnemy ? second : first});
        auto& volumeEntries = volume.AddComponent<ShotEntries>();
        w.Step();
        const float enemyHealth = enemy._floatingValue.health, heroHealth = w.hero->_healthValue;
        Fire(w, *record, {-0.5f, 0, 12});
        // Bullets move at twice their record's speed, so this time allows 24 units of flight
        // against a path of about 12.04, whatever the weapon's speed.
        w.Run(12.0f / record->speedBullet);
        if (c.throughEnemy) {
            // Unchanged health alone could also mean that the contact happened and was ignored.
            // Zero entries shows that the layers kept the two apart.
            EXPECT_EQ(enemyEntries.entries, 0) << c.weapon;
            EXPECT_FLOAT_EQ(enemy._floatingValue.health, enemyHealth) << c.weapon;
            EXPECT_FLOAT_EQ(w.hero->_healthValue, heroHealth - record->damage) << c.weapon;
        } else {
            EXPECT_EQ(volumeEntries.entries, 0) << c.weapon;
            EXPECT_FLOAT_EQ(enemy._floatingValue.health, enemyHealth - record->damage) << c.weapon;
            EXPECT_FLOAT_EQ(w.hero->_healthValue, heroHealth) << c.weapon;
        }
    }
}
