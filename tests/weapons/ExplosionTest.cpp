// The explosion manager: plain puffs, fire blasts on either side, ice, bomb blasts, the
// effect sets, the respawner of explosive props and the console operation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "helpers/EnemiesWorld.h"
#include "hero/CameraMove.h"
#include "platform/io/Log.h"
#include "platform/media/Haptics.h"
#include "platform/media/SoundSource.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/Registry.h"
#include "platform/tween/TweenSystem.h"
#include "weapons/Bomb.h"
#include "weapons/Explosion.h"
#include "weapons/ExplosionTypes.h"

using game::Explosion;
using game::TypeOfExplosion;
using platform::Collider;
using platform::ParticleEffect;
using platform::Rigidbody;
using platform::SceneObject;
using platform::SoundSource;
using platform::Vec3;

namespace {

// Props are put on this layer unless a test asks for another, and the manager's item mask is built
// from it.
constexpr int kItemLayer = 10;
constexpr float kRadius = 4.5f;  // a third is 1.5, a half 2.25

// The enemy test level (hero at the origin with a body volume) plus a camera rig and an
// explosion manager built as the scene's is: effect groups, bubble, two sounds.
struct ExplosionWorld : testhelpers::EnemiesWorld {
    // These pointers do not own anything: the objects belong to the world and live as long as it
    // does.
    Explosion* manager = nullptr;
    SceneObject* rig = nullptr;
    SoundSource* bulletSong = nullptr;
    SoundSource* boom = nullptr;

    explicit ExplosionWorld(int effectsPerSet = 3) {
        data::Content content;
        game::RegisterExplosionTypes(content);
        // Bomb and Vibration are static and carry over between tests, and the puff test leaves
        // Bomb set, so each world starts by giving both a known value.
        Explosion::Bomb = false;
        game::UIManager::Vibration = true;
        // Layer 9 is in neither of the manager's masks, 8 for enemies and 10 for items, so the
        // hero is not picked up as one of them.
        world.Find("Hero")->SetLayer(9);
        auto& body = world.Find("Hero")->AddComponent<Collider>();
        body.SetShape(platform::ColliderShape::Capsule);
        body.SetCenter({0, 0.9f, 0});

        // The rig is in the world before the manager starts. Nothing here assigns it to the
        // manager, which has to find it by itself for the shake tests to work.
        rig = &world.CreateObject("CameraRig");
        rig->AddComponent<game::CameraMove>();

        auto root = std::make_unique<SceneObject>("Explosion");
        // The order of the groups fixes their child indexes: Fire 0, Nothing 1, Ice 2, and then
        // Bubble 3. Effects() and the bubble check look them up by these numbers.
        for (const char* group : {"Fire", "Nothing", "Ice"}) {
            auto g = std::make_unique<SceneObject>(group);
            for (int i = 0; i < effectsPerSet; ++i) {
                auto e = std::make_unique<SceneObject>(std::string(group) + std::to_string(i));
                // An effect that played from the start would count as busy and be passed over when
                // a blast picks one.
                e->AddComponent<ParticleEffect>().playOnAwake = false;
                g->AddChild(std::move(e));
            }
            root->AddChild(std::move(g));
        }
        auto bubble = std::make_unique<SceneObject>("Bubble");
        bubble->AddComponent<ParticleEffect>().playOnAwake = false;
        root->AddChild(std::move(bubble));
        auto songObject = std::make_unique<SceneObject>("BulletSong");
        SoundSource& song = songObject->AddComponent<SoundSource>();
        root->AddChild(std::move(songObject));
        auto boomObject = std::make_unique<SceneObject>("Boom");
        SoundSource& heavy = boomObject->AddComponent<SoundSource>();
        root->AddChild(std::move(boomObject));
        auto& m = root->AddComponent<Explosion>();
        // The reference stays good although its owner was moved into the root: moving a unique_ptr
        // hands over the pointer and leaves the object where it is.
        m._bulletSong = &song;
        m.boom = &heavy;
        m._power = 600;
        m._radius = kRadius;
        m.layerEnemy = 1u << 8;
        m.layerItem = 1u << kItemLayer;
        // The root joins the world only after its children and fields are complete, so the
        // manager's Start in the following step finds everything in place.
        manager = world.Adopt(std::move(root)).GetComponent<Explosion>();
        bulletSong = &song;
        boom = &heavy;
        Step();  // the manager's Start
    }

