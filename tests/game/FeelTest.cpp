// What the game posts to the world's feedback on map 1 as authored: a hit flashes its enemy
// and shows its damage over it, a kill bursts and sends its gold to the counter, the hero's
// hurt starts the vignette and the camera's kick (and buzzes only with vibration on), the
// health bar reads its number and pulses when low, and a heal shows what it gave.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <unistd.h>

#include "core/GameManager.h"
#include "data/ContentError.h"
#include "enemies/Enemy.h"
#include "enemies/Spawn.h"
#include "helpers/LevelWorld.h"
#include "hero/CameraMove.h"
#include "hero/Hero.h"
#include "hero/HeroBoost.h"
#include "platform/media/Feedback.h"
#include "platform/media/Haptics.h"
#include "platform/physics/Collider.h"
#include "platform/scene/World.h"
#include "platform/ui/Text.h"
#include "round/UIManager.h"

using namespace game;
using platform::Feedback;
using platform::Vec3;

namespace {

// Loads map 1 anew for each test, with the game's static state set to known values, and offers
// helpers to spawn an enemy and to read what the feedback and the health bar show.
class Feel : public ::testing::Test, public testhelpers::LevelWorld {
protected:
    void SetUp() override {
        LoadContent();
        // These statics outlive a test, so they are set before the scene loads; otherwise its
        // objects could start with what the previous test left.
        UIManager::PlayGame = false;
        UIManager::Vibration = true;
        UIManager::LevelText = 1;
        GameManager::Level = 0;
        GameManager::Coin = 0;
        Spawn::amountEnemies = 0;
        Spawn::boss = false;
        LoadScene(1);
        // Read only after the load, which creates the hero. A failed ASSERT in SetUp keeps the
        // test body from running with a null hero.
        hero = Hero::Singleton.get();
        ASSERT_NE(hero, nullptr);
    }
    void TearDown() override { UIManager::PlayGame = false; }

    Feedback& feedback() { return world.feedback(); }
    Enemy& SpawnEnemy(Vec3 at) {
        platform::SceneObject& o = world.Instantiate(*world.FindTemplate("Enemy_Goon"), at, {});
        o.SetActive(true);
        Step();
        return *o.GetComponent<Enemy>();
    }
    std::string HealthText() const {
        const platform::Text* t = world.Find("Hero/HealthBar/Fill/Number")->GetComponent<platform::Text>();
        return t ? t->text : "<no text>";
    }
    // Finds a number by its exact text, or gives null. A slot still marked used doesn't count once
    // its age has reached the full display time, which Age() gives as 1.
    const Feedback::Number* Shown(const std::string& text) {
        for (const Feedback::Number& n : feedback().numbers())
            if (n.used && text == n.text && feedback().Age(n.bornAt, feedback().style().numbers.seconds) < 1) return &n;
        return nullptr;
    }

    Hero* hero = nullptr;
};

TEST_F(Feel, AHitFlashesItsEnemyAndShowsTheDamageOverItsBody) {
    Enemy& enemy = SpawnEnemy({4, 0, 4});
    // Measured before the hit, so the number's height is compared with the body as it stood.
    const float top = enemy.object().GetComponent<platform::Collider>()->bounds().max.y;
    enemy.DoDamage(12);
    EXPECT_FLOAT_EQ(feedback().FlashOf(enemy.object().id()), 1);
    const Feedback::Number* n = Shown("12");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->tone, Feedback::Tone::Hit);
    EXPECT_GT(n->at.y, top);
    EXPECT_NEAR(n->at.x, enemy.transform().position().x, 0.5f);
    // The qualifier is needed: testing::Test has a Run of its own, so the bare name would be
    // ambiguous. The extra 0.05 seconds carries the clock just past the end of the flash.
    LevelWorld::Run(feedback().style().flash.seconds + 0.05);
    EXPECT_EQ(feedback().FlashOf(enemy.object().id()), 0) << "a few frames, then the look is its own";
}

TEST_F(Feel, AKillBurstsAndInARoundItsGoldFliesToTheCounterOutsideOneNothingFlies) {
    for (bool playing : {true, false}) {
        // Empties the feedback, so that slot 0 of the bursts and of the tokens belongs to this
        // pass's kill.
        feedback().Clear();
        UIManager::PlayGame = playing;
        Enemy& enemy = SpawnEnemy({4, 0, 4});
        // Read while the enemy is alive; after the kill and the step the reference is not used
        // again.
        const int gold = enemy._floatingValue.gold;
        ASSERT_GT(gold, 0);
        enemy.DoDamage(1e6f);
        Step();
        EXPECT_TRUE(feedback().bursts()[0].used) << "playing=" << playing;
        const Feedback::Token& token = feedback().tokens()[0];
        EXPECT_EQ(token.used, playing);
        if (!playing) continue;
        EXPECT_EQ(token.targetId, UIManager::Singleton->_goldIcon->object().id());
        EXPECT_EQ(token.text[0], '+');
        // Skips the sign checked above: "+12" is read from its second character as 12.
        EXPECT_EQ(std::atoi(token.text + 1), gold);
    }
}

