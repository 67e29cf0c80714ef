#pragma once
// `arena --balance N`: the bot plays N seeds of every level of every map under three upgrade
// profiles (none, half, full: hero level, weapons, heroes and buildings owned and equipped),
// each round a headless run of this executable in a fresh data folder, as many at once as the
// machine has cores. A run's store is set up by its console script before the bot plays, and
// the level is reached as the tests reach one (`set GameManager.Level`, then `load`). Then one
// table a map: win rate, median seconds and median health left per level and profile, and the
// rounds of gold a player needs to afford every upgrade at the content's prices.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace platform {
class World;
}

namespace app {

class BalanceReport {
public:
    struct Profile {
        std::string name;
        std::vector<std::pair<std::string, int>> store;  // keys written before the run
    };
    struct Result {  // one round as its run reported it
        int map = 0, level = 0, profile = 0;
        bool finished = false, won = false;
        double seconds = 0;
        int health = 0, gold = 0;
    };
    struct Setup {
        std::filesystem::path executable;
        std::filesystem::path assets;
        int seeds = 1;
        double dtSeconds = 1.0 / 60.0;
        int jobs = 0;  // 0: one a core
    };

    static std::vector<Profile> Profiles();
    // Levels per map, read from each map scene's wave list (its `_enemySpawnSO`), maps 1 up to
    // the last scene file there is. Throws std::runtime_error naming a file that cannot be read.
    static std::vector<int> LevelsPerMap(const std::filesystem::path& assets);
    // Gold for every hero level, hero, weapon and building, at the prices the loaded content sets.
    static int64_t FullUpgradePrice(const platform::World& world);

    // Runs everything and prints the tables on `out`; returns the exit code.
    static int Run(const Setup& setup, const platform::World& world, std::ostream& out, std::ostream& err);

    // One map's table, from the results of its rounds.
    static void PrintMap(std::ostream& out, int map, int levels, const std::vector<Profile>& profiles,
                         const std::vector<Result>& results, int64_t fullPrice);
};

}  // namespace app
