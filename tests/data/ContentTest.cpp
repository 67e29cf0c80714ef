/*
 * Loads the fixture content into a world and checks what scenes, templates and records become as
 * live objects. Every test but the last builds a Loaded, which registers the types and loads the
 * content; templates and records can be used from then on, while scene objects exist only after
 * LoadSceneNow. Many checks compare addresses, because a reference must reach the right instance
 * and not just one with equal values. The expected numbers and names come from the fixture files,
 * so a change there has to be matched here.
 */
#include <gtest/gtest.h>

#include "TestContent.h"
#include "platform/scene/World.h"

using datatest::Gun;
using datatest::Launcher;
using datatest::Mover;
using datatest::Wave;
using platform::SceneObject;
using platform::Vec3;
using platform::World;

namespace {

// Allows 1e-4 per component for rounding. Angles are compared as plain numbers, so 360 does not
// match 0.
void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Registration comes before Load, since the files name component and record types that must be
// known by then.
struct Loaded {
    World world;
    data::Content content;
    Loaded() {
        datatest::RegisterTestTypes(content);
        content.Load(datatest::FixtureContent(), world);
    }
    SceneObject& Get(std::string_view path) {
        SceneObject* o = world.Find(path);
        // Throwing ends the test with the missing path in its message, where a null pointer would
        // be dereferenced by the caller.
        if (!o) throw std::runtime_error("no object " + std::string(path));
        return *o;
    }
};

}  // namespace

TEST(SceneLoad, BuildsObjectsWithPlacementFlagsAndFieldValues) {
    Loaded l;
    l.world.LoadSceneNow(1);
    EXPECT_EQ(l.world.activeScene(), 1);

    SceneObject& floor = l.Get("Floor");
    EXPECT_TRUE(floor.isStatic());
    EXPECT_EQ(floor.layer(), 3);
    ExpectNear(floor.transform().localPosition(), {0, -0.5f, 0}, "floor position");
    ExpectNear(floor.transform().localScale(), {30, 1, 30}, "floor scale");

    SceneObject& hero = l.Get("Hero");
    ExpectNear(hero.transform().localEulerAngles(), {10, 45, 0}, "hero rotation");
    Mover* m = hero.GetComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->speed, 6.5f);
    EXPECT_EQ(m->count, 3);
    EXPECT_EQ(m->label, "hero");
    // Mover starts with speed 1, so 6.5 here shows that the file's value was already set when
    // Awake ran.
    EXPECT_FLOAT_EQ(m->speedAtAwake, 6.5f);

    // Children keep file order and their own flags; a component may start disabled.
    SceneObject& arena = l.Get("Arena");
    ASSERT_EQ(arena.transform().childCount(), 3);
    EXPECT_EQ(arena.GetChild(0)->name(), "Gate");
    EXPECT_EQ(arena.GetChild(1)->name(), "Post");
    EXPECT_EQ(arena.GetChild(2)->name(), "Sentry");
    EXPECT_FALSE(arena.GetChild(0)->activeSelf());
    EXPECT_FALSE(l.Get("Goal").GetComponent<Mover>()->enabled());
    EXPECT_TRUE(l.Get("Keeper").survivesSceneLoads());
}

// Each of the three fields takes another kind of reference: an object, a Transform reached through
// a path, and a component on another object.
TEST(SceneLoad, ResolvesForwardPathAndComponentReferences) {
    Loaded l;
    l.world.LoadSceneNow(1);
    Mover* m = l.Get("Hero").GetComponent<Mover>();
    EXPECT_EQ(m->target.get(), &l.Get("Goal"));  // Goal comes after Hero in the file
    EXPECT_EQ(m->aim.get(), &l.Get("Arena/Gate").transform());
    EXPECT_EQ(m->partner.get(), l.Get("Goal").GetComponent<Mover>());
}