    // Hit points of the Academics the tests place; a blast takes 5.
    const float full = Authored("Enemy_Academic")._floatingValue.health;

    // Each call advances the world by one step, so enemies placed earlier have lived a little
    // longer than later ones. Without a body, the step also completes the removal that Destroy
    // began.
    game::Enemy& Enemy(Vec3 at, bool withBody = true) {
        game::Enemy& e = AddEnemy("Enemy_Academic", at);
        if (!withBody) e.object().GetComponent<Rigidbody>()->Destroy();
        Step();  // set-up, and a removed body is gone
        return e;
    }
    // Unlike Enemy, this does not step the world, so tests step once after placing props and
    // before the blast.
    Rigidbody& Prop(Vec3 at, int layer = kItemLayer) {
        SceneObject& o = world.CreateObject("Prop");
        o.SetLayer(layer);
        o.transform().SetPosition(at);
        o.AddComponent<Collider>().SetShape(platform::ColliderShape::Sphere);
        return o.AddComponent<Rigidbody>();
    }
    // The group is a child index of the manager: 0 for Fire, 1 for Nothing, 2 for Ice. The effects
    // come in the order they were created, which is also the order in which blasts take idle ones.
    std::vector<ParticleEffect*> Effects(int group) const {
        std::vector<ParticleEffect*> out;
        for (platform::Transform* t : manager->object().GetChild(group)->transform().children())
            out.push_back(t->object().GetComponent<ParticleEffect>());
        return out;
    }
    // Largest turn of the rig away from its rest over the next `seconds`, in degrees, and
    // whether it is still shaking at the end.
    float ShakeOver(float seconds, bool& stillShaking) {
        float most = 0;
        // Seconds become whole frames at 60 a second, and the 0.5 rounds to the nearest: 0.15 s
        // gives 9.5, cut to 9 steps.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) {
            Step();
            // The w of a unit quaternion is the cosine of half the turn. The absolute value is
            // needed because a quaternion and its negative are the same rotation, and the cap at 1
            // keeps rounding from making acos return NaN.
            const float w = std::min(1.0f, std::fabs(rig->transform().rotation().w));
            // For example, w = 0.99999 gives 2 * 0.00447 radians, about 0.51 degrees.
            most = std::max(most, 2 * std::acos(w) * 57.29578f);
        }
        stillShaking = world.tweens().IsTweening(*rig);
        return most;
    }
};

Vec3 Horizontal(Vec3 v) { return {v.x, 0, v.z}; }

