// The update and late-update loops over lists longer than one word of runnable bits: which
// components run, in which order, after changes made by earlier ones in the same loop and after
// destroyed entries are closed up.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/World.h"

using platform::SceneObject;
using platform::World;

namespace {
constexpr double kStep = 1.0 / 60.0;

struct Ticker : platform::Component {
    int index = 0;
    std::vector<int>* updates = nullptr;
    std::vector<int>* lateUpdates = nullptr;
    std::function<void()> onUpdate;  // runs once, after noting the update
    void Update() override {
        updates->push_back(index);
        if (auto act = std::move(onUpdate)) act();
    }
    void LateUpdate() override { lateUpdates->push_back(index); }
};

struct Row {
    World world;
    std::vector<Ticker*> tickers;
    std::vector<int> updates, lateUpdates;

    explicit Row(int count) {
        for (int i = 0; i < count; ++i) {
            Ticker& t = world.CreateObject(std::string("t").append(std::to_string(i))).AddComponent<Ticker>();
            t.index = i;
            t.updates = &updates;
            t.lateUpdates = &lateUpdates;
            tickers.push_back(&t);
        }
        world.Step(kStep);  // every one started
    }
    void Step() {
        updates.clear();
        lateUpdates.clear();
        world.Step(kStep);
    }
};

// 0 .. count-1 without the given ones.
std::vector<int> AllBut(int count, std::vector<int> without) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        if (std::find(without.begin(), without.end(), i) == without.end()) out.push_back(i);
    return out;
}
}  // namespace

TEST(UpdateLoop, ChangesMadeByAnEarlierComponentTakeEffectLaterInTheSameLoop) {
    Row row(200);
    row.tickers[150]->SetEnabled(false);  // started, then disabled
    row.tickers[190]->object().SetActive(false);
    row.Step();

    // Earlier ones turn later ones off, across words and within one; a later one turned on runs
    // in this very loop, one already passed does not run again.
    row.tickers[3]->onUpdate = [&] {
        row.tickers[5]->SetEnabled(false);
        row.tickers[130]->object().SetActive(false);
        row.tickers[63]->SetEnabled(false);
    };
    row.tickers[64]->onUpdate = [&] {
        row.tickers[150]->SetEnabled(true);
        row.tickers[190]->object().SetActive(true);
        row.tickers[2]->SetEnabled(false);
        row.tickers[1]->SetEnabled(false);
        row.tickers[1]->SetEnabled(true);
    };
    row.Step();
    EXPECT_EQ(row.updates, AllBut(200, {5, 63, 130}));
    EXPECT_EQ(row.lateUpdates, AllBut(200, {2, 5, 63, 130}));

    row.Step();
    EXPECT_EQ(row.updates, AllBut(200, {2, 5, 63, 130}));
}

TEST(UpdateLoop, ClosingUpDestroyedEntriesKeepsWhatTheOthersMayRun) {
    Row row(300);
    // Every third one goes; of those that stay, some are off in different ways, so that a bit
    // left behind, or carried to the wrong place, shows as a component that runs or does not.
    std::vector<int> off;
    for (int i = 0; i < 300; i += 3) row.tickers[i]->Destroy();
    for (int i : {1, 64, 65, 130, 299}) {
        row.tickers[i]->SetEnabled(false);
        off.push_back(i);
    }
    for (int i : {2, 128, 200}) {
        row.tickers[i]->object().SetActive(false);
        off.push_back(i);
    }
    row.Step();  // the destroyed still run in the frame they were destroyed in
    EXPECT_EQ(row.updates, AllBut(300, off));

    std::vector<int> gone = off;
    for (int i = 0; i < 300; i += 3) gone.push_back(i);
    row.Step();
    EXPECT_EQ(row.updates, AllBut(300, gone));
    EXPECT_EQ(row.lateUpdates, AllBut(300, gone));

    // Turned on again after the close-up, each at its new place; a newcomer starts off clear.
    row.tickers[64]->SetEnabled(true);
    row.tickers[200]->object().SetActive(true);
    Ticker& late = row.world.CreateObject("late").AddComponent<Ticker>();
    late.index = 300;
    late.updates = &row.updates;
    late.lateUpdates = &row.lateUpdates;
    row.Step();  // the newcomer starts at the top of this frame's update phase
    std::erase(gone, 64);
    std::erase(gone, 200);
    std::vector<int> expected = AllBut(300, gone);
    expected.push_back(300);
    EXPECT_EQ(row.updates, expected);
}

TEST(UpdateLoop, AComponentUnderAnInactiveParentWaitsForIt) {
    Row row(70);
    SceneObject& shelf = row.world.CreateObject("shelf");
    shelf.SetActive(false);
    row.tickers[66]->object().SetParent(&shelf);
    row.Step();
    EXPECT_EQ(row.updates, AllBut(70, {66}));

    shelf.SetActive(true);
    row.Step();
    EXPECT_EQ(row.updates, AllBut(70, {}));
}
