// The hero on foot: steering by stick and keys, facing, animation values, health, death and
// the creation-time choices of model and maximum health.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "core/dispatch/Action.h"
#include "hero/FloatingJoystick.h"
#include "hero/Hero.h"
#include "platform/io/Input.h"
#include "platform/io/Store.h"
#include "platform/media/Animator.h"
#include "platform/media/Haptics.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Bar.h"
#include "platform/ui/Joystick.h"
#include "round/UIManager.h"

using namespace platform;
using game::Hero;
using game::UIManager;

namespace {

// Each test builds a HeroRig, whose constructor fills a small world and runs one frame, so the
// hero has started before the test body begins. The test then steers through the stick or
// keyboard, or calls the hero directly, advances time in fixed frames and reads back position,
// facing, animator values, health and the death count. Settings the hero reads while it is created
// have to go in through the constructor's arguments. UIManager::PlayGame, UIManager::Singleton and
// Hero::DeadHero are static and outlive any one world, so the rig and the probe clean up or
// overwrite what they put there.
constexpr double kFrame = 1.0 / 60.0;

// Counts the hero's deaths while it is enabled.
class DeathProbe final : public Component {
public:
    int deaths = 0;
    void OnDead() { ++deaths; }
    void OnEnable() override { Hero::DeadHero.Add(game::Action::Bind<&DeathProbe::OnDead>(*this)); }
    // The event is static, so a binding left in it would point at a probe that died with its
    // world. Removal passes a newly bound action, which has to name the same method and object as
    // the one added.
    void OnDisable() override { Hero::DeadHero.Remove(game::Action::Bind<&DeathProbe::OnDead>(*this)); }
};

// A floor, a stick, a HUD that only takes heroMove (kept inactive, so none of its own round
// flow runs), and a hero with its three models, weapon mounts and health bar, started.
struct HeroRig {
    World world;
    // These pointers own nothing: the world takes each object through Adopt, and they stay valid
    // for as long as the rig's world does.
    Hero* hero = nullptr;
    Joystick* stick = nullptr;
    UIManager* ui = nullptr;
    Bar* bar = nullptr;
    DeathProbe* probe = nullptr;
    std::array<SceneObject*, 3> children{};  // in child order
    std::array<Animator*, 3> animators{};     // in "curHero" order
    std::array<Transform*, 3> mounts{};       // in "curHero" order

