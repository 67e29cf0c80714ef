/*
 * Checks the HUD of a played round: how the ultimate bar charges and fires, how pause and settings
 * freeze time, and how the sound and vibration switches are kept. A test calls Load first, which
 * builds the scene and marks a round as played, then presses the scene's own buttons or calls the
 * HUD, steps frames where needed and reads the result back from scene objects by path. PlayGame,
 * Vibration, Sounds and Home::mapID are static and outlive a scene, so SetUp gives them known
 * values before each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GameManager.h"
#include "enemies/Spawn.h"
#include "helpers/LevelWorld.h"
#include "menus/Home.h"
#include "platform/io/Input.h"
#include "platform/io/Store.h"
#include "platform/media/Audio.h"
#include "platform/media/ParticleEffect.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Bar.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "round/UIManager.h"

using namespace game;

namespace {

// Map 1 as authored with a round marked as played (no wave is started, so nothing but the
// test changes the field), the hero steered through the scene's own joystick.
class UltimateAndPause : public ::testing::Test, public testhelpers::LevelWorld {
protected:
    // Statics keep what an earlier test in the same process left in them, so the start values are
    // set here and not assumed.
    void SetUp() override {
        LoadContent();
        Home::mapID = 1;
        UIManager::LevelText = 1;
        UIManager::Vibration = true;
        UIManager::Sounds = true;
        GameManager::Level = 0;
        GameManager::Coin = 0;
        Spawn::amountEnemies = 0;
        Spawn::boss = false;
    }
    // Runs after a failed assertion too, so a test that stopped on another map or in the middle of
    // a round does not pass that state on.
    void TearDown() override {
        Home::mapID = 1;
        UIManager::PlayGame = false;
        world.time().scale = 1;
    }
    // Loads scene 1 whatever Home::mapID says. It may be called again within a test: ui then
    // points at the new scene's HUD, and pointers taken before belong to the old scene.
    void Load() {
        LoadScene(1);
        ui = UIManager::Singleton.get();
        ASSERT_NE(ui, nullptr);
        UIManager::PlayGame = true;
    }
    // Towards -x, between the two turrets of that side, which stay unbought.
    void Steer(bool running) { world.FindComponent<platform::Joystick>()->SetValue(running ? platform::Vec2{0, 1} : platform::Vec2{}); }
    // Looked up on each call, because Load replaces the scene and the bar with it.
    platform::Bar& UltBar() { return *world.Find("amountUltimateBar")->GetComponent<platform::Bar>(); }
    bool Fired() { return world.Find("boomEffect")->GetComponent<platform::ParticleEffect>()->isPlaying(); }
    // A path that finds nothing counts as not shown, and so does an active object under an
    // inactive parent.
    bool Shown(const char* path) const {
        auto* o = world.Find(path);
        return o && o->activeInHierarchy();
    }
    // Goes through the button itself, so a button that is not pressable ignores it, as a player
    // would find.
    void Press(const char* path) { world.Find(path)->GetComponent<platform::Button>()->Click(); }
    std::string Sprite(const char* path) const { return world.Find(path)->GetComponent<platform::Image>()->sprite; }
    // Finds the method by its registered name, so a missing registration fails here with that
    // name, which a direct call would not notice.
    void CallOperation(const char* name) {
        const auto* info = platform::Registry::Instance().FindComponent("UIManager");
        ASSERT_NE(info, nullptr);
        const auto* op = info->FindOperation(name);
        ASSERT_NE(op, nullptr) << name;
        op->call(ui, "");
    }

    // The HUD of the scene loaded last, null until Load has run.
    UIManager* ui = nullptr;
};

TEST_F(UltimateAndPause, TheBarChargesOnlyWhileTheHeroRunsInAPlayedUnfrozenRound) {
    // The hero writes heroMove in its own step, after the HUD's, so the first running frame
    // charges nothing: the expected fills count one frame fewer.
    struct Case { int mapID; bool running; bool playing; float timeScale; int frames; float expectedFill; };
    // Map 1 adds 0.0008 a frame and maps 2 and 3 add 0.0004: 625 charging frames or 1250 of them
    // both give 0.5. The last three rows each take away one condition (running, a played round,
    // moving time) and must stay at 0.
    const Case cases[] = {
        {1, true, true, 1, 626, 0.5f},  {2, true, true, 1, 1251, 0.5f}, {3, true, true, 1, 1251, 0.5f},
        {1, false, true, 1, 600, 0.0f}, {1, true, false, 1, 600, 0.0f}, {1, true, true, 0, 600, 0.0f},
    };
    for (const Case& c : cases) {
        Load();
        // Set after the load, so the scene stays the same and only the charging rate follows the
        // map.
        Home::mapID = c.mapID;
        UIManager::PlayGame = c.playing;
        world.time().scale = c.timeScale;
        Steer(c.running);
        Step(c.frames);
        EXPECT_NEAR(UltBar().fill(), c.expectedFill, 1e-3)
            << "map " << c.mapID << " running " << c.running << " playing " << c.playing << " scale " << c.timeScale;
        // No case gets past half a bar, so a shot here would have come without a full one.
        EXPECT_FALSE(Fired());
        // Keeps a frozen case from leaving time stopped for the case after it.
        world.time().scale = 1;
    }
}

TEST_F(UltimateAndPause, AFullBarFiresOnItsOwnAfterAboutTwelveHundredFiftyFramesAndChargesAgain) {
    Load();
    Steer(true);
    int frames = 0;
    // The limit turns a bar that never fires into a failed upper bound below instead of an endless
    // loop.
    while (!Fired() && frames < 2000) {
        Step();
        ++frames;
    }
    // One frame for the hero's flag, one in which the full bar fires.
    EXPECT_GE(frames, 1251);
    // A full bar takes 1 / 0.0008 = 1250 charging frames, which with the two extra frames makes
    // 1252. The frame of slack on either side absorbs the rounding of 1250 float additions.
    EXPECT_LE(frames, 1253);
    EXPECT_FALSE(ui->_isUltimate);
    // Leaves room for two frames of new charge, 0.0016.
    EXPECT_LT(UltBar().fill(), 0.002f) << "emptied, then charging again";
    EXPECT_TRUE(world.tweens().IsTweening(world.Find("amountUltimateBar/ultimateIcon")->transform().object()));
    EXPECT_TRUE(world.tweens().IsTweening(world.Find("ultimateButton")->transform().object()));
    Step(600);
    // 600 frames at 0.0008 are 0.48, and the extra 0.0008 is a frame charged around the shot
    // itself.
    EXPECT_NEAR(UltBar().fill(), 0.48f + 0.0008f, 0.003f);
}

TEST_F(UltimateAndPause, TheDisplaysFrameRateChangesNothingInTheTimeToFill) {
    struct Case { int hertz; int mapID; };
    for (Case c : {Case{60, 1}, Case{30, 1}, Case{120, 1}, Case{30, 2}, Case{120, 3}}) {
        Load();
        Home::mapID = c.mapID;
        const double dt = 1.0 / c.hertz;
        Steer(true);
        world.Step(dt);  // the hero's flag is set in this frame
        // Read after the flag's frame, so the difference taken below holds charging frames only.
        const float start = UltBar().fill();
        // The loop covers two seconds at any rate. At 30 Hz on map 1 that is 60 frames, each of
        // which must add 0.0016 to reach the same 0.096 that 120 frames of 0.0008 give.
        for (int i = 0; i < 2 * c.hertz; ++i) world.Step(dt);
        // Two seconds are 120 frames at 60 a second, at each map's rate.
        const float expected = 120 * (c.mapID == 1 ? 0.0008f : 0.0004f);
        EXPECT_NEAR(UltBar().fill() - start, expected, 1e-4) << c.hertz << " Hz, map " << c.mapID;
    }
}

TEST_F(UltimateAndPause, PickupsFillTheBarEvenStandingStillAndItFiresAtTheNextRunningFrame) {
    Load();
    ui->AddUltBar(0.2f);
    Step(5);
    EXPECT_NEAR(UltBar().fill(), 0.2f, 1e-6) << "a pickup adds while the hero stands";
    UltBar().SetFill(0.7f);
    // Together the two pickups would make 1.1, so the second one has to be cut off at 1.
    ui->AddUltBar(0.2f);
    ui->AddUltBar(0.2f);
    EXPECT_FLOAT_EQ(UltBar().fill(), 1.0f) << "kept within 0..1";
    Step(30);
    EXPECT_FALSE(Fired()) << "standing still, a full bar waits";
    Steer(true);
    // The first frame sets the hero's running flag and the second sees it and fires.
    Step(2);
    EXPECT_TRUE(Fired());
    EXPECT_LT(UltBar().fill(), 0.002f);
}

TEST_F(UltimateAndPause, TheButtonIsNotPressableUntilTheReadyStateAndThenAPressFiresAtAnyFill) {
    Load();
    ui->S();
    EXPECT_FLOAT_EQ(UltBar().fill(), 1.0f);
    // A value that is neither empty nor full, so a press that fired would show as a drop to 0.
    UltBar().SetFill(0.3f);
    Press("ultimateButton");
    EXPECT_FLOAT_EQ(UltBar().fill(), 0.3f) << "not pressable as the scene starts";

    // Puts the HUD in the ready state, where the button becomes pressable and the hints appear.
    CallOperation("Ultimate");
    EXPECT_TRUE(ui->_isUltimate);
    EXPECT_TRUE(Shown("finger"));
    EXPECT_TRUE(Shown("ultimateText"));
    EXPECT_TRUE(world.tweens().IsTweening(world.Find("finger")->transform().object())) << "the hint pulses";
    UltBar().SetFill(1);
    Steer(true);
    // Well beyond the two frames in which a full bar fires for a running hero outside this state.
    Step(10);
    EXPECT_FALSE(Fired()) << "in the ready state a full bar waits for the press";
    EXPECT_FLOAT_EQ(UltBar().fill(), 1.0f);

    Steer(false);
    // Lets the hero's running flag fall, so the shot below can only come from the press.
    Step(2);
    UltBar().SetFill(0.3f);
    Press("ultimateButton");
    EXPECT_TRUE(Fired()) << "the press does not look at the fill";
    // Exactly 0, since no frame has passed after the press to charge it again.
    EXPECT_FLOAT_EQ(UltBar().fill(), 0.0f);
    EXPECT_FALSE(ui->_isUltimate);
    EXPECT_TRUE(Shown("finger")) << "firing leaves the hints";
    EXPECT_TRUE(Shown("ultimateText"));
}

TEST_F(UltimateAndPause, PauseAndSettingsFreezeTimeAndGiveItBackThroughTheirButtons) {
    Load();
    Press("pauseButton");
    EXPECT_TRUE(Shown("popSuspend"));
    // Read without a step in between: the press itself stops time, not the next frame.
    EXPECT_EQ(world.time().scale, 0);
    Press("popSuspend/continueButton");
    EXPECT_FALSE(Shown("popSuspend"));
    EXPECT_EQ(world.time().scale, 1);

    Press("settingButton");
    EXPECT_TRUE(Shown("panel"));
    EXPECT_TRUE(Shown("backgrSetting"));
    EXPECT_EQ(world.time().scale, 0);
    Press("panel/closeSetting");
    EXPECT_FALSE(Shown("panel"));
    EXPECT_FALSE(Shown("backgrSetting"));
    EXPECT_EQ(world.time().scale, 1);
}

// Two freezing panels open at once would let the first one closed give time back under the
// other; each refuses to open over the other, whoever asks (its button, start, a lost focus).
TEST_F(UltimateAndPause, OneFreezingPanelAtATimeSoTimeNeverRunsUnderAnOpenOne) {
    Load();
    world.input().SetScreenSize(1280, 720);
    // Holds the key for one frame and releases it for another, so a second use of the same key
    // counts as a new press. Keys have to work at time scale 0 as well, since Escape below closes
    // a panel while time is frozen.
    const auto key = [this](platform::Input::Key k) {
        world.input().SetKey(k, true);
        Step();
        world.input().SetKey(k, false);
        Step();
    };
    Press("settingButton");
    ASSERT_TRUE(Shown("panel"));
    key(platform::Input::Key::Pause);  // a controller's start
    ui->Suspend();                     // a lost focus, the console
    EXPECT_FALSE(Shown("popSuspend")) << "no pause over the settings";
    EXPECT_EQ(world.time().scale, 0);
    Press("panel/closeSetting");
    EXPECT_FALSE(Shown("panel"));
    EXPECT_EQ(world.time().scale, 1);

    key(platform::Input::Key::Pause);
    ASSERT_TRUE(Shown("popSuspend")) << "start pauses";
    // The same rule the other way round: with the pause open, the settings refuse.
    ui->Setting();
    EXPECT_FALSE(Shown("panel")) << "no settings over the pause";
    Press("popSuspend/pauseSettingButton");
    EXPECT_FALSE(Shown("popSuspend")) << "the pause's own way to the settings closes it first";
    EXPECT_TRUE(Shown("panel"));
    // Passing from the pause to the settings must end frozen, although closing the pause on its
    // own gives time back.
    EXPECT_EQ(world.time().scale, 0);
    key(platform::Input::Key::Pause);
    EXPECT_FALSE(Shown("popSuspend"));
    key(platform::Input::Key::Escape);  // back closes the settings
    EXPECT_FALSE(Shown("panel"));
    // One press of Escape must not close the settings and open the pause in the same stroke.
    EXPECT_FALSE(Shown("popSuspend"));
    EXPECT_EQ(world.time().scale, 1) << "time back with nothing left open";
}

TEST_F(UltimateAndPause, PauseAndSettingsDoNothingInEitherDirectionWhileNoRoundIsPlayed) {
    Load();
    UIManager::PlayGame = false;
    ui->Suspend();
    ui->Setting();
    EXPECT_FALSE(Shown("popSuspend"));
    EXPECT_FALSE(Shown("panel"));
    EXPECT_EQ(world.time().scale, 1);

    // Lambdas without captures convert to plain function pointers, so both toggles can run through
    // the same steps.
    struct Case { void (*toggle)(UIManager&); const char* shown; };
    const Case cases[] = {{[](UIManager& u) { u.Suspend(); }, "popSuspend"}, {[](UIManager& u) { u.Setting(); }, "panel"}};
    for (const Case& c : cases) {
        UIManager::PlayGame = true;
        c.toggle(*ui);
        UIManager::PlayGame = false;
        // This call would close the panel in a played round. Without one it is ignored, so the
        // panel stays up and time stays at 0.
        c.toggle(*ui);
        EXPECT_TRUE(Shown(c.shown)) << "a finish panel came up: " << c.shown << " stays as it was";
        EXPECT_EQ(world.time().scale, 0);
        UIManager::PlayGame = true;
        // Closes the panel again, because one left open would make the next case's toggle refuse
        // to open its own.
        c.toggle(*ui);
    }
}

TEST_F(UltimateAndPause, TheHomeButtonGivesUpTheRoundWithTimeStillFrozen) {
    Load();
    GameManager::Coin = 30;
    Press("pauseButton");
    Press("popSuspend/homeButton");
    EXPECT_FALSE(Shown("popSuspend"));
    EXPECT_FALSE(UIManager::PlayGame);
    EXPECT_EQ(world.time().scale, 0) << "the home screen gives time back";
    // Time scale is still 0, so only a wait counted in real time can end within these 1.1 seconds.
    // The name is qualified because ::testing::Test has a Run of its own, which would make the
    // call ambiguous.
    LevelWorld::Run(1.1);
    EXPECT_TRUE(Shown("finish")) << "the lost panel waits in real time";
}

TEST_F(UltimateAndPause, TheSwitchesFlipShowAndStoreTheirChoiceAtAnyTime) {
    Load();
    ui->Setting();
    // Suspend and Setting do nothing in this state, but the switches inside the open panel must
    // still work.
    UIManager::PlayGame = false;  // a finish panel came up over the open settings
    auto& store = world.store();
    Press("panel/vibrat");
    Press("panel/audio");
    EXPECT_FALSE(UIManager::Vibration);
    EXPECT_FALSE(UIManager::Sounds);
    EXPECT_EQ(Sprite("panel/vibrat"), "Icon/UI/VibrationOff");
    EXPECT_EQ(Sprite("panel/audio"), "Icon/UI/SoundOff");
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(store.GetInt("Vibration", -1), 0);
    EXPECT_EQ(store.GetInt("Sounds", -1), 0);
    EXPECT_EQ(world.audio().masterVolume(), 0) << "muted at once";

    Press("panel/vibrat");
    Press("panel/audio");
    EXPECT_TRUE(UIManager::Vibration);
    EXPECT_TRUE(UIManager::Sounds);
    EXPECT_EQ(Sprite("panel/vibrat"), "Icon/UI/VibrationOn");
    EXPECT_EQ(Sprite("panel/audio"), "Icon/UI/SoundOn");
    EXPECT_EQ(store.GetInt("Vibration", -1), 1);
    EXPECT_EQ(store.GetInt("Sounds", -1), 1);
    EXPECT_EQ(world.audio().masterVolume(), 1);
}

TEST_F(UltimateAndPause, AStoredChoiceRulesTheNextLevelLoaded) {
    struct Case { int vibration; int sounds; };
    // All four combinations, so a switch that read the other one's key would fail in the mixed
    // cases.
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
        // Stored before Load, because the choice is read while the level loads.
        world.store().SetInt("Vibration", c.vibration);
        world.store().SetInt("Sounds", c.sounds);
        Load();
        EXPECT_EQ(UIManager::Vibration, c.vibration == 1) << c.vibration << c.sounds;
        EXPECT_EQ(UIManager::Sounds, c.sounds == 1) << c.vibration << c.sounds;
        EXPECT_EQ(world.audio().masterVolume(), static_cast<float>(c.sounds)) << c.vibration << c.sounds;
        EXPECT_EQ(Sprite("panel/vibrat"), c.vibration ? "Icon/UI/VibrationOn" : "Icon/UI/VibrationOff");
        EXPECT_EQ(Sprite("panel/audio"), c.sounds ? "Icon/UI/SoundOn" : "Icon/UI/SoundOff");
    }
    // Switched off in one level, the sound stays off in the next.
    Load();
    // The last case left the sound stored as on, so one flip turns it off. If the cases change
    // their order, this start value changes too.
    ui->SoundSetting();
    ASSERT_FALSE(UIManager::Sounds);
    Load();
    EXPECT_FALSE(UIManager::Sounds);
    EXPECT_EQ(world.audio().masterVolume(), 0);
}

}  // namespace
