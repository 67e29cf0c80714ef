/*
 * Checks which pool of blood effects plays for each kind of enemy, and how a pool behaves when all
 * its effects are busy. EnemiesWorld supplies the pools, InstantiateBlood starts an effect, and
 * Run lets time pass so that effects can finish.
 */
#include <gtest/gtest.h>

#include <string>

#include "helpers/EnemiesWorld.h"
#include "platform/io/Log.h"

using testhelpers::EnemiesWorld;
using game::TypeOfWarrior;

TEST(Blood, EachKindPlaysFromThePoolAtItsValuesPosition) {
    struct Case {
        TypeOfWarrior kind;
        int pool;  // -1: no blood
    };
    for (Case c : {Case{TypeOfWarrior::Academic, 0}, Case{TypeOfWarrior::Operating, 1}, Case{TypeOfWarrior::Pregnant, 2},
                   Case{TypeOfWarrior::Goon, 3}, Case{TypeOfWarrior::Miner, -1},
                   Case{TypeOfWarrior::AcadeicImmortal, -1}, Case{TypeOfWarrior::Viper, -1}}) {
        // A new world for each kind keeps effects still playing from the previous one out of the
        // counts.
        EnemiesWorld w;
        platform::LogCapture log;  // at the game's own level, as the console's `log` sees it
        w.blood->InstantiateBlood(c.kind, {3, 0, 4});
        const auto lines = log.Drain();
        // All four pools are counted, so an effect from a wrong pool fails too.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(w.BloodPlaying(k), k == c.pool ? 1 : 0) << "kind " << static_cast<int>(c.kind) << " pool " << k;
        if (c.pool < 0) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], "[info] DefaultInstantiateBlood");
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
}

TEST(Blood, ABusyPoolShowsNothingAndAFinishedEffectIsReusedWhereTheNextEnemyDies) {
    EnemiesWorld w(2);
    // Later counts are relative to this, since effects may have been played before the test
    // starts.
    const int before = w.blood->_academic[0]->playCount();
    w.blood->InstantiateBlood(TypeOfWarrior::Academic, {1, 0, 1});
    w.blood->InstantiateBlood(TypeOfWarrior::Academic, {2, 0, 2});
    w.blood->InstantiateBlood(TypeOfWarrior::Academic, {3, 0, 3});
    // Three calls meet two effects: the third neither plays nor takes over the first, which stays
    // at x 1.
    EXPECT_EQ(w.BloodPlaying(0), 2);
    auto& first = *w.blood->_academic[0];
    EXPECT_EQ(first.transform().position().x, 1);
    EXPECT_EQ(first.playCount(), before + 1);
    EXPECT_EQ(w.blood->_academic[1]->playCount(), before + 1);

    w.Run(1.1f);  // each effect plays for its 1 s
    EXPECT_EQ(w.BloodPlaying(0), 0);
    w.blood->InstantiateBlood(TypeOfWarrior::Academic, {5, 0, 6});
    EXPECT_EQ(first.playCount(), before + 2);
    EXPECT_EQ(first.transform().position().z, 6);
}
