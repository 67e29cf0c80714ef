/*
 * Checks the order, uniqueness and removal rules of client event listeners, and the lifetime of
 * the global objects behind Instance(). The fixture's three listeners write their names into one
 * shared journal when called, so a test registers them, dispatches an event and compares the
 * journal with the expected call order. The event manager is a process-wide instance, so
 * registrations have to be taken back after each test. A small counting class then exercises
 * creation, initialisation and release directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/events/EventManager.h"
#include "platform/io/Log.h"

using game::ClientEventParams;
using game::ClientEventType;
using game::EventManager;

namespace {

struct Listener final : game::IClientEventListener {
    Listener(std::string name, std::vector<std::string>* journal) : name(std::move(name)), journal(journal) {}
    std::string name;
    std::vector<std::string>* journal;
    // Run inside the handler, once.
    std::vector<Listener*> unregister;
    // Writes the name before it removes anybody, so a listener that removes itself still shows up
    // in the journal. Clearing the list afterwards keeps a later dispatch from repeating the
    // removals.
    void OnClientEventHandler(ClientEventType type, const ClientEventParams&) override {
        journal->push_back(name);
        for (Listener* l : unregister) EventManager::Instance().UnRegisterClientEventListener(type, l);
        unregister.clear();
    }
    std::string ListenerText() const override { return name; }
};

class EventManagerTest : public ::testing::Test {
protected:
    // The manager outlives the fixture while the listeners are its members, so a registration left
    // behind would point at a destroyed object. The loop tries the type values 0 to 5 for each
    // listener and relies on removal of an unregistered one doing nothing.
    void TearDown() override {
        for (Listener* l : {&a, &b, &c})
            for (int t = 0; t < 6; ++t) events.UnRegisterClientEventListener(static_cast<ClientEventType>(t), l);
    }
    EventManager& events = EventManager::Instance();
    std::vector<std::string> journal;
    Listener a{"A", &journal}, b{"B", &journal}, c{"C", &journal};
};

TEST_F(EventManagerTest, DispatchCallsTheLatestRegisteredListenerFirst) {
    for (Listener* l : {&a, &b, &c}) events.RegisterClientEventListener(ClientEventType::ShowInter, l);
    events.DispatchClientEvent(ClientEventType::ShowInter);
    EXPECT_EQ(journal, (std::vector<std::string>{"C", "B", "A"}));
    journal.clear();
    events.DispatchClientEvent(ClientEventType::ShowVideo);  // nobody listens
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventManagerTest, RegisteringTwiceKeepsOneRegistrationAndSaysSo) {
    // The duplicate notice is a debug line, so the level is lowered for the two registrations and
    // then set to Info. The single captured line also shows that the first registration logs
    // nothing.
    platform::log::SetLevel(platform::log::Level::Debug);
    platform::LogCapture capture;
    events.RegisterClientEventListener(ClientEventType::ShowBanner, &a);
    events.RegisterClientEventListener(ClientEventType::ShowBanner, &a);
    platform::log::SetLevel(platform::log::Level::Info);
    EXPECT_EQ(capture.Drain(),
              (std::vector<std::string>{"[debug] The listener(A) has been registered for Client Event(ShowBanner)."}));
    events.DispatchClientEvent(ClientEventType::ShowBanner);
    EXPECT_EQ(journal, (std::vector<std::string>{"A"}));
}

TEST_F(EventManagerTest, ListenersLeavingDuringADispatchSkipNobodyStillDueAndBreakNothing) {
    for (Listener* l : {&a, &b, &c}) events.RegisterClientEventListener(ClientEventType::HideBanner, l);
    // C was registered last and is called first, so its removal happens while B and A are still
    // due.
    c.unregister = {&c};  // leaves itself: B and A are still called
    events.DispatchClientEvent(ClientEventType::HideBanner);
    EXPECT_EQ(journal, (std::vector<std::string>{"C", "B", "A"}));

    // C removes the two below it: their places are gone, so they are passed over, not read
    // past the end of the list.
    events.RegisterClientEventListener(ClientEventType::HideBanner, &c);
    // C is registered again, behind A and B. Only calls of A and B are counted: C's own position
    // moves when they go, and the test leaves open how often C is called.
    c.unregister = {&a, &b};
    journal.clear();
    events.DispatchClientEvent(ClientEventType::HideBanner);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A") + std::count(journal.begin(), journal.end(), "B"), 0);
    EXPECT_EQ(events.Listeners(ClientEventType::HideBanner), (std::vector<game::IClientEventListener*>{&c}));
}

TEST_F(EventManagerTest, UnregisteringWhatWasNeverRegisteredDoesNothing) {
    // The first removal comes before this test registers anyone for the type, the second when the
    // list holds only B.
    events.UnRegisterClientEventListener(ClientEventType::ShowBigNative, &a);
    events.RegisterClientEventListener(ClientEventType::ShowBigNative, &b);
    events.UnRegisterClientEventListener(ClientEventType::ShowBigNative, &a);
    EXPECT_EQ(events.Listeners(ClientEventType::ShowBigNative), (std::vector<game::IClientEventListener*>{&b}));
}

// A global object that counts its Init calls.
class Counted : public game::GlobalObject<Counted> {
public:
    int inits = 0;

protected:
    Counted() = default;
    void Init() override { ++inits; }
};

TEST(GlobalObject, InstanceIsMadeOnceInitedOnceAndRetainedOnce) {
    // Other global objects may already be retained, so the test compares growth and not an
    // absolute size.
    const size_t retainedBefore = game::GlobalObjectManager::globalObjects().size();
    Counted& first = Counted::Instance();
    Counted& second = Counted::Instance();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.inits, 1);
    EXPECT_EQ(game::GlobalObjectManager::globalObjects().size(), retainedBefore + 1);

    // After a release the next Instance is a fresh object.
    first.Release();
    EXPECT_EQ(Counted::Instance().inits, 1);
    // The count reaches two more than at the start, so the released object keeps its entry and the
    // fresh one adds its own. An inits of 1 alone would not tell a new object from a reused one.
    EXPECT_EQ(game::GlobalObjectManager::globalObjects().size(), retainedBefore + 2);
}

}  // namespace
