/*
 * Checks the per-frame dispatch of subscribed actions: when it runs, in which order, and how
 * subscribers join, leave or vanish. The subscriber list is static and shared by all dispatcher
 * components, while subscribers are components in the test's own world that write tags into a
 * journal. A test creates a dispatcher, adds bound actions, switches the round on and steps the
 * world, then compares the journal. The list and the round flag are cleared before and after each
 * test, because they outlive the world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dispatch/UpdateManager.h"
#include "platform/scene/World.h"
#include "round/UIManager.h"

using game::Action;
using game::UpdateManager;

namespace {

constexpr double kStep = 1.0 / 60.0;

// Writes its tag into a shared journal on each dispatched call.
class Subscriber : public platform::Component {
public:
    std::vector<std::string>* journal = nullptr;
    std::string tag;
    void Tick() { journal->push_back(tag); }
    // Joins another subscriber while being dispatched.
    Subscriber* recruit = nullptr;
    // Clears recruit after the first call. Without that, the other subscriber would be added again
    // on each frame and its tag would multiply.
    void TickAndRecruit() {
        Tick();
        if (recruit) UpdateManager::AddAction({Action::Bind<&Subscriber::Tick>(*recruit)});
        recruit = nullptr;
    }
};

class UpdateManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        UpdateManager::onUpdate.Clear();
        game::UIManager::PlayGame = false;
    }
    void TearDown() override {
        UpdateManager::onUpdate.Clear();
        game::UIManager::PlayGame = false;
    }
    // The journal pointer has to be set before the first dispatch, since Tick writes through it
    // unchecked.
    Subscriber& Make(const std::string& tag) {
        auto& s = world.CreateObject(tag).AddComponent<Subscriber>();
        s.journal = &journal;
        s.tag = tag;
        return s;
    }
    platform::World world;
    std::vector<std::string> journal;
};

TEST_F(UpdateManagerTest, CallsNobodyWhileNoRoundIsPlayedAndEveryoneInOrderOnceItIs) {
    world.CreateObject("Dispatcher").AddComponent<UpdateManager>();
    auto& a = Make("a");
    auto& b = Make("b");
    // Subscribing works while no round is played. The five idle steps are not made up for later:
    // the two steps after the flag is set give exactly two passes over a and b.
    UpdateManager::AddAction({Action::Bind<&Subscriber::Tick>(a), Action::Bind<&Subscriber::Tick>(b)});
    for (int i = 0; i < 5; ++i) world.Step(kStep);
    EXPECT_TRUE(journal.empty());

    game::UIManager::PlayGame = true;
    world.Step(kStep);
    world.Step(kStep);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "a", "b"}));
}

TEST_F(UpdateManagerTest, AHandlerSubscribedTwiceRunsTwiceAndOneRemovalTakesOneAway) {
    world.CreateObject("Dispatcher").AddComponent<UpdateManager>();
    auto& a = Make("a");
    game::UIManager::PlayGame = true;
    // The list does not weed out duplicates, so each AddAction needs its own RemoveAction.
    UpdateManager::AddAction({Action::Bind<&Subscriber::Tick>(a)});
    UpdateManager::AddAction({Action::Bind<&Subscriber::Tick>(a)});
    world.Step(kStep);
    EXPECT_EQ(journal.size(), 2u);

    // A freshly bound action of the same method and object removes one of the two.
    UpdateManager::RemoveAction({Action::Bind<&Subscriber::Tick>(a)});
    journal.clear();
    world.Step(kStep);
    EXPECT_EQ(journal.size(), 1u);

    // Another method of the same object is another handler.
    UpdateManager::RemoveAction({Action::Bind<&Subscriber::TickAndRecruit>(a)});
    EXPECT_EQ(UpdateManager::onUpdate.size(), 1u);
}

TEST_F(UpdateManagerTest, DisablingAnyDispatcherDropsEverySubscriber) {
    auto& first = world.CreateObject("First").AddComponent<UpdateManager>();
    auto& second = world.CreateObject("Second").AddComponent<UpdateManager>();
    auto& a = Make("a");
    UpdateManager::AddAction({Action::Bind<&Subscriber::Tick>(a)});
    // Two ways of disabling are tried: here the whole object is made inactive, and further down
    // just the component. Either one empties the list even though the other dispatcher was not the
    // one being disabled, so subscribers must be added again afterwards.
    second.object().SetActive(false);
    EXPECT_TRUE(UpdateManager::onUpdate.empty());

    UpdateManager::AddAction({Action::Bind<&Subscriber::Tick>(a)});
    first.SetEnabled(false);
    EXPECT_TRUE(UpdateManager::onUpdate.empty());
}

TEST_F(UpdateManagerTest, ASubscriberJoiningDuringTheDispatchRunsFromTheNextFrame) {
    world.CreateObject("Dispatcher").AddComponent<UpdateManager>();
    auto& a = Make("a");
    auto& late = Make("late");
    a.recruit = &late;
    game::UIManager::PlayGame = true;
    UpdateManager::AddAction({Action::Bind<&Subscriber::TickAndRecruit>(a)});
    // late joins in the middle of this pass, so the journal holds only a. The second step runs a
    // and then late, in the order they were added.
    world.Step(kStep);
    EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
    world.Step(kStep);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "a", "late"}));
}

TEST_F(UpdateManagerTest, AHandlerWhoseObjectIsDestroyedIsSkipped) {
    world.CreateObject("Dispatcher").AddComponent<UpdateManager>();
    auto& a = Make("a");
    auto& b = Make("b");
    game::UIManager::PlayGame = true;
    UpdateManager::AddAction({Action::Bind<&Subscriber::Tick>(a), Action::Bind<&Subscriber::Tick>(b)});
    // The object lives until the end of the next step, so a may still write its tag there. The
    // journal is cleared after that step and only the following one is judged.
    a.object().Destroy();
    world.Step(kStep);  // destroyed at the end of this frame
    journal.clear();
    world.Step(kStep);
    EXPECT_EQ(journal, (std::vector<std::string>{"b"}));
}

}  // namespace
