// What a round on map 1 as authored asks the audio to play: each shot, death, pickup, click and
// stinger posts the clip its content names, headless, as the window would drain it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "enemies/Enemy.h"
#include "enemies/Spawn.h"
#include "helpers/LevelWorld.h"
#include "hero/Hero.h"
#include "platform/media/Audio.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "round/UIManager.h"

using namespace game;
using platform::Vec3;

namespace {

// Nothing is played here: the fixture loads map 1, lets the game post sound requests to the
// world's audio, and the tests count what is pending.
class RoundSounds : public ::testing::Test, public testhelpers::LevelWorld {
protected:
    void SetUp() override {
        LoadContent();
        // These statics outlive a test, so each one is set again before the scene loads; otherwise
        // a test would start from what the one before it left behind.
        UIManager::LevelText = 1;
        UIManager::Sounds = true;
        GameManager::Level = 0;
        GameManager::Coin = 0;
        Spawn::amountEnemies = 0;
        Spawn::boss = false;
        LoadScene(1);
        hero = Hero::Singleton.get();
        ASSERT_NE(hero, nullptr);
        UIManager::PlayGame = true;
        // Drops what loading the scene posted, so that a test counts only sounds it caused itself.
        world.audio().DrainRequests();
    }
    void TearDown() override { UIManager::PlayGame = false; }

    // Requests for `clip` posted since the last drain.
    int Heard(const std::string& clip) {
        int n = 0;
        // Reading pending() leaves the queue alone, so counts add up over steps until a test calls
        // DrainRequests.
        for (const platform::SoundRequest& r : world.audio().pending()) n += r.clip == clip;
        return n;
    }
    // Steps until `clip` is heard, for at most `seconds`.
    bool Await(const std::string& clip, double seconds) {
        // A clip already pending returns at once without a step, and one posted on the very last
        // step still counts, because Heard is asked again after the loop.
        for (int i = 0; i < static_cast<int>(seconds / kStep) && Heard(clip) == 0; ++i) Step();
        return Heard(clip) > 0;
    }
    // The template must exist, since the result is dereferenced at once. The step at the end means
    // that whatever the new object posts in it is already pending on return. The name does not
    // clash with the game's Spawn class in SetUp, because a lookup before :: ignores functions.
    platform::SceneObject& Spawn(const char* templateName, Vec3 at) {
        platform::SceneObject& o = world.Instantiate(*world.FindTemplate(templateName), at, {});
        o.SetActive(true);
        Step();
        return o;
    }

