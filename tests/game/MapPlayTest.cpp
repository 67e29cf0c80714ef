#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "helpers/ConsoleScript.h"
#include "helpers/TempFolder.h"

using nlohmann::json;

namespace {

double Flat(const json& a, const json& b) {
    return std::hypot(a[0].get<double>() - b[0].get<double>(), a[2].get<double>() - b[2].get<double>());
}

// Distance to the hero of each listed enemy, by id.
std::map<int, double> ToHero(const json& list, const json& hero) {
    std::map<int, double> d;
    for (const json& e : list) d[e["id"].get<int>()] = Flat(e["position"], hero);
    return d;
}

// Each map played headless through the console as a player starts it: the tap on map 1, the
// trial weapon declined on maps 2 and 3. The first level's wave is placed at its pace and its
// enemies walk in on the hero, who holds its fire and cannot be hurt so that nobody dies.
TEST(MapPlay, EachMapsFirstLevelSpawnsItsWaveAndTheEnemiesWalkToTheHero) {
    struct Case {
        int map;
        const char* start;  // the control that starts the round
        int wave;           // the first level's regular total
    };
    for (const Case c : {Case{1, "tutor", 24}, Case{2, "closeExperience", 70}, Case{3, "closeExperience", 120}}) {
        SCOPED_TRACE("map " + std::to_string(c.map));
        const testhelpers::TempFolder folder("arena-map-play-" + std::to_string(c.map));
        const std::filesystem::path script = folder / "play.txt";
        // The map as chosen on the home screen, which decides how its round starts.
        std::ofstream(script) << "set Home.mapID " << c.map << "\n"
                              << "load " << c.map << "\n"
                              << "advance 0.3\n"
                                 "call HeroTurret.IsCheck false\n"
                                 "set Hero.immortal true\n"
                              << "press " << c.start << "\n"
                              << "advance 8\n"
                                 "get Spawn.amountEnemies\n"
                                 "count Enemy\n"
                                 "find Hero\n"
                                 "list Enemy\n"
                                 "advance 3\n"
                                 "find Hero\n"
                                 "list Enemy\n"
                                 "get UIManager.PlayGame\n"
                                 "quit\n";
        const std::vector<json> a = testhelpers::ConsoleScript::Play(script);
        ASSERT_EQ(a.size(), 16u);
        for (const json& answer : a) EXPECT_TRUE(answer.value("ok", false)) << answer;
        EXPECT_EQ(a[7]["value"], c.wave);
        const int placed = a[8]["value"].get<int>();
        EXPECT_GT(placed, 3) << "the first passes are out";
        EXPECT_LT(placed, c.wave) << "and the wave comes at its pace, not at once";
        EXPECT_EQ(a[14]["value"], true);

        const auto before = ToHero(a[10]["value"], a[9]["value"]["position"]);
        const auto after = ToHero(a[13]["value"], a[12]["value"]["position"]);
        int closer = 0, both = 0;
        for (const auto& [id, d] : before)
            if (auto it = after.find(id); it != after.end() && d > 3) {
                ++both;
                if (it->second < d - 1) ++closer;
            }
        ASSERT_GT(both, 0) << "enemies still far from the hero after 8 s";
        EXPECT_GE(closer * 10, both * 8) << closer << " of " << both << " walked a metre nearer in 3 s";
    }
}

}  // namespace