TEST_F(Feel, TheHurtStartsTheVignetteAndKicksTheCameraBackThenItSettles) {
    UIManager::PlayGame = true;
    CameraMove* rig = CameraMove::Singleton.get();
    ASSERT_NE(rig, nullptr);
    // Lets the rig come to rest first, since both later positions are measured against this one.
    Step(30);
    const Vec3 rest = rig->transform().position();
    // The hero takes damage as a negative amount, unlike Enemy::DoDamage: 200 - 27 leaves 173.
    hero->DoDamage(-27);
    EXPECT_EQ(HealthText(), "173 / 200");
    EXPECT_FLOAT_EQ(feedback().vignette(), 1);
    Step();
    // Local -z turned by the rig's rotation is the direction straight behind the camera. The dot
    // product keeps only the part of the movement along it, so a sideways shift would not pass for
    // a kick.
    const Vec3 back = rig->transform().rotation() * Vec3{0, 0, -1};
    EXPECT_GT((rig->transform().position() - rest).Dot(back), 0.1f) << "jolted away from what it looks at";
    LevelWorld::Run(feedback().style().hurt.vignetteSeconds + 0.05);
    EXPECT_EQ(feedback().vignette(), 0);
    EXPECT_NEAR((rig->transform().position() - rest).Length(), 0, 1e-3f);
}

TEST_F(Feel, TheHurtBuzzesOnlyWhileVibrationIsOnAndAShieldedHeroFeelsNothing) {
    UIManager::PlayGame = true;
    platform::Haptics& haptics = world.haptics();
    struct Case {
        bool vibration, shielded;
        int buzzes;
        bool vignette;
    };
    // The vignette follows the hurt alone, the buzz needs vibration as well: with vibration off
    // the vignette still shows, and a shielded hero gets neither.
    for (const Case& c : {Case{true, false, 1, true}, Case{false, false, 0, true}, Case{true, true, 0, false}}) {
        feedback().Clear();
        UIManager::Vibration = c.vibration;
        hero->immortal = c.shielded;
        // The count runs on across the cases, so each one is judged by the difference.
        const int before = haptics.vibrateCount();
        hero->DoDamage(-5);
        EXPECT_EQ(haptics.vibrateCount() - before, c.buzzes) << c.vibration << c.shielded;
        EXPECT_EQ(feedback().vignette() > 0, c.vignette) << c.vibration << c.shielded;
        if (c.buzzes) {
            EXPECT_EQ(haptics.lastMilliseconds(), feedback().style().hurt.vibrationMs);
        }
    }
    hero->immortal = false;
}

TEST_F(Feel, TheHealthBarReadsItsNumberAndPulsesAtOrBelowTheLowShare) {
    UIManager::PlayGame = true;
    EXPECT_EQ(HealthText(), "200 / 200");
    const uint32_t bar = world.Find("Hero/HealthBar/Fill")->id();
    // The share is turned into points of the hero's 200. With a fraction of 0.3, low would be 60:
    // the first hit of 139 leaves 61, just above it, and the next single point lands on 60, where
    // the pulse must start. lowMeter() gives the id of the pulsing bar, or 0 for none.
    const float low = feedback().style().low.fraction * 200;
    hero->DoDamage(-(200 - low - 1));
    EXPECT_EQ(feedback().lowMeter(), 0u) << "one point above the low share";
    hero->DoDamage(-1);
    EXPECT_EQ(feedback().lowMeter(), bar);
    hero->Health(100);
    EXPECT_EQ(feedback().lowMeter(), 0u) << "healed out of it";
}

TEST_F(Feel, AHealShowsWhatItGaveOverTheHero) {
    HeroBoost* boosts = HeroBoost::Singleton.get();
    ASSERT_NE(boosts, nullptr);
    boosts->Heal(30);
    const Feedback::Number* n = Shown("+30");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->tone, Feedback::Tone::Gain);
    EXPECT_GT(n->at.y, hero->transform().position().y + 1);
}

// Works on a private copy of the assets, spoils one value in it and expects the load to throw an
// error that names the file, the field, the value and the allowed range.
TEST(FeelContent, AFeedbackValueOutsideItsRangeIsRefusedNamingTheFileAndTheField) {
    namespace fs = std::filesystem;
    const fs::path copy = fs::temp_directory_path() / ("arena-feel-content-" + std::to_string(getpid()));
    fs::remove_all(copy);
    fs::copy(ARENA_TEST_ASSETS, copy, fs::copy_options::recursive);
    const fs::path rig = copy / "templates" / "CameraRig.json";
    std::stringstream text;
    // The whole file is read before the next statement opens it for writing, which empties it.
    text << std::ifstream(rig).rdbuf();
    // If the pattern matched nothing, the content would load as shipped, `what` would stay empty
    // and both checks below would fail.
    std::ofstream(rig) << std::regex_replace(text.str(), std::regex(R"("lightness": [0-9.]+)"), R"("lightness": 2)");
    testhelpers::LevelWorld level;
    std::string what;
    try {
        level.LoadContent(copy);
    } catch (const data::ContentError& e) {
        what = e.what();
    }
    // The error text is already held in `what`, so the copy can go before the checks, whatever
    // their outcome.
    fs::remove_all(copy);
    EXPECT_NE(what.find("CameraRig.json"), std::string::npos) << what;
    EXPECT_NE(what.find("(FeedbackStyle).flash.lightness: 2 is out of range (0 to 1)"), std::string::npos) << what;
}

}  // namespace
