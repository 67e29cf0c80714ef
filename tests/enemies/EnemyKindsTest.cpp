/*
 * Plays the special enemy kinds frame by frame and checks what they add to the base enemy:
 * rockets, aimed shots, bombs, offspring and poison clouds. A typical test builds a KindsWorld,
 * sets the kind's own fields on a detached tree, adopts the tree and steps once, because set-up
 * happens in the enemy's first frame. Outcomes are read from objects counted by name, from bullets
 * in flight and from statics such as UIManager::PlayGame and Spawn::amountEnemies. Waits are
 * chosen to stop just before and just after the moment something is due, at 60 frames a second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/WeaponSO.h"
#include "enemies/Goon.h"
#include "enemies/Miner.h"
#include "enemies/MinerBomb.h"
#include "enemies/Operating.h"
#include "enemies/Poison.h"
#include "enemies/Pregnant.h"
#include "enemies/Viper.h"
#include "helpers/EnemiesWorld.h"
#include "platform/io/Log.h"
#include "round/UIManager.h"
#include "weapons/Bullet.h"
#include "weapons/Explosion.h"
#include "weapons/PoolBullet.h"

using game::PoolBullet;
using game::TypeOfWeapon;
using platform::SceneObject;
using platform::Vec3;
using testhelpers::EnemiesWorld;
using testhelpers::EnemyTuning;

namespace {

// The bullet pool is asked by the weapon kind's number, so the enum value is converted once here.
constexpr int kGoonList = static_cast<int>(TypeOfWeapon::GoonRaketa);

// Matches part of a line, so a test depends on a few telling words and not on the full message.
bool Logged(platform::LogCapture& capture, const std::string& part) {
    for (const std::string& line : capture.Drain())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// The enemy world with a bullet pool, an explosion manager with one fire effect and a HUD, and
// a hero on layer 9 with one collider.
struct KindsWorld : EnemiesWorld {
    game::UIManager* ui = nullptr;
    platform::ParticleEffect* fireEffect = nullptr;

    // Two blood effects per pool and a hero with 1000 health, enough to outlast the hits and
    // poison ticks of the longer tests.
    KindsWorld() : EnemiesWorld(2, 1000) {
        world.CreateObject("PoolBullet").AddComponent<PoolBullet>();
        SceneObject& explosion = world.CreateObject("Explosion");
        for (int g = 0; g < 4; ++g) world.CreateObject("Group" + std::to_string(g), &explosion);
        // The effect sits under the first of the four groups, where a fire explosion is expected
        // to find it, and it is in place before the Explosion component is added below.
        fireEffect = &world.CreateObject("FireEffect", explosion.GetChild(0)).AddComponent<platform::ParticleEffect>();
        fireEffect->playOnAwake = false;
        fireEffect->duration = 1;
        // Clearing playOnAwake does not end playback that began when the component was added. The
        // effect has to be idle here, since the bomb test takes isPlaying() as proof of an
        // explosion.
        fireEffect->Stop();
        explosion.AddComponent<game::Explosion>();
        ui = &world.CreateObject("UIManager").AddComponent<game::UIManager>();
        hero->object().SetLayer(9);
        auto& c = hero->object().AddComponent<platform::Collider>();
        c.SetShape(platform::ColliderShape::Capsule);
        c.SetCenter({0, 0.9f, 0});
        c.SetRadius(0.4f);
        c.SetHeight(1.8f);
        Step();
        // Written after the step, so that whatever start-up leaves in the field, the tests begin
        // at exactly 1000, the number they compare with.
        hero->_healthValue = 1000;
    }

    // A weapon record whose model has `muzzles` children at x = 0, 1, 2... and an inactive
    // bullet template with a trigger.
    platform::AssetRef<game::WeaponSO> Weapon(TypeOfWeapon kind, float interval, int muzzles,
                                              const std::string& name) {
        auto model = std::make_unique<SceneObject>(name + "_Model");
        for (int i = 0; i < muzzles; ++i) {
            auto muzzle = std::make_unique<SceneObject>("Muzzle" + std::to_string(i));
            muzzle->transform().SetLocalPosition({static_cast<float>(i), 0, 0});
            model->AddChild(std::move(muzzle));
        }
        auto bullet = std::make_unique<SceneObject>(name + "_Bullet");
        bullet->AddComponent<game::Bullet>()._isPlayer = false;
        auto& trigger = bullet->AddComponent<platform::Collider>();
        trigger.SetShape(platform::ColliderShape::Sphere);
        trigger.SetRadius(0.1f);
        trigger.SetTrigger(true);
        bullet->SetActive(false);
        auto r = std::make_shared<game::WeaponSO>();
        r->typeOfWeapon = kind;
        r->weapon = AddTemplate(std::move(model));
        r->bullet = AddTemplate(std::move(bullet));
        r->damage = 5;
        r->intervalAttack = interval;
        r->speedBullet = 1;
        return {r, name};
    }

    // Bullets that are flying now.
    std::vector<game::Bullet*> Flying() const {
        std::vector<game::Bullet*> all, out;
        world.FindComponents(all, false);
        // Stocked bullets wait inactive in the pool, so being active in the hierarchy is what
        // tells a fired one from the rest.
        for (auto* b : all)
            if (b->object().activeInHierarchy()) out.push_back(b);
        return out;
    }

    // A copy of a shipped armed kind carrying `weapon` on its own mount.
    template <class Kind>
    Kind& AddArmed(std::string_view templateName, Vec3 at, const platform::AssetRef<game::WeaponSO>& weapon,
                   const EnemyTuning& tuning = {}) {
        auto tree = EnemyTree(templateName, tuning);
        // Set while the tree is still detached, so the weapon is in place before the enemy's first
        // frame sets it up and stocks the pool.
        tree->template GetComponent<Kind>()->_weaponSO = weapon;
        return AddKind<Kind>(std::move(tree), at);
    }
};

}  // namespace

TEST(EnemyKinds, AGoonFiresFromMuzzleZeroThenOneEveryIntervalAndKeepsFiringWhileItBurns) {
    KindsWorld w;
    // Stays out of melee reach and outlives its shots.
    auto& goon = w.AddArmed<game::Goon>("Enemy_Goon", {12, 0, 0}, w.Weapon(TypeOfWeapon::GoonRaketa, 1.5f, 2, "Rocket"),
                                        {.health = 1000, .speedMove = 0});
    w.Step();  // set-up
    ASSERT_EQ(goon._pointBullets.size(), 2u);
    EXPECT_EQ(PoolBullet::Count(kGoonList), 16u) << "(3 - 1.5) x 5 = 7.5: 8 passes of two";

    // Frame of each new shot and the muzzle it was fired from.
    std::vector<std::pair<int, int>> shots;
    std::vector<game::Bullet*> before;
    for (int frame = 1; frame <= 60 * 8; ++frame) {
        // Fire() comes before the step of frame 60 x 4 + 30 = 270, the frame in which the third
        // shot is due, so the shots counted after it show that burning does not stop the launcher.
        if (frame == 60 * 4 + 30) goon.Fire();  // 4.5 s: the third shot is out; burns for 3 s
        w.Step();
        auto now = w.Flying();
        // A shot is a bullet that was not flying one frame earlier. Bullets are compared by
        // address, so a pooled one that is fired again counts anew once it has been inactive for a
        // frame.
        for (auto* b : now)
            if (std::find(before.begin(), before.end(), b) == before.end())
                shots.push_back({frame, b->_parent.get() == goon._pointBullets[0].get() ? 0 : 1});
        before = now;
    }
    // 1.5, 3, 4.5, 6 s, then 7.5 s would come after the 3 s fire death ending at about 7.5 s.
    ASSERT_GE(shots.size(), 4u);
    const int expectedMuzzle[] = {0, 1, 0, 1};
    for (size_t i = 0; i < 4; ++i) {
        // Shot i is due at 90 x (i + 1) frames, that is 90, 180, 270 and 360, give or take one
        // frame for the rounding of summed steps.
        EXPECT_NEAR(shots[i].first, 90 * static_cast<int>(i + 1), 1) << "shot " << i;
        EXPECT_EQ(shots[i].second, expectedMuzzle[i]) << "shot " << i;
    }
    // A fifth shot is due at frame 5 x 90 = 450, and the burn begun at frame 270 ends 180 frames
    // later, also at 450. Either may come first, so four and five are both accepted.
    EXPECT_LE(shots.size(), 5u);
    EXPECT_EQ(w.CountEnemies(), 0) << "the fire death ended it and its rockets";
}

TEST(EnemyKinds, AGoonWithoutTwoMuzzlesLogsAndStillFightsByHand) {
    KindsWorld w;
    // Capturing starts before the goon is added, because the message is expected from its set-up.
    platform::LogCapture capture;
    auto& goon = w.AddArmed<game::Goon>("Enemy_Goon", {3, 0, 0}, w.Weapon(TypeOfWeapon::GoonRaketa, 1, 1, "OneMuzzle"),
                                        {.distanceToHero = 30});  // in reach at once
    w.Run(4);
    // With a single muzzle the set-up stocks no rockets at all, so nothing can be fired later
    // either.
    EXPECT_EQ(PoolBullet::Count(kGoonList), 0u);
    EXPECT_TRUE(w.Flying().empty());
    EXPECT_TRUE(Logged(capture, "fewer than two muzzles"));
    EXPECT_LT(w.hero->_healthValue, 1000) << "its melee hits still land";
    EXPECT_TRUE(goon._alive);
}

TEST(EnemyKinds, AGoonWhoseMuzzleListIsEmptiedOrShortenedFiresNothingFromTheMissingMuzzles) {
    // The row that keeps both muzzles is the control; the others show what is lost when the list
    // shrinks.
    struct Case {
        size_t kept;        // muzzles left in the list after set-up
        size_t shots;       // in 6.2 s at I = 1.5: 1.5, 3, 4.5 and 6 s, alternately from 0 and 1
    };
    for (Case c : {Case{2, 4}, Case{1, 2}, Case{0, 0}}) {
        KindsWorld w;
        auto& goon = w.AddArmed<game::Goon>("Enemy_Goon", {12, 0, 0},
                                            w.Weapon(TypeOfWeapon::GoonRaketa, 1.5f, 2, "Rocket"),
                                            {.health = 1000, .speedMove = 0});
        w.Step();  // set-up
        ASSERT_EQ(goon._pointBullets.size(), 2u);
        // Shortened only after set-up has seen two muzzles, so a size check made there cannot
        // help: the list has to be checked again at the moment of firing.
        goon._pointBullets.resize(c.kept);  // as `set` on the console writes it
        size_t shots = 0;
        std::vector<game::Bullet*> before;
        for (int frame = 0; frame < 372; ++frame) {
            w.Step();
            const auto now = w.Flying();
            // The comparison adds 1 for a bullet absent from the previous frame and 0 otherwise.
            for (auto* b : now) shots += std::find(before.begin(), before.end(), b) == before.end();
            before = now;
        }
        // The turn passes on even when its muzzle is missing. With one kept, the shots at 1.5 and
        // 4.5 s leave from muzzle 0 and those at 3 and 6 s fall out, which makes two in 372
        // frames.
        EXPECT_EQ(shots, c.shots) << c.kept << " muzzles kept";
        EXPECT_TRUE(goon._alive);
        goon._pointBullets.clear();
        w.Run(3);  // still no crash with the list empty for good
        EXPECT_TRUE(goon._alive);
    }
}

TEST(EnemyKinds, AnOperatingShootsInsteadOfHittingAndAimsWhereTheHeroHasMovedTo) {
    KindsWorld w;
    auto weapon = w.Weapon(TypeOfWeapon::OperatingBullet, 2, 1, "Gun");
    // 1 s before the shot.
    auto& op = w.AddArmed<game::Operating>("Enemy_Operating", {1.5f, 0, 0}, weapon,
                                           {.intervalAttack = 0.2f, .distanceToHero = 2, .speedAnimation = 0.5f});
    w.Step();
    // By the same stock rule as the goon's, (3 - 2) x 5 = 5 passes with one muzzle give five
    // bullets.
    EXPECT_EQ(PoolBullet::Count(static_cast<int>(TypeOfWeapon::OperatingBullet)), 5u);
    // One counter bounds both waits. The first loop gives up after 300 frames, which leaves the
    // second at least about 100, more than the 60 that the one-second delay needs.
    int frames = 0;
    while (op._attack && frames++ < 300) w.Step();
    ASSERT_FALSE(op._attack) << "the attack began";
    // Moved between the start of the attack and the shot: a target taken when the attack began
    // would still be near the origin, so the checks below prove it is read when the bullet leaves.
    w.hero->transform().SetPosition({-8, 0, 5});  // out of reach during the delay
    while (w.Flying().empty() && frames++ < 400) w.Step();
    auto flying = w.Flying();
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_NEAR(flying[0]->_targetV.x, -8, 1e-4);
    // The hero stands at height 0, yet the aim point lies 2 m up.
    EXPECT_NEAR(flying[0]->_targetV.y, 2, 1e-4);
    EXPECT_NEAR(flying[0]->_targetV.z, 5, 1e-4);
    EXPECT_FLOAT_EQ(w.hero->_healthValue, 1000) << "no direct hit";
    EXPECT_FLOAT_EQ(op._animator->GetFloat("Attack"), 1);
}

namespace {
// The template gets a name of its own, so that Count can find the dropped copies; the scale
// decides how long the bomb waits.
platform::TemplateRef BombTemplate(EnemiesWorld& w, float scale) {
    auto bomb = std::make_unique<SceneObject>("TestMinerBomb");
    bomb->transform().SetLocalScale({scale, scale, scale});
    bomb->AddComponent<game::MinerBomb>();
    return w.AddTemplate(std::move(bomb));
}
}  // namespace

TEST(EnemyKinds, AKilledMinerLeavesOneBombAndNoBloodThatBlowsUpOnTimeEvenAfterTheRound) {
    struct Case {
        float scale, seconds;
    };
    // The expected waits follow 3 - scale seconds with a floor of one: scale 1.5 gives 1.5 s, and
    // scale 3 would give 0 but is held at 1 s.
    for (Case c : {Case{1, 2}, Case{1.5f, 1.5f}, Case{2, 1}, Case{3, 1}}) {
        KindsWorld w;
        auto tree = w.EnemyTree("Enemy_Miner");
        tree->GetComponent<game::Miner>()->_minerBomb = BombTemplate(w, c.scale);
        auto& miner = w.AddKind<game::Miner>(std::move(tree), {4, 0, 3});
        w.Step();
        miner.DoDamage(100);
        // A second death on top of the killing hit; the bomb count below must stay at one.
        miner.Death();
        EXPECT_EQ(w.Count("TestMinerBomb"), 1) << c.scale;
        for (int pool = 0; pool < 4; ++pool) EXPECT_EQ(w.BloodPlaying(pool), 0);
        game::UIManager::PlayGame = false;  // the level has ended
        // Stops 0.1 s before the bomb is due, and the run of 0.2 s further down ends 0.1 s after
        // it: for scale 1 that is 1.9 s and 2.1 s.
        w.Run(c.seconds - 0.1f);
        EXPECT_EQ(w.Count("TestMinerBomb"), 1) << c.scale;
        EXPECT_FALSE(w.fireEffect->isPlaying());
        w.Run(0.2f);
        EXPECT_EQ(w.Count("TestMinerBomb"), 0) << c.scale;
        EXPECT_TRUE(w.fireEffect->isPlaying()) << "a fire explosion through the manager, scale " << c.scale;
        // The shared effect has been moved to where the miner died, x = 4 and z = 3.
        EXPECT_NEAR(w.fireEffect->transform().position().x, 4, 0.01);
        EXPECT_NEAR(w.fireEffect->transform().position().z, 3, 0.01);
    }
}

TEST(EnemyKinds, AMinerCaughtByFireDropsABombWhateverItsStateAndTwoWhenTheSameBlastKillsIt) {
    struct Case {
        bool immortal;
        float health;
        int bombs;
        bool survives;
    };
    // Fire drops one bomb in each row. With health 1 the following point of damage kills and drops
    // a second; with 50 it leaves the count at one; the immortal miner drops its bomb and lives
    // on.
    for (Case c : {Case{false, 1, 2, false}, Case{false, 50, 1, false}, Case{true, 50, 1, true}}) {
        KindsWorld w;
        auto tree = w.EnemyTree("Enemy_Miner", {.health = c.health, .immortal = c.immortal});
        tree->GetComponent<game::Miner>()->_minerBomb = BombTemplate(w, 1);
        auto& miner = w.AddKind<game::Miner>(std::move(tree), {4, 0, 3});
        w.Step();
        miner.Fire();  // the ultimate: fire, then 1 point of damage in the same frame
        miner.DoDamage(1);
        w.Step();
        // Counted one frame after the blast, well within the two seconds a scale 1 bomb waits
        // before it disappears.
        EXPECT_EQ(w.Count("TestMinerBomb"), c.bombs) << c.health << " " << c.immortal;
        // Longer than the 3 s a fire death takes, so a burning miner is gone by the count below.
        w.Run(3.2f);
        EXPECT_EQ(w.CountEnemies(), c.survives ? 1 : 0) << c.health << " " << c.immortal;
    }
}

TEST(EnemyKinds, APregnantAddsARandomEnemyNextToItselfEverySevenSecondsAndGrowsTheWave) {
    KindsWorld w;
    const char* names[] = {"Kid_Academic", "Kid_Operating", "Kid_Goon", "Kid_Pregnant"};
    // Bare markers with distinct names stand in for the four offspring kinds: they can be counted
    // by name and do nothing that would disturb the timing or the wave count.
    for (const char* n : names) w.spawn->_enemies.push_back(w.AddMarkerTemplate(n));
    game::Spawn::amountEnemies = 5;
    auto tree = w.EnemyTree("Enemy_Pregnant", {.speedMove = 1.5f});
    tree->GetComponent<game::Pregnant>()->_intervalSpawn = 5;
    auto& p = w.AddKind<game::Pregnant>(std::move(tree), {6, 0, 6});
    w.Step();  // set-up
    auto kids = [&] {
        int n = 0;
        for (const char* name : names) n += w.Count(name);
        return n;
    };
    w.Run(4.9f);
    EXPECT_EQ(kids(), 0);
    // Allows 12 more frames, up to about 5.1 s after set-up, and leaves the loop in the very frame
    // of the birth, so that the pose and the positions are read before the mother walks on.
    for (int f = 0; f < 12 && kids() == 0; ++f) w.Step();
    ASSERT_EQ(kids(), 1) << "5 s after set-up";
    EXPECT_EQ(game::Spawn::amountEnemies, 6);
    EXPECT_FLOAT_EQ(p._navMeshAgent->speed, 0) << "the spawn pose";
    // The offspring lands 1 or 2 m from its mother on x and, chosen separately, 1 or 2 m on z, at
    // floor height.
    for (SceneObject* o : w.world.objects()) {
        if (o->name().rfind("Kid_", 0) != 0) continue;
        const Vec3 at = o->transform().position();
        const Vec3 mother = p.transform().position();
        const float a = at.x - mother.x, b = at.z - mother.z;
        // The mother may still glide a little in the frame she stops.
        EXPECT_TRUE(std::fabs(a - 1) < 0.1f || std::fabs(a - 2) < 0.1f) << a;
        EXPECT_TRUE(std::fabs(b - 1) < 0.1f || std::fabs(b - 2) < 0.1f) << b;
        EXPECT_FLOAT_EQ(at.y, 0);
    }
    w.Run(2);
    EXPECT_FLOAT_EQ(p._navMeshAgent->speed, 1.5f) << "walking again after 2 s";
    // 2 + 4.8 = 6.8 s after the first birth, just short of the period of 5 s interval plus 2 s
    // pose; the next 0.2 s completes the 7 s.
    w.Run(4.8f);
    EXPECT_EQ(kids(), 1);
    w.Run(0.2f);
    EXPECT_EQ(kids(), 2) << "7 s after the first";
    EXPECT_EQ(game::Spawn::amountEnemies, 7);
}

TEST(EnemyKinds, APregnantWhoseSpawnerHoldsFewerThanFourTemplatesAddsNothingAndLeavesTheWaveAlone) {
    KindsWorld w;
    for (const char* n : {"Kid_Academic", "Kid_Operating", "Kid_Goon"}) w.spawn->_enemies.push_back(w.AddMarkerTemplate(n));
    game::Spawn::amountEnemies = 3;
    auto tree = w.EnemyTree("Enemy_Pregnant");
    tree->GetComponent<game::Pregnant>()->_intervalSpawn = 1;
    platform::LogCapture capture;
    auto& p = w.AddKind<game::Pregnant>(std::move(tree), {6, 0, 6});
    // With an interval of 1 s and a pose of 2 s, attempts would fall at about 1, 4 and 7 s, so the
    // run covers several refusals and not just the first.
    w.Run(8);
    EXPECT_EQ(game::Spawn::amountEnemies, 3) << "a raise without an enemy would keep the wave from ending";
    EXPECT_EQ(w.CountEnemies(), 1);
    EXPECT_TRUE(p._alive);
    EXPECT_TRUE(Logged(capture, "needs four"));
}

TEST(EnemyKinds, ABreederBossLeftForMinutesStaysWithinTheScenesCapAndItsWaveCanStillBeFinished) {
    struct Case {
        int32_t cap;       // the spawner's maxLiveEnemies
        int expectedLive;  // the boss and the offspring it had room for
    };
    // Cap 12 leaves room for eleven offspring beside the boss, and cap 1 is already filled by the
    // boss. Cap 0 still expects one, because the cap holds back births and does not remove an
    // enemy that is there.
    for (Case c : {Case{12, 12}, Case{1, 1}, Case{0, 1}}) {
        KindsWorld w;
        for (const char* name : {"Enemy_Academic", "Enemy_Operating", "Enemy_Goon", "Enemy_Pregnant"})
            w.spawn->_enemies.push_back(w.Shipped(name));
        w.spawn->maxLiveEnemies = c.cap;
        // No round is played, and breeding goes on all the same, as the kind's rules have it.
        game::UIManager::PlayGame = false;
        game::Spawn::boss = true;
        // The boss itself is the one enemy of the wave; births raise the number from here.
        game::Spawn::amountEnemies = 1;
        auto tree = w.EnemyTree("Boss_4");
        tree->GetComponent<game::Pregnant>()->_intervalSpawn = 1;  // a child every 3 s
        w.AddKind<game::Pregnant>(std::move(tree), {8, 0, 8});

        int most = 0;
        // Four minutes at one child every 3 s give the boss alone about 80 turns, far more than
        // the largest cap has room for.
        for (int second = 0; second < 4 * 60; ++second) {
            w.Run(1);
            // Keeps the highest count sampled, so going over the cap for a while would show even
            // if the final count were right.
            most = std::max(most, w.CountEnemies());
        }
        EXPECT_LE(most, c.expectedLive) << "cap " << c.cap;
        EXPECT_EQ(w.CountEnemies(), c.expectedLive) << "cap " << c.cap;
        EXPECT_EQ(game::Spawn::amountEnemies, c.expectedLive) << "only placed offspring raise the wave";

        // The round is played and every enemy is killed as it comes: the wave ends.
        game::UIManager::PlayGame = true;
        for (int frame = 0; frame < 120 && w.CountEnemies() > 0; ++frame) {
            // The list is gathered afresh in each pass, so offspring born since the last frame are
            // killed too.
            std::vector<game::Enemy*> enemies;
            w.world.FindComponents(enemies);
            for (game::Enemy* e : enemies) e->Death();
            w.Step();
        }
        EXPECT_EQ(w.CountEnemies(), 0) << "cap " << c.cap;
        // The deaths counted must equal the raised wave size. A birth that raised the wave without
        // placing an enemy would leave the round waiting for a death that cannot come.
        EXPECT_EQ(w.gameManager->amountDeadEnemies(), c.expectedLive);
        EXPECT_FALSE(game::UIManager::PlayGame) << "the last death won the round (cap " << c.cap << ")";
        // A living hero shows that PlayGame went false through a win and not through the hero's
        // death.
        EXPECT_GT(w.hero->_healthValue, 0);
    }
}

TEST(EnemyKinds, AViperLeavesACloudAtItsFeetEveryIntervalPlusTwoSecondsAndTheCloudOutlivesIt) {
    KindsWorld w;
    auto cloud = std::make_unique<SceneObject>("Cloud");
    cloud->AddComponent<game::Poison>();
    auto tree = w.EnemyTree("Enemy_Viper", {.speedMove = 1});
    tree->GetComponent<game::Viper>()->_poison = w.AddTemplate(std::move(cloud));
    tree->GetComponent<game::Viper>()->_intervalSpawn = 3;
    auto& v = w.AddKind<game::Viper>(std::move(tree), {10, 0, -10});
    w.Step();
    // The first cloud is due at 3 s, and the viper stands still for 2 s while leaving it, which is
    // why cloud and viper can be compared to within 5 cm.
    w.Run(3.1f);
    ASSERT_EQ(w.Count("Cloud"), 1);
    const Vec3 at = w.world.Find("Cloud")->transform().position();
    EXPECT_NEAR(at.x, v.transform().position().x, 0.05f);
    EXPECT_NEAR(at.z, v.transform().position().z, 0.05f);
    EXPECT_FLOAT_EQ(at.y, 0.2f);
    EXPECT_FLOAT_EQ(v._navMeshAgent->speed, 0);
    w.Run(2);
    EXPECT_FLOAT_EQ(v._navMeshAgent->speed, 1);
    // Now 3.1 + 2 + 3 = 8.1 s after set-up; the second cloud is due at 3 + 5 = 8 s.
    w.Run(3);
    EXPECT_EQ(w.Count("Cloud"), 2) << "5 s after the first";
    v.Death();
    w.Run(1);
    EXPECT_EQ(w.Count("Cloud"), 2) << "the clouds carry on alone";
    // The second cloud is now about 11.1 s old, past its swelling and its ten ticks.
    w.Run(10);
    EXPECT_EQ(w.Count("Cloud"), 0);
}

TEST(EnemyKinds, APoisonCloudTicksTwentyOnTheHeroLayerOnceASecondForTenSeconds) {
    struct Case {
        const char* what;
        int leaveAfterTicks;  // 0: stays for the cloud's whole life
        bool shielded;
        float lost;
    };
    // Ten ticks of 20 cost 200, three cost 60, and an immortal hero loses nothing.
    for (Case c : {Case{"stays", 0, false, 200}, Case{"leaves after the third tick", 3, false, 60},
                   Case{"shielded", 0, true, 0}}) {
        KindsWorld w;
        w.hero->immortal = c.shielded;
        SceneObject& cloud = w.world.CreateObject("Cloud");
        // Half a metre from the hero at the origin, so the swollen cloud covers the hero without
        // any movement.
        cloud.transform().SetPosition({0.5f, 0.2f, 0});
        cloud.AddComponent<game::Poison>();
        w.Step();  // the cloud's first frame
        EXPECT_FLOAT_EQ(w.hero->_healthValue, 1000);
        w.Run(0.6f);
        EXPECT_NEAR(cloud.transform().localScale().x, 10, 1e-3) << "swollen after 0.5 s";
        EXPECT_FLOAT_EQ(w.hero->_healthValue, 1000) << "the first tick comes 1 s after the swelling began";
        for (int t = 1; t <= 10; ++t) {
            w.Run(1);
            // After pass t the cloud is about t + 0.6 s old, so the hero leaves at 3.6 s, between
            // the third and the fourth tick. A value of 0 matches no pass, because t starts at 1.
            if (t == c.leaveAfterTicks) w.hero->transform().SetPosition({10, 0, 10});
        }
        EXPECT_FLOAT_EQ(1000 - w.hero->_healthValue, c.lost) << c.what;
        w.Run(0.5f);
        EXPECT_EQ(w.Count("Cloud"), 0) << c.what;
    }
}
