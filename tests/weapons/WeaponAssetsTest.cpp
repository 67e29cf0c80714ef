/*
 * Checks the shipped weapon records against what the bullet code needs from them, and that a
 * record's amount can't be written from data. The first test loads the whole asset folder and
 * follows each record to its weapon model and bullet template. The second needs no assets and
 * works on a bare record through its field description.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GameTypes.h"
#include "data/Content.h"
#include "data/WeaponSO.h"
#include "platform/Builtins.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Describer.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/World.h"
#include "weapons/Bullet.h"

using game::TypeOfWeapon;

TEST(WeaponAssets, EveryWeaponRecordNamesAnInactiveTriggerBulletAndAModelWithTheSpawnPointsOfItsKind) {
    platform::RegisterBuiltins();
    platform::World world;
    data::Content content;
    game::RegisterGameTypes(content);
    // Everything below reads the loaded records, so a failed load ends the test here.
    ASSERT_NO_THROW(content.Load(ARENA_TEST_ASSETS, world));

    struct Case {
        const char* name;
        TypeOfWeapon kind;
        int spawnPoints;
        bool isPlayer;
    };
    const Case cases[] = {
        {"Pistol", TypeOfWeapon::Pistol, 1, true},
        {"Revolver", TypeOfWeapon::Revolver, 1, true},
        {"Plasma", TypeOfWeapon::Plasma, 2, true},
        {"Raketa", TypeOfWeapon::Raketa, 1, true},
        {"MachineGun", TypeOfWeapon::MachineGun, 2, true},
        {"Laser", TypeOfWeapon::Laser, 1, true},
        {"Tank", TypeOfWeapon::Tank, 1, true},
        {"GoonRaketa", TypeOfWeapon::GoonRaketa, 2, false},
        {"OperatingBullet", TypeOfWeapon::OperatingBullet, 1, false},
    };
    const auto records = content.RecordsOf<game::WeaponSO>();
    // The hero's weapons lead, in "curWeapon" order.
    ASSERT_GE(records.size(), 3u);
    // This relies on the first three rows of the table being the hero's weapons in the same order.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(records[i]->typeOfWeapon, cases[i].kind) << i;

    for (const Case& c : cases) {
        auto r = content.Record<game::WeaponSO>(c.name);
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_EQ(r->typeOfWeapon, c.kind) << c.name;
        EXPECT_GT(r->damage, 0) << c.name;
        ASSERT_NE(r->weapon.get(), nullptr) << c.name;
        // The count is exact: any other child added to the model would fail here as well as a
        // missing spawn point.
        EXPECT_EQ(r->weapon.get()->transform().childCount(), c.spawnPoints) << c.name;
        if (c.kind == TypeOfWeapon::Laser) continue;  // fires no bullets
        // Holds only for an intervalAttack below 3, where the amount drops to 0.
        EXPECT_GT(r->amount(), 0) << c.name << " would keep no bullets";
        EXPECT_GT(r->speedBullet, 0) << c.name;
        const platform::SceneObject* bullet = r->bullet.get();
        ASSERT_NE(bullet, nullptr) << c.name;
        EXPECT_FALSE(bullet->activeSelf()) << c.name;
        const auto* b = bullet->GetComponent<game::Bullet>();
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(b->_isPlayer, c.isPlayer) << c.name;
        EXPECT_EQ(b->_isEnemy, !c.isPlayer) << c.name;
        const auto* volume = bullet->GetComponent<platform::Collider>();
        ASSERT_NE(volume, nullptr) << c.name;
        EXPECT_TRUE(volume->isTrigger()) << c.name;
    }
}

TEST(WeaponAssets, AWeaponRecordCannotSetItsDerivedAmount) {
    platform::World world;
    data::Content content;
    content.recordTypes().Add<game::WeaponSO>("WeaponSO");
    const auto& info = platform::RecordInfoOf<game::WeaponSO>();
    game::WeaponSO r;
    r.intervalAttack = 0.5f;
    // Computed from the interval when read: (3 - 0.5) × 5 = 12.5.
    EXPECT_EQ(info.FindField("amount")->get(&r), 12.5);
    // A context that resolves no objects is enough, as the only value read is a number.
    struct None final : platform::ValueContext {
        platform::SceneObject* FindObject(std::string_view) const override { return nullptr; }
    } none;
    EXPECT_THROW(info.ReadObject(&r, {{"amount", 3}}, none), platform::FieldError);
}