    explicit HeroRig(int curHero = 0, int heroLevel = 0, float maxHealth = 200, float speedMove = 0.5f) {
        // Both numbers must be stored before the hero is created, because the shown model and the
        // maximum health are chosen then and not looked up again by these tests.
        world.store().SetInt("curHero", curHero);
        world.store().SetInt("HeroLevel", heroLevel);

        auto floor = std::make_unique<SceneObject>("floor");
        // The box is 1 high and centred at −0.5, so its top lies at y = 0, where the hero's feet
        // start.
        floor->transform().SetPosition({0, -0.5f, 0});
        auto& box = floor->AddComponent<Collider>();
        box.SetShape(ColliderShape::Box);
        box.SetSize({60, 1, 60});
        world.Adopt(std::move(floor));

        auto stickObject = std::make_unique<SceneObject>("stick");
        stick = &stickObject->AddComponent<Joystick>();
        auto& floating = stickObject->AddComponent<game::FloatingJoystick>();
        world.Adopt(std::move(stickObject));

        auto hud = std::make_unique<SceneObject>("hud");
        hud->SetActive(false);
        ui = &hud->AddComponent<UIManager>();
        world.Adopt(std::move(hud));
        // The HUD is published by hand and before the hero starts: the rig does not set the hero's
        // own script.uiManager, yet the hero is expected to end up with this object.
        UIManager::Singleton = ui;

        auto probeObject = std::make_unique<SceneObject>("probe");
        probe = &probeObject->AddComponent<DeathProbe>();
        world.Adopt(std::move(probeObject));

        auto h = std::make_unique<SceneObject>("Hero");
        auto& cc = h->AddComponent<CharacterController>();
        cc.SetRadius(0.5f);
        cc.SetHeight(2);
        // Height 2 around a centre at y = 1 puts the bottom of the controller at the object's
        // origin.
        cc.SetCenter({0, 1, 0});
        // Child order and "curHero" order differ in the last two places: child 1 belongs to hero 2
        // and child 2 to hero 1. For i = 1, k is 2, so Model1's animator and mount land in slot 2
        // of their arrays.
        constexpr std::array<int, 3> heroOfChild{0, 2, 1};
        for (int i = 0; i < 3; ++i) {
            SceneObject& model = h->CreateChild("Model" + std::to_string(i));
            // All models start hidden, so one that is active later was shown by the hero.
            model.SetActive(false);
            const auto k = static_cast<size_t>(heroOfChild[static_cast<size_t>(i)]);
            children[static_cast<size_t>(i)] = &model;
            animators[k] = &model.AddComponent<Animator>();
            mounts[k] = &model.CreateChild("PointWeapon").transform();
        }
        SceneObject& barObject = h->CreateChild("bar");
        bar = &barObject.AddComponent<Bar>();
        hero = &h->AddComponent<Hero>();
        // The hero's lists are filled in "curHero" order, so index 1 holds the parts of Model2.
        for (int k = 0; k < 3; ++k) {
            hero->_component.animator.push_back(animators[static_cast<size_t>(k)]);
            hero->pointWeapon.push_back(mounts[static_cast<size_t>(k)]);
        }
        hero->_amountHPBar = bar;
        hero->script.floatingJoystick = &floating;
        // This is only the base value; health() adds 50 for each stored hero level. It is set
        // before Adopt so that the hero starts with it.
        hero->floatingValue._health = maxHealth;
        hero->floatingValue.speedMove = speedMove;
        world.Adopt(std::move(h));
        world.Step(kFrame);  // Start
    }
    // PlayGame is static, so a round switched on by one test would still be in play in the next.
    ~HeroRig() { UIManager::PlayGame = false; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    Vec3 position() const { return hero->transform().position(); }
    Vec3 forward() const { return hero->transform().forward(); }
    // Reads hero 0's animator only; a rig built for another "curHero" has to ask its own entry in
    // animators.
    int animation() const { return animators[0]->GetInteger("Animation"); }
};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(Hero, RunsWhereTheStickPointsWithUpAsMinusXAndRightAsPlusZ) {
    struct Case { Vec2 stick; Vec3 direction; };
    // The square root of 0.5 is about 0.707 on each axis, a diagonal of length 1, so the slanted
    // run covers the same distance as a straight one. The half-deflected case covers half of it,
    // 1.25 units.
    const float d = std::sqrt(0.5f);
    for (Case c : {Case{{0, 1}, {-1, 0, 0}}, Case{{1, 0}, {0, 0, 1}}, Case{{0, -1}, {1, 0, 0}},
                   Case{{d, d}, {-d, 0, d}}, Case{{0, 0.5f}, {-0.5f, 0, 0}}}) {
        HeroRig rig(0, 0, 200, /*speedMove=*/0.5f);
        rig.stick->SetValue(c.stick);
        rig.Frames(30);
        // 0.5 s at speedMove × 10 = 5 units/s per unit of deflection.
        ExpectNear(rig.position(), c.direction * 2.5f, 0.05f, "position");
        // Facing ignores how far the stick is pushed, so the half-length direction is normalised
        // before comparing.
        ExpectNear(rig.forward(), c.direction.Normalized(), 1e-3f, "facing");
        EXPECT_EQ(rig.animation(), 2);
        EXPECT_TRUE(rig.ui->heroMove);
    }
}

// Turning about is π, about 3.14 radians: the first frame takes 2 of them and the second the
// remaining 1.14.
TEST(Hero, TurnsAtMostTwoRadiansAFrameSoTurningAboutTakesTwoFrames) {
    HeroRig rig;
    rig.stick->SetValue({-1, 0});  // towards −z, straight behind the start facing +z
    rig.Frames(1);
    // Rounding can push the dot product slightly past 1, where acos gives NaN, hence the clamp.
    const float turned = std::acos(std::clamp(rig.forward().Dot({0, 0, 1}), -1.0f, 1.0f));
    EXPECT_NEAR(turned, 2.0f, 1e-3f);
    rig.Frames(1);
    ExpectNear(rig.forward(), {0, 0, -1}, 1e-3f, "second frame");
}

TEST(Hero, StandingWithoutAVolleyIdlesLowersTheMountAndKeepsFacing) {
    HeroRig rig;
    rig.stick->SetValue({1, 0});
    rig.Frames(5);
    rig.stick->SetValue({0, 0});
    rig.Frames(2);
    EXPECT_EQ(rig.animation(), 10);
    EXPECT_FALSE(rig.ui->heroMove);
    // Comparing the rotated forward vectors avoids comparing quaternions, where q and −q are the
    // same rotation. The local rotation is used, so the hero's own facing plays no part.
    ExpectNear(rig.mounts[0]->localRotation() * Vec3::Forward(), Quat::Euler(-93, 0, 0) * Vec3::Forward(), 1e-4f,
               "mount");
    ExpectNear(rig.forward(), {0, 0, 1}, 1e-3f, "still facing +z");
}

TEST(Hero, RunningPointsTheShownModelsWeaponMountAlongTheFacing) {
    // Hero 2 is child 1, so its mount and animator are found under Model1 but at index 2.
    HeroRig rig(2);
    rig.stick->SetValue({0, 1});
    rig.Frames(3);
    ExpectNear(rig.mounts[2]->forward(), {-1, 0, 0}, 1e-3f, "mount of hero 2");
    EXPECT_EQ(rig.animators[2]->GetInteger("Animation"), 2);
    EXPECT_EQ(rig.animators[0]->GetInteger("Animation"), 0) << "other models' controllers untouched";
}

TEST(Hero, BeforeItFirstMovesTheHeroLooksAlongZeroThatIsTheIdentity) {
    HeroRig rig;
    // A yaw set from outside lasts only until the next frame: with _direct still zero the hero's
    // rotation is written back to the identity, so forward returns from +x to +z.
    rig.hero->transform().SetEulerAngles({0, 90, 0});
    rig.Frames(1);
    EXPECT_EQ(rig.hero->_direct, Vec3::Zero());
    ExpectNear(rig.forward(), {0, 0, 1}, 1e-4f, "identity");
}

TEST(Hero, EachStickAxisAtRestGivesWayToItsKeyboardAxis) {
    HeroRig rig;
    rig.world.input().SetKey(Input::Key::Up, true);
    rig.Frames(30);
    ExpectNear(rig.position(), {-2.5f, 0, 0}, 0.05f, "keyboard up");
    rig.world.input().SetKey(Input::Key::Up, false);
    // Horizontal comes from the stick, vertical (at rest on the stick) from the down key.
    rig.stick->SetValue({1, 0});
    rig.world.input().SetKey(Input::Key::Down, true);
    rig.world.input().SetKey(Input::Key::Left, true);  // loses to the stick's horizontal
    rig.Frames(30);
    // The hero starts this leg at x = −2.5. The down key brings it back by +2.5 while the stick
    // carries it +2.5 along z, ending at (0, 0, 2.5). Each axis runs at full speed, as two
    // separate inputs of 1 are not scaled down to length 1.
    ExpectNear(rig.position(), {0, 0, 2.5f}, 0.05f, "stick right, key down");
}

TEST(Hero, WithControlOffItNeitherMovesNorTurnsAndHeroMoveKeepsItsValue) {
    HeroRig rig;
    rig.stick->SetValue({0, 1});
    rig.Frames(2);
    const Vec3 at = rig.position();
    rig.hero->ActiveControl(false);
    // The stick moves while control is off, so a hero that still listened would turn or drift
    // towards +z.
    rig.stick->SetValue({1, 0});
    rig.Frames(10);
    ExpectNear(rig.position(), at, 1e-4f, "stopped");
    ExpectNear(rig.forward(), {-1, 0, 0}, 1e-3f, "facing kept");
    EXPECT_TRUE(rig.ui->heroMove);
    rig.hero->ActiveControl(true);
    // One frame is enough, as the quarter turn of 1.57 radians is below the 2 radians a frame
    // allows.
    rig.Frames(1);
    ExpectNear(rig.forward(), {0, 0, 1}, 1e-3f, "steers again");
}

TEST(Hero, AVolleyWithoutATargetKeepsTheFacingWhileRunning) {
    HeroRig rig;
    rig.stick->SetValue({0, 1});
    rig.Frames(2);
    // The flag is set by hand and the rig has no turret, so the volley has no target to face. The
    // hero keeps the −x facing of its first two frames while it runs about 2.5 units along +z.
    rig.hero->isAttack = true;
    rig.stick->SetValue({1, 0});
    rig.Frames(30);
    ExpectNear(rig.forward(), {-1, 0, 0}, 1e-3f, "facing kept");
    EXPECT_GT(rig.position().z, 2.0f) << "still runs";
}

TEST(Hero, HiddenAndShownAgainItDoesNotResendTheIdleValue) {
    HeroRig rig;
    rig.stick->SetValue({0, 1});
    rig.Frames(2);
    rig.hero->object().SetActive(false);
    rig.hero->object().SetActive(true);
    rig.stick->SetValue({0, 0});
    rig.Frames(2);
    // In the plain standing test the same stop reaches the animator as 10. After hiding and
    // showing, _numberAnimation holds 10 while the animator still holds 2, so the two values can
    // disagree and one cannot stand in for the other.
    EXPECT_EQ(rig.hero->_numberAnimation, 10);
    EXPECT_EQ(rig.animation(), 2) << "the controller still holds the running value";
}

TEST(Hero, HealthChangesFollowSignsCapsAndTheShield) {
    struct Case { const char* name; bool immortal; float start; float amount; float expected; };
    // Full health is 200 at level 0, so 150 + 80 stops at 200, while 10 − 15 goes on to −5. The
    // shield blocks only negative amounts.
    for (Case c : {Case{"harm", false, 100, -30, 70}, Case{"heal", false, 100, 30, 130},
                   Case{"heal past full fills exactly", false, 150, 80, 200},
                   Case{"harm below zero has no floor", false, 10, -15, -5},
                   Case{"shield ignores harm", true, 100, -30, 100}, Case{"shield still heals", true, 100, 30, 130}}) {
        HeroRig rig;
        rig.hero->immortal = c.immortal;
        rig.hero->_healthValue = c.start;
        rig.hero->Health(c.amount);
        EXPECT_FLOAT_EQ(rig.hero->_healthValue, c.expected) << c.name;
        // The fill is health over the maximum, held within 0 and 1: 70 shows as 0.35, and −5 as 0.
        EXPECT_FLOAT_EQ(rig.bar->fill(), std::clamp(c.expected / 200.0f, 0.0f, 1.0f)) << c.name;
    }
}

TEST(Hero, HealthOnAHiddenHeroChangesNothing) {
    HeroRig rig;
    rig.hero->object().SetActive(false);
    rig.hero->Health(-50);
    EXPECT_FLOAT_EQ(rig.hero->_healthValue, 200);
}

TEST(Hero, DamageOutsideARoundInPlayIsIgnored) {
    HeroRig rig;
    UIManager::PlayGame = false;
    rig.hero->DoDamage(-50);
    // Zero health is the state in which a hit during a round kills, so this second call shows that
    // the round check comes first.
    rig.hero->_healthValue = 0;
    rig.hero->DoDamage(-50);
    EXPECT_FLOAT_EQ(rig.hero->_healthValue, 0);
    EXPECT_EQ(rig.probe->deaths, 0);
    EXPECT_TRUE(rig.hero->_isControl);
}

TEST(Hero, TheHitThatEmptiesTheBarDoesNotKillTheNextOneDoes) {
    HeroRig rig;
    UIManager::PlayGame = true;
    rig.hero->_healthValue = 10;
    // DoDamage looks at the health it finds before taking any off. It finds 10, so the hero lives
    // on at −5; the next call finds −5, kills and subtracts nothing.
    rig.hero->DoDamage(-15);
    EXPECT_FLOAT_EQ(rig.hero->_healthValue, -5);
    EXPECT_FLOAT_EQ(rig.bar->fill(), 0);
    EXPECT_EQ(rig.probe->deaths, 0);
    EXPECT_TRUE(rig.hero->_isControl);

    rig.hero->DoDamage(-1);
    EXPECT_EQ(rig.probe->deaths, 1);
    EXPECT_FALSE(rig.hero->_isControl);
    EXPECT_EQ(rig.animators[0]->TriggerCount("Death"), 1);
    EXPECT_FLOAT_EQ(rig.hero->_healthValue, -5) << "the killing call changes no health";

    const Vec3 at = rig.position();
    rig.stick->SetValue({0, 1});
    rig.Frames(5);
    ExpectNear(rig.position(), at, 1e-4f, "a dead hero does not steer");
}

TEST(Hero, AShieldedHeroAtZeroHealthStillDies) {
    HeroRig rig;
    UIManager::PlayGame = true;
    rig.hero->immortal = true;
    // The shield stops the loss of health, not the death check: a hit that finds health at zero
    // kills all the same.
    rig.hero->_healthValue = 0;
    rig.hero->DoDamage(-5);
    EXPECT_EQ(rig.probe->deaths, 1);
}

TEST(Hero, ShowsTheModelChildThatCurHeroNames) {
    struct Case { int curHero; int shownChild; };  // -1: none
    for (Case c : {Case{0, 0}, Case{1, 2}, Case{2, 1}, Case{3, -1}, Case{-1, -1}}) {
        HeroRig rig(c.curHero);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(rig.children[static_cast<size_t>(i)]->activeSelf(), i == c.shownChild)
                << "curHero " << c.curHero << " child " << i;
        rig.stick->SetValue({0, 1});
        rig.Frames(2);  // a hero without a model still steers
        // For 3 and −1 there is no animator or mount at that index, so steering must not depend on
        // having one.
        EXPECT_LT(rig.position().x, 0.0f) << "curHero " << c.curHero;
    }
}

TEST(Hero, MaximumHealthGrowsFiftyPerHeroLevelAndPerInRoundUpgrade) {
    HeroRig rig(0, /*heroLevel=*/3, /*maxHealth=*/200);
    // The base 200 plus 3 levels of 50 gives 350, and one upgrade adds 50 more for 400. The
    // upgrade raises only the maximum; current health stays at 120.
    EXPECT_FLOAT_EQ(rig.hero->floatingValue.health(), 350);
    EXPECT_FLOAT_EQ(rig.hero->_healthValue, 350) << "starts full";
    rig.hero->_healthValue = 120;
    rig.hero->BuffAttribute();
    EXPECT_FLOAT_EQ(rig.hero->floatingValue.health(), 400);
    EXPECT_FLOAT_EQ(rig.hero->_healthValue, 120);
    EXPECT_FLOAT_EQ(rig.hero->floatingValue.buffDamage, 1);
    EXPECT_FLOAT_EQ(rig.hero->floatingValue.buffSpeedAttack, 0.01f);
}

TEST(Hero, PublishesItselfAndInitialisesTheHaptics) {
    HeroRig rig;
    EXPECT_EQ(Hero::Singleton.get(), rig.hero);
    EXPECT_TRUE(rig.world.haptics().initialised());
    EXPECT_EQ(rig.hero->script.uiManager.get(), rig.ui);
}

}  // namespace