TEST(SceneLoad, ATemplateCopyTakesTheObjectsOverridesAndKeepsTheRest) {
    Loaded l;
    l.world.LoadSceneNow(1);
    SceneObject& turret = l.Get("Turret1");
    const SceneObject& original = *l.world.FindTemplate("Turret");

    ExpectNear(turret.transform().localPosition(), {7, 0, 7}, "overridden position");
    ExpectNear(turret.transform().localEulerAngles(), {0, 90, 0}, "template rotation");
    std::vector<Mover*> movers;
    // The template's Mover comes first and the one added by the scene object second; the indexes
    // below depend on that order.
    turret.GetComponents(movers);
    ASSERT_EQ(movers.size(), 2u);
    // A plain copy of Turret has speed 4. Only the fields the scene object gives are replaced, so
    // the label beside it survives.
    EXPECT_FLOAT_EQ(movers[0]->speed, 11);  // overridden
    EXPECT_EQ(movers[0]->label, "turret");  // kept
    EXPECT_EQ(movers[1]->label, "extra");   // added
    EXPECT_EQ(movers[1]->target.get(), &l.Get("Hero"));

    // References inside the template point at the copy's own objects.
    SceneObject* barrel = turret.FindChild("Base/Barrel");
    ASSERT_NE(barrel, nullptr);
    EXPECT_EQ(movers[0]->target.get(), barrel);
    EXPECT_EQ(barrel->GetComponent<Mover>()->target.get(), &turret);
    // The template has a barrel at the same path, so a reference copied without being redirected
    // would still look right by name; only the address tells them apart.
    EXPECT_NE(movers[0]->target.get(), original.FindChild("Base/Barrel"));
    // A reference to a template is not redirected: the copy still names the Bullet template
    // itself.
    EXPECT_EQ(turret.GetComponent<Launcher>()->shot.get(), l.world.FindTemplate("Bullet"));
}

TEST(SceneLoad, ATemplateCopyMayBeAChildAndNamesBothItsOwnObjectsAndTheScenes) {
    Loaded l;
    l.world.LoadSceneNow(1);
    SceneObject* sentry = l.world.Find("Arena/Sentry");
    ASSERT_NE(sentry, nullptr);
    // This is the world position, unlike the local positions checked elsewhere, so it includes the
    // parent's placement.
    ExpectNear(sentry->transform().position(), {0, 0, -5}, "placed under its parent");
    Mover* m = sentry->GetComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->speed, 2);
    // One copy holds references of both kinds: target is found among its own objects, while aim
    // leads out of it to Gate, its sibling in the scene.
    EXPECT_EQ(m->target.get(), sentry->FindChild("Base/Barrel"));
    EXPECT_EQ(m->aim.get(), &l.world.Find("Arena/Gate")->transform());
    // Gate is inactive, but only a parent's state would reach Sentry.
    EXPECT_TRUE(sentry->activeInHierarchy());
}

// Scene 1 has to be loaded first, because it creates the Keeper that scene 2 refers to.
TEST(SceneLoad, ASecondSceneReplacesTheFirstAndNamesItsSurvivors) {
    Loaded l;
    l.world.LoadSceneNow(1);
    SceneObject& keeper = l.Get("Keeper");
    l.world.LoadSceneNow(2);
    EXPECT_EQ(l.world.Find("Hero"), nullptr);
    // The same address means Keeper was carried over and not built again, so the reference taken
    // before the load is still valid.
    ASSERT_EQ(l.world.Find("Keeper"), &keeper);
    Mover* m = l.Get("Follower").GetComponent<Mover>();
    EXPECT_EQ(m->target.get(), &keeper);
    // Hand is a child of Keeper and survives along with it.
    EXPECT_EQ(m->aim.get(), &keeper.FindChild("Hand")->transform());
}

// No scene is loaded here: Instantiate needs only the templates that Load put into the world.
TEST(Templates, ACopyKeepsFieldsPlacementInactivityAndPointsAtItsOwnObjects) {
    Loaded l;
    const SceneObject* bulletTemplate = l.world.FindTemplate("Bullet");
    ASSERT_NE(bulletTemplate, nullptr);
    SceneObject& bullet = l.world.Instantiate(*bulletTemplate);
    // Bullet is inactive as a template and its copy stays so; Turret below is copied active.
    EXPECT_FALSE(bullet.activeSelf());
    EXPECT_FALSE(bullet.activeInHierarchy());
    EXPECT_EQ(bullet.layer(), 8);
    ExpectNear(bullet.transform().localScale(), {0.2f, 0.2f, 0.2f}, "bullet scale");
    EXPECT_FLOAT_EQ(bullet.GetComponent<Mover>()->speed, 20);

    SceneObject& turret = l.world.Instantiate(*l.world.FindTemplate("Turret"));
    EXPECT_TRUE(turret.activeInHierarchy());
    ExpectNear(turret.transform().localPosition(), {1, 2, 3}, "turret position");
    SceneObject* barrel = turret.FindChild("Base/Barrel");
    ASSERT_NE(barrel, nullptr);
    ExpectNear(barrel->transform().localPosition(), {0, 0, 1}, "barrel position");
    Mover* m = turret.GetComponent<Mover>();
    EXPECT_FLOAT_EQ(m->speed, 4);
    // Awake on a copy sees the template's 4, so the fields are copied before the hook runs.
    EXPECT_FLOAT_EQ(m->speedAtAwake, 4);
    EXPECT_EQ(m->target.get(), barrel);
    EXPECT_EQ(m->aim.get(), &barrel->transform());
    // References to an object, a Transform and a component are all redirected into the copy, and
    // the barrel's own reference leads back up to the copied root.
    EXPECT_EQ(m->partner.get(), barrel->GetComponent<Mover>());
    EXPECT_EQ(barrel->GetComponent<Mover>()->target.get(), &turret);
}