    // Borrowed from Hero::Singleton in SetUp, not owned.
    Hero* hero = nullptr;
};

TEST_F(RoundSounds, TheHerosShotsAndTheEnemysRocketsSoundAsTheyLeave) {
    Spawn("Enemy_Goon", {3, 0, 3});
    EXPECT_TRUE(Await("shot_pistol", 3)) << "the hero fires at what comes near";
    // There is no drain in between, so a rocket fired while waiting for the pistol counts too.
    EXPECT_TRUE(Await("shot_enemy", 6)) << "the goon's rockets";
}

TEST_F(RoundSounds, EachKindDiesWithItsOwnCryAndItsGoldClinks) {
    struct Case { const char* kind; const char* cry; };
    const Case cases[] = {
        {"Enemy_Goon", "death_goon"},         {"Enemy_Academic", "death_academic"}, {"Enemy_Miner", "death_miner"},
        {"Enemy_Operating", "death_operating"}, {"Enemy_Pregnant", "death_pregnant"}, {"Enemy_Viper", "death_viper"},
        {"Boss_1", "death_boss"},
    };
    for (const Case& c : cases) {
        Enemy* enemy = Spawn(c.kind, {6, 0, 6}).GetComponent<Enemy>();
        ASSERT_NE(enemy, nullptr) << c.kind;
        // Clears the spawning step and the earlier kinds' deaths, so the exact counts below belong
        // to this death alone.
        world.audio().DrainRequests();
        enemy->DoDamage(1e6f);
        Step();
        EXPECT_EQ(Heard(c.cry), 1) << c.kind;
        EXPECT_EQ(Heard("pickup_coin"), 1) << c.kind << ": its gold flies to the counter";
        // Summing all seven cries catches a wrong extra one: a miner that also cried as a goon
        // would give 2, though its own cry was heard once.
        EXPECT_EQ(Heard("death_boss") + Heard("death_goon") + Heard("death_academic") + Heard("death_miner") +
                      Heard("death_operating") + Heard("death_pregnant") + Heard("death_viper"),
                  1)
            << c.kind << ": one cry a death";
    }
}

TEST_F(RoundSounds, APickupSoundsWhatItGaveAsTheHeroTakesIt) {
    struct Case { const char* pickup; const char* clip; };
    // The queue is not drained between cases, which works because each clip stands in the table
    // once.
    for (const Case& c : {Case{"Boost_Heal", "pickup_heal"}, Case{"Boost_Immortal", "pickup_immortal"},
                          Case{"Boost_Ult", "pickup_ult"}, Case{"Boost_Flamethrower", "pickup_flamethrower"}}) {
        Spawn(c.pickup, {20, 0, 20});
        EXPECT_EQ(Heard(c.clip), 0) << c.pickup << " lying on the field is silent";
        // This one is placed on the hero, and two steps pass, one inside Spawn and one below. A
        // count of 1 therefore also shows that the pickup does not sound twice and that the far
        // one stayed silent.
        Spawn(c.pickup, hero->transform().position());
        Step();
        EXPECT_EQ(Heard(c.clip), 1) << c.pickup;
    }
}

TEST_F(RoundSounds, TheUltimateClicksAndStingersSoundOnceEach) {
    // No step follows, so the sound has to be posted within the call itself.
    hero->Ultimate();
    EXPECT_EQ(Heard("ultimate"), 1);

    world.audio().DrainRequests();
    world.Find("settingButton")->GetComponent<platform::Button>()->Click();
    EXPECT_EQ(Heard("button"), 1) << "the canvas's click";
    platform::Button* close = world.Find("panel/closeSetting")->GetComponent<platform::Button>();
    close->interactable = false;
    close->Click();
    // Still 1 from the first click, as nothing was drained since; a sound from the disabled button
    // would make it 2.
    EXPECT_EQ(Heard("button"), 1) << "a button that takes no click is silent";
    close->interactable = true;
    close->Click();

    world.audio().DrainRequests();
    UIManager::Singleton->Next();
    Step(5);
    EXPECT_EQ(Heard("won"), 1);
    EXPECT_EQ(Heard("lost"), 0);
    UIManager::Singleton->Finish();
    // Qualified because testing::Test has a Run of its own, which would make the bare name
    // ambiguous.
    LevelWorld::Run(1.5);
    EXPECT_EQ(Heard("lost"), 1);
}

// Every clip the templates and scenes name, as a source's clip, a canvas's click or the
// feedback's token sound.
void CollectClips(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        for (const char* key : {"clip", "clickSound"})
            if (j.contains(key) && j[key].is_string()) out.insert(j[key].get<std::string>());
        if (j.contains("token") && j["token"].is_object() && j["token"].contains("sound"))
            out.insert(j["token"]["sound"].get<std::string>());
    }
    // Iterating an object gives its values, so arrays and objects are both searched to any depth,
    // and plain values end the recursion.
    if (j.is_structured())
        for (const auto& item : j) CollectClips(item, out);
}

// Compares two sets of names in both directions: the first loop finds a clip with no sound file,
// the second a sound file that no template or scene names. A clip named only in C++ code would
// count as unplayed.
TEST(RoundSoundsContent, EveryAuthoredEffectIsPlayedByTheContentAndEveryClipPlayedIsAuthored) {
    namespace fs = std::filesystem;
    const fs::path assets = ARENA_TEST_ASSETS;
    std::set<std::string> played, authored;
    for (const char* folder : {"templates", "scenes"})
        for (const auto& e : fs::recursive_directory_iterator(assets / folder))
            if (e.path().extension() == ".json") CollectClips(nlohmann::json::parse(std::ifstream(e.path())), played);
    // The file name without its extension is the clip's name, so shot_pistol.json authors
    // shot_pistol.
    for (const auto& e : fs::directory_iterator(assets / "sounds"))
        if (e.path().extension() == ".json") authored.insert(e.path().stem().string());
    for (const std::string& clip : played) EXPECT_TRUE(authored.count(clip)) << clip << " is played but never authored";
    for (const std::string& clip : authored)
        EXPECT_TRUE(played.count(clip)) << clip << " is authored but nothing plays it";
}

}  // namespace
