/*
 * Exercises the bullet pool, a static table of twenty lists of inactive bullet copies that
 * outlives any one scene. BulletInstan fills the list of a weapon's kind, BulletDeq takes the head
 * off that list and launches it, and Clear and PlayerEnterMode empty some or all of the table.
 * Because the table is static, each test builds a PoolWorld, whose constructor resets it and adds
 * a new pool, so counts start from zero. Many records use an intervalAttack of 2.5, which gives an
 * amount of 2.5 and so three passes.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "data/Content.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/Registry.h"
#include "weapons/PoolBullet.h"
#include "weapons/PoolWorld.h"
#include "weapons/WeaponsTypes.h"

using game::PoolBullet;
using pooltest::PoolWorld;
using pooltest::TypeOfWeapon;
using pooltest::Vec3;

TEST(PoolBullet, SetUpMakesTwentyEmptyListsDroppingThoseOfAnEarlierScene) {
    PoolWorld w;
    ASSERT_EQ(PoolBullet::TypeOfBullets.size(), 20u);
    // Without an interval the record takes the default of 2, which is enough to leave Pistol
    // copies in list 0 for the next set-up to drop.
    PoolBullet::BulletInstan(w.Record(TypeOfWeapon::Pistol), w.points);
    ASSERT_GT(PoolBullet::Count(0), 0u);

    // Adding a second pool component runs set-up again over the same static table. The size must
    // stay 20, not grow to 40, and the old Pistol entries must be gone.
    w.world.CreateObject("NextScenePool").AddComponent<PoolBullet>();
    EXPECT_EQ(PoolBullet::TypeOfBullets.size(), 20u);
    EXPECT_EQ(PoolBullet::Count(0), 0u);

    // Unlike set-up, this leaves no lists at all, so a pool has to be set up again before bullets
    // can be made.
    PoolBullet::PlayerEnterMode();
    EXPECT_TRUE(PoolBullet::TypeOfBullets.empty());
}

TEST(PoolBullet, BulletInstanMakesOnePassPerStartedUnitOfAmountForEachSpawnPointOfTheKind) {
    struct Case {
        TypeOfWeapon kind;
        float intervalAttack;
        size_t expected;
    };
    // The amounts fit (3 - intervalAttack) × 5, and each started unit gives one pass: 2.56 gives
    // 2.2, so passes run at 0, 1 and 2, which makes 3. Kinds with two spawn points make two copies
    // a pass, so Plasma at 0.5 gets 13 × 2 = 26. An interval of 3 or more leaves nothing to make,
    // and the bound is 64 passes, hence 128 for Plasma.
    const Case cases[] = {
        {TypeOfWeapon::Pistol, 0.5f, 13},      // amount 12.5
        {TypeOfWeapon::Plasma, 0.5f, 26},      // two spawn points
        {TypeOfWeapon::Raketa, 2.56f, 3},      // amount 2.2
        {TypeOfWeapon::Tank, 2.4f, 3},         // amount 3
        {TypeOfWeapon::MachineGun, 2.75f, 4},  // amount 1.25
        {TypeOfWeapon::OperatingBullet, 3, 0},  // amount 0: the holder never fires
        {TypeOfWeapon::GoonRaketa, 4, 0},
        {TypeOfWeapon::Pistol, -0.2f, 16},  // the 20 hero levels can take an interval below 0
        // Wild intervals (the console, a stored hero level far past 20) are bounded, not millions
        // of copies, nor a float count that k += 1 would never pass.
        {TypeOfWeapon::Pistol, -1e9f, 64},
        {TypeOfWeapon::Plasma, -1e30f, 128},
        {TypeOfWeapon::Pistol, -std::numeric_limits<float>::infinity(), 64},
        {TypeOfWeapon::Pistol, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        // A fresh world for each case resets the static lists. Otherwise the repeated Pistol rows
        // would add up in list 0.
        PoolWorld w;
        PoolBullet::BulletInstan(w.Record(c.kind, c.intervalAttack), w.points);
        EXPECT_EQ(PoolBullet::Count(static_cast<int32_t>(c.kind)), c.expected)
            << "kind " << static_cast<int>(c.kind) << ", intervalAttack " << c.intervalAttack;
    }
}

// The order in the list decides which barrel each later shot leaves from, since a bullet starts
// where it hangs. Even entries belong to the first point and odd ones to the second.
TEST(PoolBullet, ATwoPointKindQueuesItsCopiesAlternatelyUnderTheFirstAndSecondSpawnPointInactive) {
    PoolWorld w;
    PoolBullet::BulletInstan(w.Record(TypeOfWeapon::GoonRaketa, 2.5f), w.points);  // 3 passes
    const auto& list = PoolWorld::List(TypeOfWeapon::GoonRaketa);
    ASSERT_EQ(list.size(), 6u);
    for (size_t i = 0; i < list.size(); ++i) {
        game::Bullet* b = list[i].get();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->transform().parent(), w.points[i % 2].get()) << i;
        EXPECT_FALSE(b->object().activeSelf()) << i;
        EXPECT_EQ(b->transform().localPosition(), Vec3::Zero()) << i;
    }
    // A one-point kind uses the first spawn point only.
    PoolBullet::BulletInstan(w.Record(TypeOfWeapon::Revolver, 2.5f), w.points);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(PoolWorld::List(TypeOfWeapon::Revolver)[i]->transform().parent(), w.points[0].get());
}

TEST(PoolBullet, TheLaserAndKindsOutsideTheTableMakeNoBulletsAndLogEachPass) {
    for (auto kind : {TypeOfWeapon::Laser, static_cast<TypeOfWeapon>(12)}) {
        PoolWorld w;
        // Set after the fixture has switched debug on; the fixture's destructor puts back the
        // level it saved. The lines counted below must therefore come through at info level.
        platform::log::SetLevel(platform::log::Level::Info);  // debug off, as the game runs
        // The record's template is created after this count, so the equality below also relies on
        // templates not being counted among the world's objects.
        const size_t before = w.world.objects().size();
        PoolBullet::BulletInstan(w.Record(kind, 0.5f), w.points);  // 13 passes
        // An interval of 0.5 gives an amount of 12.5, hence 13 passes. The line is logged on every
        // pass, unlike the once-per-set-up messages of the refused shots.
        EXPECT_EQ(w.LinesWith("[info] DefaultBulletInstan"), 13u);
        EXPECT_EQ(w.world.objects().size(), before);
        EXPECT_EQ(PoolBullet::Count(static_cast<int32_t>(kind)), 0u);
    }
}

TEST(PoolBullet, BulletDeqFiresTheHeadFromItsSpawnPointTowardsTheTargetAtHeightTwo) {
    PoolWorld w;
    const game::WeaponSO record = w.Record(TypeOfWeapon::Plasma, 2.5f);
    PoolBullet::BulletInstan(record, w.points);
    // A reference to the live list, so the checks after the shot see the head already taken off.
    // The head and its successor are fetched beforehand because the shot removes the first entry.
    const auto& list = PoolWorld::List(TypeOfWeapon::Plasma);
    game::Bullet* head = list.front().get();
    game::Bullet* second = list[1].get();

    // A shot through the second spawn point still leaves from where the head hangs.
    PoolBullet::BulletDeq(record, w.points[1], {4, 7, -3});
    EXPECT_EQ(list.size(), 5u);
    EXPECT_EQ(list.front().get(), second);
    EXPECT_TRUE(head->object().activeSelf());
    EXPECT_EQ(head->transform().parent(), nullptr);
    EXPECT_EQ(head->transform().position(), w.points[0]->position());
    // The target's x and z are kept while its height of 7 is replaced by 2, so the bullet flies
    // level at that height whatever it is aimed at.
    EXPECT_EQ(head->_targetV, Vec3(4, 2, -3));
    // The spawn point passed to the shot is still recorded as the parent, even though the position
    // came from the first point.
    EXPECT_EQ(head->_parent.get(), w.points[1].get());
    EXPECT_FLOAT_EQ(head->_weaponSO.damage, record.damage);
}

TEST(PoolBullet, BulletDeqOutsideARoundChangesNothing) {
    PoolWorld w;
    const game::WeaponSO record = w.Record(TypeOfWeapon::Pistol, 2.5f);
    PoolBullet::BulletInstan(record, w.points);
    game::Bullet* head = PoolWorld::List(TypeOfWeapon::Pistol).front().get();
    // Switched off only after the copies are made, so that the refusal comes from BulletDeq. The
    // head must remain queued and inactive, not be taken and lost.
    game::UIManager::PlayGame = false;
    PoolBullet::BulletDeq(record, w.points[0], {4, 0, 0});
    EXPECT_EQ(PoolBullet::Count(0), 3u);
    EXPECT_EQ(PoolWorld::List(TypeOfWeapon::Pistol).front().get(), head);
    EXPECT_FALSE(head->object().activeSelf());
}

// The pool isn't told when its bullets are destroyed, so dead entries stay queued until a shot
// reaches them. Here 3 dead entries lie ahead of 3 living ones: the shots leave 5, 4 and 3 without
// firing, and the fourth launches the first living copy.
TEST(PoolBullet, DestroyedHeadsAreDroppedOneShotAtATimeWithoutFiring) {
    PoolWorld w;
    // The old weapon's model goes with its bullets, as on a weapon swap.
    pooltest::SceneObject& oldModel = w.world.CreateObject("OldModel", w.shooter);
    const std::vector<pooltest::Ref<pooltest::Transform>> oldPoint{&oldModel.transform()};
    const game::WeaponSO record = w.Record(TypeOfWeapon::Pistol, 2.5f);
    PoolBullet::BulletInstan(record, oldPoint);  // 3, soon gone
    PoolBullet::BulletInstan(record, w.points);  // 3 behind them
    oldModel.Destroy();
    w.Step();

    for (size_t left : {5u, 4u, 3u}) {
        PoolBullet::BulletDeq(record, w.points[0], {4, 0, 0});
        EXPECT_EQ(PoolBullet::Count(0), left);
    }
    std::vector<game::Bullet*> flying;
    // The false argument leaves inactive objects out of the search: three living copies still hang
    // under the spawn point, yet nothing is found until one is fired.
    w.world.FindComponents(flying, false);
    EXPECT_TRUE(flying.empty());
    PoolBullet::BulletDeq(record, w.points[0], {4, 0, 0});
    w.world.FindComponents(flying, false);
    EXPECT_EQ(flying.size(), 1u);
}

TEST(PoolBullet, ImpossibleShotsAreDroppedAndOnlyProgrammingErrorsAreLoggedOncePerSetUp) {
    struct Case {
        const char* what;
        TypeOfWeapon kind;
        bool withSpawnPoint;
        size_t lines;  // debug lines over two shots
    };
    // Valid list indices run from 0 to 19, so 15 is merely an empty list and stays silent, while
    // 20 and -1 fall outside and are logged. Two shots give one line because the message isn't
    // repeated until the next set-up.
    const Case cases[] = {
        {"an empty list", TypeOfWeapon::Tank, true, 0},
        {"an unused list", static_cast<TypeOfWeapon>(15), true, 0},
        {"a kind outside the table", static_cast<TypeOfWeapon>(20), true, 1},
        {"a negative kind", static_cast<TypeOfWeapon>(-1), true, 1},
        {"a missing spawn point", TypeOfWeapon::Pistol, false, 1},
    };
    for (const Case& c : cases) {
        PoolWorld w;
        PoolBullet::BulletInstan(w.Record(TypeOfWeapon::Pistol, 2.5f), w.points);
        game::WeaponSO record = w.Record(c.kind, 2.5f);
        const pooltest::Ref<pooltest::Transform> point = c.withSpawnPoint ? w.points[0] : nullptr;
        PoolBullet::BulletDeq(record, point, {1, 0, 1});
        PoolBullet::BulletDeq(record, point, {1, 0, 1});
        EXPECT_EQ(w.log.Drain().size(), c.lines) << c.what;
        // The three Pistol copies made beforehand must survive every refused shot, including the
        // Pistol shot that lacks a spawn point.
        EXPECT_EQ(PoolBullet::Count(0), 3u) << c.what;
    }
    // Set-up of the next scene's pool logs them again.
    PoolWorld w;
    const game::WeaponSO lost = w.Record(static_cast<TypeOfWeapon>(20));
    PoolBullet::BulletDeq(lost, w.points[0], {});
    // Running set-up between two identical bad shots re-arms the message, so two lines appear
    // instead of one.
    PoolBullet::InitLink();
    PoolBullet::BulletDeq(lost, w.points[0], {});
    EXPECT_EQ(w.log.Drain().size(), 2u);
}

TEST(PoolBullet, BulletsCannotBeMadeWithoutAPoolOrWithoutTheSpawnPointsOfTheKind) {
    PoolWorld w;
    const std::vector<pooltest::Ref<pooltest::Transform>> onePoint{w.points[0]};
    PoolBullet::BulletInstan(w.Record(TypeOfWeapon::Plasma, 2.5f), onePoint);
    PoolBullet::BulletInstan(w.Record(TypeOfWeapon::Pistol, 2.5f), {});
    EXPECT_EQ(PoolBullet::Count(2) + PoolBullet::Count(0), 0u);
    // Two different kinds were refused but only one line appears, so the message is limited per
    // set-up and not per kind. LinesWith also drains the log, so the later count sees new lines
    // only.
    EXPECT_EQ(w.LinesWith("spawn point"), 1u);

    PoolBullet::PlayerEnterMode();
    const size_t before = w.world.objects().size();
    PoolBullet::BulletInstan(w.Record(TypeOfWeapon::Pistol, 2.5f), w.points);
    EXPECT_EQ(w.world.objects().size(), before);
    EXPECT_EQ(w.LinesWith("PoolBullet"), 1u);
}

TEST(PoolBullet, ClearEmptiesOnlyTheGoonAndOperatingListsSoTheirLivingHoldersStopFiring) {
    PoolWorld w;
    const game::WeaponSO goon = w.Record(TypeOfWeapon::GoonRaketa, 2.5f);
    for (auto kind : {TypeOfWeapon::Pistol, TypeOfWeapon::GoonRaketa, TypeOfWeapon::OperatingBullet})
        PoolBullet::BulletInstan(w.Record(kind, 2.5f), w.points);
    PoolBullet::Clear();
    EXPECT_EQ(PoolBullet::Count(0), 3u);
    EXPECT_EQ(PoolBullet::Count(7), 0u);
    EXPECT_EQ(PoolBullet::Count(8), 0u);
    // Three Pistol, three OperatingBullet and half of the six GoonRaketa copies hang under the
    // first point: 3 + 3 + 3 = 9. Clear forgets the entries without destroying the objects.
    EXPECT_EQ(w.points[0]->childCount(), 9);  // the bullets stay where they hang

    PoolBullet::BulletDeq(goon, w.points[0], {3, 0, 3});
    std::vector<game::Bullet*> flying;
    w.world.FindComponents(flying, false);
    EXPECT_TRUE(flying.empty());

    PoolBullet::BulletInstan(goon, w.points);  // a new Goon sets up
    // Three passes over two points. The six copies from before Clear still exist but don't return
    // to the list.
    EXPECT_EQ(PoolBullet::Count(7), 6u);
}

TEST(PoolBullet, TheConsoleCountsAListAndClearsTheEnemyLists) {
    PoolWorld w;
    data::Content content;
    game::RegisterWeaponsTypes(content);
    game::PoolBullet::InitLink();
    PoolBullet::BulletInstan(w.Record(TypeOfWeapon::OperatingBullet, 2.5f), w.points);
    const auto& registry = platform::Registry::Instance();
    const platform::StaticInfo* count = registry.FindStatic("PoolBullet.count");
    ASSERT_NE(count, nullptr);
    // The argument may be a list index or a kind's name, and both reach the same list. Index 19 is
    // the last valid one; numbers beyond the table, unknown names and fractions throw.
    EXPECT_EQ(count->getWithArgument("8"), 3);
    EXPECT_EQ(count->getWithArgument("OperatingBullet"), 3);
    EXPECT_EQ(count->getWithArgument("19"), 0);
    for (const char* bad : {"20", "-1", "Sword", "1.5"})
        EXPECT_THROW(count->getWithArgument(bad), platform::FieldError) << bad;

    registry.FindOperation("PoolBullet.Clear")->call("");
    EXPECT_EQ(count->getWithArgument("8"), 0);
}