// With a radius of 4.5, the enemies at 1.5 and 4 are inside and the one at 5.5 is outside. The
// bodiless one stands as near as the first and is still spared, which shows that damage depends on
// having a Rigidbody.
TEST(Explosion, APlayerFireBlastHurtsAndPushesEveryEnemyWithABodyInItsRadiusAndShakesLightly) {
    ExplosionWorld w;
    const Vec3 centre{6, 0, 6};
    game::Enemy& near = w.Enemy(centre + Vec3{1.5f, 0, 0});
    game::Enemy& edge = w.Enemy(centre + Vec3{0, 0, -4});
    game::Enemy& bodiless = w.Enemy(centre + Vec3{-1.5f, 0, 0}, false);
    game::Enemy& outside = w.Enemy(centre + Vec3{0, 0, 5.5f});
    Rigidbody& prop = w.Prop(centre + Vec3{-1, 0.5f, 1});
    // Equally far from the centre as the other prop but on layer 0, outside both masks, so it must
    // stay still.
    Rigidbody& otherLayer = w.Prop(centre + Vec3{1, 0.5f, 1}, 0);
    w.Step();

    w.manager->ActiveExplosion(TypeOfExplosion::Fire, centre, false);

    EXPECT_FLOAT_EQ(near._floatingValue.health, w.full - 5);
    EXPECT_FLOAT_EQ(edge._floatingValue.health, w.full - 5);
    EXPECT_FLOAT_EQ(bodiless._floatingValue.health, w.full);
    EXPECT_FLOAT_EQ(outside._floatingValue.health, w.full);
    Rigidbody& nearBody = *near.object().GetComponent<Rigidbody>();
    // Enemies are kinematic until a blast reaches them. The blast has to switch that off, or the
    // push would have no effect.
    EXPECT_FALSE(nearBody.isKinematic);
    EXPECT_TRUE(nearBody.useGravity);
    EXPECT_TRUE(outside.object().GetComponent<Rigidbody>()->isKinematic);
    EXPECT_EQ(w.bulletSong->playCount(), 1);
    EXPECT_EQ(w.boom->playCount(), 0);
    EXPECT_EQ(w.world.haptics().vibrateCount(), 0);
    ParticleEffect& effect = *w.Effects(0)[0];
    EXPECT_TRUE(effect.isPlaying());
    EXPECT_FLOAT_EQ(effect.transform().localScale().x, 1);
    EXPECT_FLOAT_EQ(effect.transform().position().x, centre.x);
    EXPECT_TRUE(w.world.tweens().IsTweening(*w.rig));

    w.Step();  // the pushes act in this physics step
    EXPECT_GT(nearBody.velocity().x, 0.5f);
    // The prop lies at (-1, 1) from the centre in x and z, so a positive product with that
    // direction means it moves outwards.
    EXPECT_GT(Horizontal(prop.velocity()).Dot(Vec3{-1, 0, 1}), 0.5f);
    EXPECT_LT(std::fabs(otherLayer.velocity().x), 1e-3f);

    bool shaking = true;
    const float turn = w.ShakeOver(0.15f, shaking);
    // Three axes at 0.3 degrees combine to at most 0.3 times the square root of 3, about 0.52. The
    // factor 1.74 is that root rounded up slightly.
    EXPECT_LE(turn, 0.3f * 1.74f);  // at most 0.3° on each axis
    EXPECT_FALSE(shaking);          // 0.1 s long
}

// The player's vibration setting, with the number of vibrations one bomb blast should then cause.
struct BombCase {
    bool vibration;
    int vibrations;
};

class BombBlast : public testing::TestWithParam<BombCase> {};

