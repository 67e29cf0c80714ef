/*
 * Drives a World through fixed steps and checks when component hooks run, when objects and
 * references go away, and in what order. Most tests hand probes a shared Journal, clear it once
 * the setup noise is over, act, and compare the whole list, so an extra hook fails a test as
 * surely as a missing one. Creation, adoption and activation are checked before the next Step,
 * since their hooks run inside those calls; destruction and requested scene loads are checked
 * after it, since they wait for the end of the frame. The last two tests shuffle parents and
 * compare the resulting order with one worked out by hand or by a simple model.
 */
#include <gtest/gtest.h>

#include "ProbeComponent.h"
#include "platform/scene/World.h"

using platform::Ref;
using platform::SceneObject;
using platform::World;
using test::Journal;
using test::Probe;

namespace {
constexpr double kStep = 1.0 / 60.0;

// Drops the per-frame hooks, which would drown the order of the lifecycle ones.
Journal Lifecycle(const Journal& j) {
    Journal out;
    // Both searches are needed: the dot is part of the pattern, so ".Update" matches "p.Update"
    // but not "p.LateUpdate".
    for (auto& e : j)
        if (e.find(".Update") == std::string::npos && e.find(".LateUpdate") == std::string::npos) out.push_back(e);
    return out;
}
}  // namespace

// Hooks run inside AddComponent itself, which is why p's first component is already enabled before
// its second one awakes. The following Step works in phases: every Start, then every Update, then
// every LateUpdate, each phase in creation order.
TEST(ObjectLifecycle, CreationRunsAwakeThenOnEnableAtOnceAndStartNextFrame) {
    Journal j;  // outlives the world, whose end still writes to it
    World world;
    SceneObject& parent = world.CreateObject("p");
    parent.AddComponent<Probe>(&j);
    parent.AddComponent<Probe>(&j, "p2");
    SceneObject& child = world.CreateObject("c", &parent);
    child.AddComponent<Probe>(&j);
    EXPECT_EQ(j, (Journal{"p.Awake", "p.OnEnable", "p2.Awake", "p2.OnEnable", "c.Awake", "c.OnEnable"}));

    j.clear();
    world.Step(kStep);
    EXPECT_EQ(j, (Journal{"p.Start", "p2.Start", "c.Start", "p.Update", "p2.Update", "c.Update", "p.LateUpdate",
                          "p2.LateUpdate", "c.LateUpdate"}));
}

TEST(ObjectLifecycle, ADetachedTreeAdoptedRunsHooksParentsBeforeChildren) {
    Journal j;  // outlives the world, whose end still writes to it
    World world;
    auto tree = std::make_unique<SceneObject>("root");
    tree->AddComponent<Probe>(&j);
    tree->CreateChild("kid").AddComponent<Probe>(&j);
    EXPECT_TRUE(j.empty()) << "a detached tree runs no hook";
    // Adoption finishes one object, Awake and OnEnable together, before it goes down to the child;
    // it does not awake the whole tree first and enable it afterwards.
    world.Adopt(std::move(tree));
    EXPECT_EQ(j, (Journal{"root.Awake", "root.OnEnable", "kid.Awake", "kid.OnEnable"}));
}

TEST(ObjectLifecycle, ActivationDeactivationAndDestructionRunTheirHooksInOrder) {
    Journal j;  // outlives the world, whose end still writes to it
    World world;
    SceneObject& a = world.CreateObject("a");
    a.AddComponent<Probe>(&j);
    SceneObject& b = world.CreateObject("b", &a);
    b.AddComponent<Probe>(&j);
    // Gets Start out of the way, so that none turns up in the journals read below.
    world.Step(kStep);

    j.clear();
    a.SetActive(false);
    EXPECT_EQ(j, (Journal{"a.OnDisable", "b.OnDisable"}));
    EXPECT_FALSE(b.activeInHierarchy());

    j.clear();
    a.SetActive(true);
    EXPECT_EQ(j, (Journal{"a.OnEnable", "b.OnEnable"}));

    j.clear();
    a.Destroy();
    EXPECT_TRUE(j.empty()) << "destruction waits for the end of the frame";
    world.Step(kStep);
    // The frame that carries out the destruction may still update both objects first, hence the
    // filter. Each object gets its OnDisable and OnDestroy as a pair, the parent's pair before the
    // child's.
    EXPECT_EQ(Lifecycle(j), (Journal{"a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy"}));
    EXPECT_EQ(world.Find("a"), nullptr);
    EXPECT_EQ(world.Find("b"), nullptr);
}

