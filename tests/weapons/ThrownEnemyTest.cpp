// An enemy thrown by a fire blast, from the shipped templates: its body turns dynamic and is
// pushed while its agent walks it on, and it must stay upright and in the line of fire.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "helpers/EnemyTuning.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/PoolWorld.h"

using game::TypeOfExplosion;
using platform::Vec3;

namespace {

// The pool test level with the explosion manager's push authored as the shipped manager's.
struct BlastWorld : pooltest::PoolWorld {
    BlastWorld() {
        const auto* shipped = world.FindTemplate("ExplosionManager")->GetComponent<game::Explosion>();
        explosion->_power = shipped->_power;
        explosion->_radius = shipped->_radius;
        explosion->layerEnemy = shipped->layerEnemy;
    }

    // Fires `record` level at flight height from beside `enemy`, at where it stands now, and
    // says whether the bullet's damage reached it.
    bool ShootAt(const game::WeaponSO& record, game::Enemy& enemy) {
        const Vec3 at = enemy.transform().position();
        shooter->transform().SetPosition({at.x, game::Bullet::kFlightHeight, at.z - 2.5f});
        Step();  // the idle bullets follow their spawn point
        const float before = enemy._floatingValue.health;
        game::PoolBullet::BulletDeq(record, points[0], enemy.transform().position());
        Run(0.3);
        return before - enemy._floatingValue.health >= record.damage;
    }
};

}  // namespace

TEST(ThrownEnemy, StaysUprightAndIsHitByBulletsAtFlightHeightWhileThrownAndWhereItLands) {
    struct Case {
        const char* enemy;
        const char* weapon;
    };
    for (Case c : {Case{"Enemy_Academic", "Pistol"}, Case{"Enemy_Academic", "MachineGun"},
                   Case{"Enemy_Goon", "Plasma"}, Case{"Boss_1", "MachineGun"}}) {
        SCOPED_TRACE(std::string(c.enemy) + " shot by " + c.weapon);
        BlastWorld w;
        const game::WeaponSO record = *w.content.Record<game::WeaponSO>(c.weapon);
        game::PoolBullet::BulletInstan(record, w.points);
        // In reach of the hero, so that its agent stands and the physics alone carries it.
        const float reach = w.Authored(c.enemy)._floatingValue.distanceToHero;
        testhelpers::EnemyTuning sturdy;
        sturdy.health = 1e4f;  // lives through every shot
        game::Enemy& enemy = w.AddEnemy(c.enemy, {reach - 0.3f, 0, 0}, sturdy);
        w.Run(0.5);

        w.explosion->ActiveExplosion(TypeOfExplosion::Fire, enemy.transform().position() - Vec3{1, 0, 0}, false);
        const auto* body = enemy.object().GetComponent<platform::Rigidbody>();
        ASSERT_FALSE(body->isKinematic);
        const Vec3 from = enemy.transform().position();
        w.Step(2);
        EXPECT_GT(body->velocity().x, 1) << "not thrown";
        EXPECT_TRUE(w.ShootAt(record, enemy)) << "missed in flight";

        // Thrown out of reach, it walks back and stands again; the physics still holds it.
        float lowestUp = 1, farthest = 0;
        for (int frame = 0; frame < 240; ++frame) {
            w.Step();
            lowestUp = std::min(lowestUp, enemy.transform().up().y);
            farthest = std::max(farthest, platform::Distance(enemy.transform().position(), from));
        }
        EXPECT_GT(farthest, 0.5f) << "not thrown";
        EXPECT_GT(lowestUp, 0.999f) << "tipped over";
        EXPECT_TRUE(w.ShootAt(record, enemy)) << "missed where it landed";
        EXPECT_GT(enemy.transform().up().y, 0.999f);
    }
}