TEST_P(BombBlast, ABombFireBlastIsBigLoudAndStrongAndTheNextBlastIsOrdinaryAgain) {
    ExplosionWorld w;
    // This has to follow the world's construction, because the constructor turns vibration on.
    game::UIManager::Vibration = GetParam().vibration;
    const Vec3 centre{6, 0, 6};
    game::Enemy& enemy = w.Enemy(centre + Vec3{1, 0, 0});
    // Capture begins after the set-up, right before the blast whose log line is looked for.
    platform::LogCapture log;

    Explosion::Bomb = true;  // as a player bullet hitting an explosive prop sets it
    w.manager->ActiveExplosion(TypeOfExplosion::Fire, centre, false);

    // The blast uses up the flag within the call. If it stayed set, the second blast below would
    // be a bomb blast too.
    EXPECT_FALSE(Explosion::Bomb);
    EXPECT_FLOAT_EQ(enemy._floatingValue.health, w.full - 5);
    EXPECT_FLOAT_EQ(w.Effects(0)[0]->transform().localScale().x, 3);
    EXPECT_EQ(w.boom->playCount(), 1);
    EXPECT_EQ(w.bulletSong->playCount(), 0);
    EXPECT_EQ(w.world.haptics().vibrateCount(), GetParam().vibrations);
    if (GetParam().vibrations) {
        EXPECT_EQ(w.world.haptics().lastMilliseconds(), 50);
    }
    const auto lines = log.Drain();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[info] boom"), lines.end());
    bool shaking = false;
    // The turn must exceed the most that a light shake can reach, so this proves the strong shake
    // and not merely some shake.
    EXPECT_GT(w.ShakeOver(0.3f, shaking), 0.3f * 1.74f);
    EXPECT_TRUE(shaking);  // 0.5 s long

    w.manager->ActiveExplosion(TypeOfExplosion::Fire, centre, false);
    // The second blast takes effect 1 because effect 0 is still playing. Its scale is back to 1
    // and the count of boom stays where it was.
    EXPECT_FLOAT_EQ(w.Effects(0)[1]->transform().localScale().x, 1);
    EXPECT_EQ(w.boom->playCount(), 1);
    EXPECT_EQ(w.bulletSong->playCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Vibration, BombBlast, testing::Values(BombCase{true, 1}, BombCase{false, 0}));

// An enemy-side blast reaches half of 4.5, which is 2.25. The hero at 1 and the enemy at 1.5 are
// inside, while the enemy at 3.5 is beyond it, though the full radius would have caught it.
TEST(Explosion, AnEnemySideFireBlastHurtsTheHeroAndEnemiesWithinHalfTheRadiusAndNeverShakes) {
    for (bool bomb : {false, true}) {
        SCOPED_TRACE(bomb ? "the Miner's bomb" : "an enemy bullet");
        ExplosionWorld w;
        const Vec3 centre{1, 0, 0};  // the hero stands at the origin
        game::Enemy& inside = w.Enemy(centre + Vec3{0, 0, 1.5f});
        game::Enemy& beyondHalf = w.Enemy(centre + Vec3{0, 0, -3.5f});
        const float heroHealth = w.hero->_healthValue;

        Explosion::Bomb = bomb;
        w.manager->ActiveExplosion(TypeOfExplosion::Fire, centre, true);

        EXPECT_FALSE(Explosion::Bomb);
        EXPECT_FLOAT_EQ(w.hero->_healthValue, heroHealth - 5);
        EXPECT_FLOAT_EQ(inside._floatingValue.health, w.full - 5);
        EXPECT_FALSE(inside.object().GetComponent<Rigidbody>()->isKinematic);
        EXPECT_FLOAT_EQ(beyondHalf._floatingValue.health, w.full);
        // An enemy-side blast does not play the light sound even when it is not a bomb. With the
        // flag set, just the heavy one is heard.
        EXPECT_EQ(w.bulletSong->playCount(), 0);
        EXPECT_EQ(w.boom->playCount(), bomb ? 1 : 0);
        EXPECT_FLOAT_EQ(w.Effects(0)[0]->transform().localScale().x, bomb ? 3 : 1);
        w.Step();
        EXPECT_FALSE(w.world.tweens().IsTweening(*w.rig));
    }
}

// Freezing reaches a third of 4.5, which is 1.5, so the enemy at 1 is caught and the one at 2.5 is
// not. The prop, about 3 units away, is beyond that third and is still pushed.
TEST(Explosion, AnIceBlastFreezesEnemiesWithinAThirdAndPushesPropsOneFrameLater) {
    ExplosionWorld w;
    const Vec3 centre{6, 0, 6};
    game::Enemy& frozen = w.Enemy(centre + Vec3{1, 0, 0});
    game::Enemy& free = w.Enemy(centre + Vec3{-2.5f, 0, 0});
    Rigidbody& prop = w.Prop(centre + Vec3{0, 0.5f, 3});
    w.Step();

    w.manager->ActiveExplosion(TypeOfExplosion::Ice, centre, false);

    EXPECT_FLOAT_EQ(frozen.object().GetComponent<platform::NavAgent>()->speed, 0.5f);
    EXPECT_FLOAT_EQ(free.object().GetComponent<platform::NavAgent>()->speed, w.Authored("Enemy_Academic")._floatingValue.speedMove);
    EXPECT_FLOAT_EQ(frozen._floatingValue.health, w.full);
    // Ice slows an enemy without damage or a push, so its body stays kinematic, unlike after a
    // fire blast.
    EXPECT_TRUE(frozen.object().GetComponent<Rigidbody>()->isKinematic);
    EXPECT_EQ(w.bulletSong->playCount(), 1);
    EXPECT_TRUE(w.Effects(2)[0]->isPlaying());
    w.Step();
    EXPECT_LT(prop.velocity().z, 0.01f);  // the push is given in this frame's routines
    w.Step();
    EXPECT_GT(prop.velocity().z, 0.5f);
}

// The bomb flag brings the heavy sound, the vibration and the strong shake to ice as it does to
// fire, but the effect grows to 5 where fire uses 3.
TEST(Explosion, ABombIceBlastShakesStronglyAndScalesItsEffectFive) {
    ExplosionWorld w;
    Explosion::Bomb = true;
    w.manager->ActiveExplosion(TypeOfExplosion::Ice, {6, 0, 6}, false);
    EXPECT_FALSE(Explosion::Bomb);
    EXPECT_FLOAT_EQ(w.Effects(2)[0]->transform().localScale().x, 5);
    EXPECT_EQ(w.boom->playCount(), 1);
    EXPECT_EQ(w.bulletSong->playCount(), 0);
    EXPECT_EQ(w.world.haptics().vibrateCount(), 1);
    bool shaking = false;
    w.ShakeOver(0.3f, shaking);
    EXPECT_TRUE(shaking);
}

TEST(Explosion, WithEveryEffectPlayingABlastStillHurtsAndAPuffStillSounds) {
    // One effect per set, and no step between the four calls, so the third and fourth find their
    // sets busy.
    ExplosionWorld w(1);
    const Vec3 centre{6, 0, 6};
    game::Enemy& enemy = w.Enemy(centre + Vec3{1, 0, 0});
    w.manager->ActiveExplosion(TypeOfExplosion::Fire, centre, false);
    w.manager->ActiveExplosion(TypeOfExplosion::Nothing, centre, false);
    w.manager->ActiveExplosion(TypeOfExplosion::Fire, centre + Vec3{0, 0, 1}, false);
    w.manager->ActiveExplosion(TypeOfExplosion::Nothing, centre + Vec3{0, 0, 1}, false);
    // Both fire blasts reach the enemy, at distances of 1 and about 1.41, and take 5 each. Damage
    // does not wait for an idle effect.
    EXPECT_FLOAT_EQ(enemy._floatingValue.health, w.full - 10);
    EXPECT_EQ(w.bulletSong->playCount(), 4);
    EXPECT_EQ(w.Effects(0)[0]->playCount(), 1);
    EXPECT_EQ(w.Effects(1)[0]->playCount(), 1);
    EXPECT_FLOAT_EQ(w.Effects(0)[0]->transform().position().z, centre.z);  // not moved by the second
}

TEST(Explosion, APuffOnlyShowsAndSoundsAndLeavesTheBombFlagAlone) {
    ExplosionWorld w;
    const Vec3 centre{6, 0, 6};
    game::Enemy& enemy = w.Enemy(centre + Vec3{0.5f, 0, 0});
    // Setting the flag first shows that a puff neither acts as a bomb nor clears it, so the flag
    // still waits for the next real blast.
    Explosion::Bomb = true;
    w.manager->ActiveExplosion(TypeOfExplosion::Nothing, centre, false);
    EXPECT_TRUE(Explosion::Bomb);
    EXPECT_TRUE(w.Effects(1)[0]->isPlaying());
    EXPECT_FLOAT_EQ(w.Effects(1)[0]->transform().position().x, centre.x);
    EXPECT_EQ(w.bulletSong->playCount(), 1);
    EXPECT_FLOAT_EQ(enemy._floatingValue.health, w.full);
    EXPECT_TRUE(enemy.object().GetComponent<Rigidbody>()->isKinematic);
    w.Step();
    EXPECT_FALSE(w.world.tweens().IsTweening(*w.rig));

    w.manager->Bubble({3, 1.5f, 2});
    // Child 3 is the bubble, added to the manager after the three effect groups.
    ParticleEffect& bubble = *w.manager->object().GetChild(3)->GetComponent<ParticleEffect>();
    EXPECT_TRUE(bubble.isPlaying());
    EXPECT_FLOAT_EQ(bubble.transform().position().y, 1.5f);
}

TEST(Explosion, AKindOutsideTheEnumerationMakesNoExplosion) {
    ExplosionWorld w;
    game::Enemy& enemy = w.Enemy({6, 0, 6});
    // One value lies above the valid kinds and one below, tried on different sides, so a check of
    // just one bound would fail.
    w.manager->ActiveExplosion(static_cast<TypeOfExplosion>(3), {6, 0, 6}, false);
    w.manager->ActiveExplosion(static_cast<TypeOfExplosion>(-1), {6, 0, 6}, true);
    EXPECT_FLOAT_EQ(enemy._floatingValue.health, w.full);
    EXPECT_EQ(w.bulletSong->playCount(), 0);
    for (int group = 0; group < 3; ++group)
        for (ParticleEffect* e : w.Effects(group)) EXPECT_FALSE(e->isPlaying());
}

TEST(Explosion, TheConsoleOperationReadsKindPositionAndSideAsWordsOrAList) {
    ExplosionWorld w;
    const platform::StaticOperationInfo* op =
        platform::Registry::Instance().FindOperation("Explosion.ActiveExplosion");
    ASSERT_NE(op, nullptr);
    game::Enemy& enemy = w.Enemy({6, 0, 6});
    const float hero = w.hero->_healthValue;

    // The operation takes the kind, X, Z and the side. The blast is 0.5 from the enemy and too far
    // from the hero to matter.
    op->call("Fire 6 6.5 false");                 // player side: 5 to the enemy
    // A list may give the kind as a number. The enemy is about 8 units from this blast, so its
    // loss stays at 5.
    op->call("[1, 0.5, 0, true]");                // enemy side at the hero: 5 to the hero
    op->call("Ice 6 6 0");                        // freezes
    op->call("7 6 6 false");                      // not a kind: nothing
    EXPECT_FLOAT_EQ(enemy._floatingValue.health, w.full - 5);
    EXPECT_FLOAT_EQ(w.hero->_healthValue, hero - 5);
    EXPECT_FLOAT_EQ(enemy.object().GetComponent<platform::NavAgent>()->speed, 0.5f);

    // Positions beyond the world's bounds (and beyond what a float holds) are refused, not converted.
    for (const char* bad : {"Fire 6 6", "Smoke 6 6 false", "Fire x 6 false", "Fire 6 6 maybe", "", "[\"Ice\", 1, 2]",
                            "Fire 3e9 0 false", "Fire 0 -1001 false", "Fire 1e300 0 false", "Fire 0 1e39 true"}) {
        SCOPED_TRACE(bad);
        // The cases cover missing values, unknown words, empty text, a short list and numbers
        // outside the range. 1e39 also exceeds the largest float, about 3.4e38, so the range must
        // be tested before any conversion.
        EXPECT_THROW(op->call(bad), platform::FieldError);
    }
    try {
        op->call("Fire 3e9 0 false");
    } catch (const platform::FieldError& e) {
        // The loop has already shown that this text throws. Here the message is checked, since it
        // has to tell the user which value is wrong and what range is allowed.
        EXPECT_NE(std::string(e.what()).find("X is a number from -1000 to 1000"), std::string::npos) << e.what();
    }
    EXPECT_FLOAT_EQ(enemy._floatingValue.health, w.full - 5) << "a refused call does nothing";
    // With no manager in the scene the operation must report an error and not use a null pointer.
    // This comes last because the later calls could no longer reach the manager.
    Explosion::Singleton = nullptr;
    EXPECT_THROW(op->call("Fire 0 0 false"), platform::FieldError);
}

TEST(Explosion, ARespawnerBringsItsPropBackAtTheFirstCheckAfterItWasBlownUp) {
    ExplosionWorld w;
    SceneObject& holder = w.world.CreateObject("Respawner");
    SceneObject& prop = w.world.CreateObject("Barrel", &holder);
    w.world.CreateObject("Second", &holder);
    game::Bomb& respawner = holder.AddComponent<game::Bomb>();
    // The interval and both children are in place before the step below, because Start collects
    // the watched prop and sets the first check.
    respawner._timerCheck = 1;
    w.Step();  // Start: first check 1 s from now
    ASSERT_EQ(respawner._bombs.size(), 1u);

    w.Run(0.3f);
    prop.SetActive(false);  // a player bullet hit it
    holder.transform().GetChild(1)->object().SetActive(false);
    // The time is now 0.9 s, before the check at 1 s, so the prop is still gone. The next 0.15 s
    // passes that check.
    w.Run(0.6f);
    EXPECT_FALSE(prop.activeSelf());
    w.Run(0.15f);
    EXPECT_TRUE(prop.activeSelf());
    EXPECT_FALSE(holder.transform().GetChild(1)->object().activeSelf());  // only the first child is watched

    prop.SetActive(false);
    // This runs from about 1.05 s to 2.05 s and so takes in the check at 2 s, which shows that the
    // checks repeat.
    w.Run(1.0f);
    EXPECT_TRUE(prop.activeSelf());

    // Nothing to watch: the checks run on without effect.
    game::Bomb& empty = w.world.CreateObject("Empty").AddComponent<game::Bomb>();
    w.Run(2);
    EXPECT_TRUE(empty._bombs.empty());
}

}  // namespace