TEST(ObjectLifecycle, AnObjectCreatedInactiveAwakesWhenFirstActivated) {
    Journal j;  // outlives the world, whose end still writes to it
    World world;
    auto tree = std::make_unique<SceneObject>("sleeper");
    // Switched off before adoption, so that neither Adopt nor the frame after it has an active
    // object to awake. Activation later runs Awake and OnEnable at once, and Start still waits for
    // the next Step.
    tree->SetActive(false);
    tree->AddComponent<Probe>(&j);
    SceneObject& o = world.Adopt(std::move(tree));
    world.Step(kStep);
    EXPECT_TRUE(j.empty());
    o.SetActive(true);
    EXPECT_EQ(j, (Journal{"sleeper.Awake", "sleeper.OnEnable"}));
    j.clear();
    world.Step(kStep);
    EXPECT_EQ(Lifecycle(j), (Journal{"sleeper.Start"}));
}

TEST(ObjectLifecycle, StartRunsBeforeTheFirstUpdateOfTheNextFrameForObjectsMadeMidFrame) {
    Journal j;  // outlives the world, whose end still writes to it
    World world;
    struct Spawner : platform::Component {
        Journal* j = nullptr;
        bool done = false;
        void Update() override {
            // Update runs every frame; without this flag the second Step would create another
            // "late" and add its hooks to the journal.
            if (done) return;
            done = true;
            world().CreateObject("late").AddComponent<Probe>(j);
        }
    };
    // The journal is set only after AddComponent has returned, which is early enough because
    // Spawner first reads it in Update.
    world.CreateObject("spawner").AddComponent<Spawner>().j = &j;
    world.Step(kStep);
    EXPECT_EQ(Lifecycle(j), (Journal{"late.Awake", "late.OnEnable"})) << "no Start nor Update in the frame of creation";
    j.clear();
    world.Step(kStep);
    // Stops the test here if the journal is too short, since the lines below index into it.
    ASSERT_GE(j.size(), 2u);
    EXPECT_EQ(j[0], "late.Start");
    EXPECT_EQ(j[1], "late.Update");
}

TEST(ObjectLifecycle, ADisabledComponentGetsNoUpdateButItsObjectStaysActive) {
    World world;
    SceneObject& o = world.CreateObject("o");
    Probe& p = o.AddComponent<Probe>();
    world.Step(kStep);
    p.SetEnabled(false);
    world.Step(kStep);
    world.Step(kStep);
    // One update from the first frame, none from the two frames spent disabled; the frame after
    // enabling brings the count to 2.
    EXPECT_EQ(p.updates, 1);
    p.SetEnabled(true);
    world.Step(kStep);
    EXPECT_EQ(p.updates, 2);
}

TEST(ObjectLifecycle, ReferencesToADestroyedObjectReadNullOnlyAfterTheFrameEnds) {
    World world;
    SceneObject& target = world.CreateObject("target");
    Probe& probe = target.AddComponent<Probe>();
    Ref<SceneObject> objectRef = &target;
    Ref<Probe> componentRef = &probe;

    struct Killer : platform::Component {
        Ref<SceneObject> victim;
        bool sawAliveAfterDestroy = false;
        void Update() override {
            // From the second frame on the reference would read null, so the killer acts only
            // while its victim exists.
            if (!victim) return;
            victim->Destroy();
            // Read in the same Update as the Destroy: the object is only marked, so the reference
            // still yields it and destroyPending() tells that its end is due.
            sawAliveAfterDestroy = victim.get() != nullptr && victim->destroyPending();
        }
    };
    Killer& killer = world.CreateObject("killer").AddComponent<Killer>();
    killer.victim = objectRef;
    world.Step(kStep);
    EXPECT_TRUE(killer.sawAliveAfterDestroy);
    EXPECT_FALSE(objectRef);
    // The component was never destroyed by itself; its reference reads null because it went with
    // its object.
    EXPECT_FALSE(componentRef);
    EXPECT_EQ(objectRef.get(), nullptr);
}

TEST(ObjectLifecycle, DestroyingTwiceIsHarmless) {
    Journal j;  // outlives the world, whose end still writes to it
    World world;
    SceneObject& o = world.CreateObject("o");
    o.AddComponent<Probe>(&j);
    o.Destroy();
    o.Destroy();
    world.Step(kStep);
    EXPECT_EQ(std::count(j.begin(), j.end(), "o.OnDestroy"), 1);
}

TEST(ObjectLifecycle, AChildDestroyedWithItsParentInTheSameFrameGetsOneOnDestroy) {
    Journal j;  // outlives the world, whose end still writes to it
    World world;
    SceneObject& p = world.CreateObject("p");
    SceneObject& c = world.CreateObject("c", &p);
    c.AddComponent<Probe>(&j);
    // The child is due for destruction twice, by its own call and through its parent, yet its hook
    // must run once.
    c.Destroy();
    p.Destroy();
    world.Step(kStep);
    EXPECT_EQ(std::count(j.begin(), j.end(), "c.OnDestroy"), 1);
}