TEST(Templates, ATemplateMayCopyAnotherDefinedInALaterFile) {
    Loaded l;
    // BigTurret.json sorts before the Turret.json it copies.
    const SceneObject* big = l.world.FindTemplate("BigTurret");
    ASSERT_NE(big, nullptr);
    ExpectNear(big->transform().localScale(), {2, 2, 2}, "own scale");
    ExpectNear(big->transform().localPosition(), {1, 2, 3}, "copied position");
    Mover* m = big->GetComponent<Mover>();
    EXPECT_FLOAT_EQ(m->speed, 9);
    EXPECT_EQ(m->label, "turret");
    // Copying one template into another redirects references as well: target is BigTurret's own
    // barrel, not Turret's.
    EXPECT_EQ(m->target.get(), big->FindChild("Base/Barrel"));
    EXPECT_EQ(big->GetComponent<Launcher>()->gun->damage, 2.5f);  // kept from Turret
    EXPECT_EQ(big->GetComponent<Launcher>()->shot.get(), big);    // a template may name itself
}

TEST(Records, AreParsedWithNestedListsAndSharedByWhatNamesThem) {
    Loaded l;
    // Records are looked up by type and name; a name that no Gun has gives null, as Bazooka shows
    // below.
    auto pistol = l.content.Record<Gun>("Pistol");
    auto rifle = l.content.Record<Gun>("Rifle");
    ASSERT_TRUE(pistol && rifle);
    EXPECT_EQ(pistol->name, "Pistol");
    EXPECT_FLOAT_EQ(pistol->damage, 2.5f);
    EXPECT_EQ(pistol->bullet.get(), l.world.FindTemplate("Bullet"));  // a record naming a template
    EXPECT_FALSE(rifle->bullet);
    EXPECT_EQ(l.content.Record<Gun>("Bazooka"), nullptr);

    // Wave has no name field, so its records are told apart by their order in the list.
    auto waves = l.content.RecordsOf<Wave>();
    ASSERT_EQ(waves.size(), 2u);
    EXPECT_FLOAT_EQ(waves[0]->delaySeconds, 1.5f);
    ASSERT_EQ(waves[0]->groups.size(), 2u);
    // Equal addresses show that the group holds the shared Pistol record and not a copy of it.
    EXPECT_EQ(waves[0]->groups[0].gun.get(), pistol.get());
    EXPECT_EQ(waves[0]->groups[0].count, 3);
    EXPECT_EQ(waves[0]->groups[1].gun.get(), rifle.get());
    EXPECT_TRUE(waves[1]->groups.empty());

    // A component naming a record holds the one shared record, in templates and their copies.
    EXPECT_EQ(l.world.FindTemplate("Turret")->GetComponent<Launcher>()->gun.get(), pistol.get());
    l.world.LoadSceneNow(1);
    Launcher* keeper = l.Get("Keeper").GetComponent<Launcher>();
    EXPECT_EQ(keeper->gun.get(), rifle.get());
    EXPECT_EQ(keeper->shot.get(), l.world.FindTemplate("BigTurret"));
}

TEST(Records, ATypeNamedOtherwiseThanItsAssetTypeIsRefused) {
    data::RecordTypes types;
    // Gun::kAssetType is "Gun", so the differing name makes Add throw. The lookup after it shows
    // that the refused name was not left behind.
    EXPECT_THROW(types.Add<Gun>("Guns"), std::invalid_argument);  // AssetRef<Gun> could never find one
    EXPECT_EQ(types.Find("Guns"), nullptr);
}
