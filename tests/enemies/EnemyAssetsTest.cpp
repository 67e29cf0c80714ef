/*
 * Loads the shipped assets into a bare world and holds the enemy templates against a table of
 * expected kinds and flags, then checks the parts they must carry, such as a capsule, a nav agent
 * and a kinematic body. Nothing is stepped, so the values read are the authored ones, before an
 * enemy's set-up scales its health. Blood templates and the wave records of map 1 are looked up at
 * the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GameTypes.h"
#include "data/Content.h"
#include "data/SpawnSO.h"
#include "enemies/Enemy.h"
#include "platform/Builtins.h"
#include "platform/media/Animator.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/ui/Bar.h"
#include "weapons/Bullet.h"

using game::TypeOfWarrior;

TEST(EnemyAssets, TheShippedEnemyTemplatesAndMap1WaveRecordsAreComplete) {
    platform::RegisterBuiltins();
    platform::World world;
    data::Content content;
    game::RegisterGameTypes(content);
    ASSERT_NO_THROW(content.Load(ARENA_TEST_ASSETS, world));

    struct Case {
        const char* name;
        TypeOfWarrior kind;
        bool isBoss, immortal;
    };
    const Case cases[] = {
        {"Enemy_Academic", TypeOfWarrior::Academic, false, false},
        {"Enemy_Operating", TypeOfWarrior::Operating, false, false},
        {"Enemy_Goon", TypeOfWarrior::Goon, false, false},
        {"Enemy_Pregnant", TypeOfWarrior::Pregnant, false, false},
        {"Enemy_Miner", TypeOfWarrior::Miner, false, false},
        {"Enemy_AcademicImmortal", TypeOfWarrior::AcadeicImmortal, false, true},
        {"Enemy_Viper", TypeOfWarrior::Viper, false, false},
        {"Boss_1", TypeOfWarrior::Academic, true, false},
        {"Boss_2", TypeOfWarrior::Operating, true, false},
        {"Boss_3", TypeOfWarrior::Goon, true, false},
        {"Boss_4", TypeOfWarrior::Pregnant, true, false},
    };
    for (const Case& c : cases) {
        // The pointers that later lines dereference are asserted, so a missing part ends the test
        // there; the name in the message tells which row it was.
        const platform::SceneObject* t = world.FindTemplate(c.name);
        ASSERT_NE(t, nullptr) << c.name;
        const auto* e = t->GetComponent<game::Enemy>();
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->_typeOfWarrior, c.kind) << c.name;
        EXPECT_EQ(e->_isBoss, c.isBoss) << c.name;
        EXPECT_EQ(e->_immortal, c.immortal) << c.name;
        EXPECT_GT(e->_floatingValue.health, 0) << c.name;
        // Must be above zero because a hit lands 0.5 / speedAnimation seconds after the attack
        // starts: 2 gives 0.25 s, while zero would give no finite delay.
        EXPECT_GT(e->_floatingValue.speedAnimation, 0) << c.name;
        EXPECT_GT(e->_floatingValue.intervalUpdateTarget, 0) << c.name;
        EXPECT_EQ(t->layer(), 8) << c.name;
        const auto* collider = t->GetComponent<platform::Collider>();
        ASSERT_NE(collider, nullptr) << c.name;
        EXPECT_EQ(collider->shape(), platform::ColliderShape::Capsule) << c.name;
        // Standing on the floor, the body reaches the height the bullets fly at.
        const float top = (collider->center().y + collider->height() * 0.5f) * t->transform().localScale().y;
        // The vertical scale counts as well: a centre at 0.9 with height 1.8 reaches (0.9 + 0.9) x
        // 1 = 1.8 m at scale 1 and 2.7 m at scale 1.5.
        EXPECT_GE(top, game::Bullet::kFlightHeight) << c.name;
        EXPECT_NE(t->GetComponent<platform::NavAgent>(), nullptr) << c.name;
        const auto* body = t->GetComponent<platform::Rigidbody>();
        ASSERT_NE(body, nullptr) << c.name;
        EXPECT_TRUE(body->isKinematic && !body->useGravity) << c.name;
        // Made dynamic by a fire blast, it is thrown but never tipped over.
        EXPECT_TRUE(body->freezeRotationX && body->freezeRotationZ) << c.name;
        ASSERT_NE(t->GetChild(0), nullptr) << c.name;
        EXPECT_NE(t->GetChild(0)->GetComponent<platform::Animator>(), nullptr) << c.name;
        EXPECT_TRUE(e->_fire) << c.name;
        // Equality catches both a boss without a bar and an ordinary enemy with one.
        EXPECT_EQ(static_cast<bool>(e->_hpBar), c.isBoss) << c.name;
    }
    for (const char* blood : {"Blood_Academic", "Blood_Operating", "Blood_Goon", "Blood_Pregnant"})
        EXPECT_NE(world.FindTemplate(blood), nullptr) << blood;

    int map1 = 0;
    // rfind with start 0 can match at the front alone, so this is a prefix test; the underscore
    // keeps a name such as Map10_ out.
    for (const auto& r : content.RecordsOf<game::SpawnSO>())
        if (r->name.rfind("Map1_", 0) == 0) ++map1;
    EXPECT_GE(map1, 3);
}