TEST(ObjectLifecycle, AComponentDestroyedAloneLeavesItsObject) {
    Journal j;  // outlives the world, whose end still writes to it
    World world;
    SceneObject& o = world.CreateObject("o");
    Probe& p = o.AddComponent<Probe>(&j);
    Ref<Probe> ref = &p;
    p.Destroy();
    world.Step(kStep);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(world.Find("o"), &o);
    // The probe writes under its object's name, so this entry is the component's own OnDestroy;
    // the object "o" is still found above.
    EXPECT_EQ(std::count(j.begin(), j.end(), "o.OnDestroy"), 1);
}

TEST(ObjectLifecycle, UpdatesRunInCreationOrder) {
    Journal j;  // outlives the world, whose end still writes to it
    World world;
    for (const char* n : {"first", "second", "third"}) world.CreateObject(n).AddComponent<Probe>(&j);
    world.Step(kStep);
    j.clear();
    world.Step(kStep);
    EXPECT_EQ(j, (Journal{"first.Update", "second.Update", "third.Update", "first.LateUpdate", "second.LateUpdate",
                          "third.LateUpdate"}));
}

TEST(ObjectLifecycle, TemplateCopiesAreDeepStayInactiveIfStoredInactiveAndPointInsideTheCopy) {
    World world;
    struct Linker : platform::Component {
        int value = 0;
        Ref<SceneObject> partner;
        // Called on the copy, with the component it was copied from. The map leads from originals
        // to their copies: a partner inside the copied tree is replaced by its counterpart, while
        // one outside is not in the map and the reference stays as it was.
        void OnCopied(const Component& original, const platform::RefMap& map) override {
            auto it = map.find(static_cast<const Linker&>(original).partner.get());
            if (it != map.end()) partner = it->second;
        }
    };
    auto tmpl = std::make_unique<SceneObject>("bullet");
    tmpl->SetActive(false);
    tmpl->transform().SetLocalPosition({1, 2, 3});
    SceneObject& tip = tmpl->CreateChild("tip");
    Linker& link = tmpl->AddComponent<Linker>();
    link.value = 7;
    link.partner = &tip;
    world.AddTemplate("bullet", std::move(tmpl));

    SceneObject& copy = world.Instantiate(*world.FindTemplate("bullet"));
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_EQ(copy.transform().localPosition(), (platform::Vec3{1, 2, 3}));
    Linker* l = copy.GetComponent<Linker>();
    ASSERT_NE(l, nullptr);
    // OnCopied never touches value, so the 7 shows that plain fields are carried over by the
    // copying itself.
    EXPECT_EQ(l->value, 7);
    EXPECT_EQ(l->partner.get(), copy.FindChild("tip"));
    EXPECT_NE(l->partner.get(), world.FindTemplate("bullet")->FindChild("tip"));
}

TEST(ObjectLifecycle, SceneLoadsKeepSurvivorsAndReplaceTheRest) {
    World world;
    int built = 0;
    world.SetSceneBuilder([&](World&, int n) -> World::SceneAdopter {
        // The builder works in two stages. This outer part throws before any adopter exists, so a
        // failed load has replaced nothing; the function it returns is what creates the objects.
        if (n == 99) throw std::runtime_error("no scene 99");
        // The number is captured by value because the builder's parameter is gone by the time the
        // returned function runs.
        return [&, n](World& w) {
            ++built;
            w.CreateObject("scene" + std::to_string(n));
        };
    });
    world.LoadSceneNow(1);
    world.CreateObject("keeper").SetSurvivesSceneLoads(true);
    world.RequestLoadScene(2);
    EXPECT_NE(world.Find("scene1"), nullptr) << "a requested load waits for the end of the frame";
    world.Step(kStep);
    EXPECT_EQ(world.activeScene(), 2);
    EXPECT_EQ(world.Find("scene1"), nullptr);
    EXPECT_NE(world.Find("scene2"), nullptr);
    EXPECT_NE(world.Find("keeper"), nullptr);

    EXPECT_THROW(world.LoadSceneNow(99), std::runtime_error);
    EXPECT_EQ(world.activeScene(), 2) << "a scene that cannot be read leaves the current one";
    EXPECT_NE(world.Find("scene2"), nullptr);
}

TEST(ObjectLifecycle, RootsMovedUnderAParentAndBackKeepTheOrderTheWorldWalksThemIn) {
    // The world walks its roots when it unloads them: the OnDestroy order of its end shows it.
    // Enough moves over enough frames that the holes they leave are closed many times over.
    Journal j;
    std::vector<std::string> roots;  // the order the world should hold
    std::vector<std::string> under;  // the parent's children, in order
    {
        // The inner scope ends the world before the journal is read, as the hooks under test run
        // in its destructor.
        World world;
        SceneObject& holder = world.CreateObject("holder");
        holder.AddComponent<Probe>(&j);
        roots.push_back("holder");
        for (int i = 0; i < 12; ++i) {
            world.CreateObject("r" + std::to_string(i)).AddComponent<Probe>(&j);
            roots.push_back("r" + std::to_string(i));
        }
        uint32_t seed = 7;
        // A fixed seed makes every run repeat the same moves. The result lies in 0 to n - 1, so n
        // must not be 0. The first call turns seed 7 into 3429651764, whose upper 16 bits are
        // 52332; with n = 12 that gives 0, so the first move takes roots[1], "r0".
        auto next = [&seed](size_t n) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<size_t>((seed >> 16) % n);
        };
        for (int frame = 0; frame < 40; ++frame) {
            for (int move = 0; move < 5; ++move) {
                // The emptiness test comes first, as next(0) would divide by zero.
                if (!under.empty() && next(2) == 0) {
                    const size_t k = next(under.size());
                    world.Find("holder/" + under[k])->SetParent(nullptr);
                    // An object moved out joins the end of the roots, not its former place. The
                    // name is copied before the erase below removes it from the other list.
                    roots.push_back(under[k]);
                    under.erase(under.begin() + static_cast<std::ptrdiff_t>(k));
                } else if (roots.size() > 1) {
                    const size_t k = 1 + next(roots.size() - 1);  // never the holder itself
                    world.Find(roots[k])->SetParent(&holder);
                    under.push_back(roots[k]);
                    roots.erase(roots.begin() + static_cast<std::ptrdiff_t>(k));
                }
            }
            if (frame == 20 && roots.size() > 2) {
                // One root dies amid the moves, so closing holes must also cope with a destroyed
                // object. Index 2 is never the holder, which stays at 0.
                world.Find(roots[2])->Destroy();
                roots.erase(roots.begin() + 2);
            }
            world.Step(kStep);
        }
        // Drops all that the frames wrote, including the OnDestroy of the root destroyed above;
        // what follows comes from the world's end alone.
        j.clear();
    }
    Journal expected;
    // The walk goes depth first: the holder's children come straight after it, before the next
    // root.
    for (const std::string& r : roots) {
        expected.push_back(r + ".OnDestroy");
        if (r == "holder")
            for (const std::string& c : under) expected.push_back(c + ".OnDestroy");
    }
    Journal destroys;
    for (auto& e : j)
        if (e.ends_with(".OnDestroy")) destroys.push_back(e);
    EXPECT_EQ(destroys, expected);
}

namespace {
// Writes its tag when freed, so the order objects are freed in can be read.
class FreeProbe : public platform::Component {
public:
    FreeProbe(Journal* journal, std::string tag) : journal(journal), tag(std::move(tag)) {}
    // Writes on the actual freeing, not in a hook, so the journal shows when memory goes. The
    // journal must outlive the component unless it is null.
    ~FreeProbe() override {
        if (journal) journal->push_back(tag);
    }
    Journal* journal;
    std::string tag;
};
}  // namespace

TEST(ObjectLifecycle, ChildrenMovedOutAndBackKeepTheirParentsOrderAndAreFreedInIt) {
    // Declared before the world so that it outlives it: c0 and c3 end as roots and write here when
    // the world is destroyed.
    Journal freed;
    World world;
    SceneObject& parent = world.CreateObject("parent");
    std::vector<SceneObject*> kids;
    for (int i = 0; i < 6; ++i) {
        kids.push_back(&world.CreateObject("c" + std::to_string(i), &parent));
        kids.back()->AddComponent<FreeProbe>(&freed, "c" + std::to_string(i));
    }
    kids[1]->SetParent(nullptr);
    kids[3]->SetParent(nullptr);
    kids[0]->SetParent(nullptr);
    // Coming back puts a child last. With c1, c3 and c0 out, c2, c4, c5 remain; c1 returns to give
    // c2, c4, c5, c1, and destroying c4 leaves c2, c5, c1.
    kids[1]->SetParent(&parent);
    kids[4]->Destroy();
    world.Step(kStep);
    EXPECT_EQ(freed, (Journal{"c4"}));

    Journal order;
    for (int i = 0; i < parent.transform().childCount(); ++i) {
        order.push_back(parent.GetChild(i)->name());
        // Sibling indices must be dense again, with no gap where a child left.
        EXPECT_EQ(parent.GetChild(i)->transform().siblingIndex(), i);
    }
    EXPECT_EQ(order, (Journal{"c2", "c5", "c1"}));

    freed.clear();
    parent.Destroy();
    world.Step(kStep);
    EXPECT_EQ(freed, (Journal{"c2", "c5", "c1"}));
}
