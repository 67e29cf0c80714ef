/*
 * Measures balance by playing every map, level, profile and seed in its own child process and
 * tabulating the outcomes. Run reads the level counts from the scene files, builds one job for
 * each combination and keeps a limited number of children going. A job passes through WriteScript,
 * Start and Collect in that order, linked by files in its own folder: the script goes in and the
 * JSON lines come out. PrintMap then works from the collected results, while the loaded world
 * serves just to price the upgrades.
 */
#include "app/autoplay/BalanceReport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/StoredSettings.h"
#include "menus/HeroUpgrade.h"
#include "menus/Shop.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

extern char** environ;

namespace app {

namespace fs = std::filesystem;

namespace {

// A round the bot has not finished in this much game time counts as not won.
constexpr double kRoundCapSeconds = 600;

// Searches depth first and returns the length of the first wave list that is not empty, wherever
// the scene nests it. Zero means none was found, which also lets the search move on to the next
// sibling.
int CountWaves(const nlohmann::json& j) {
    if (j.is_object()) {
        if (auto it = j.find("_enemySpawnSO"); it != j.end() && it->is_array()) return static_cast<int>(it->size());
        for (const auto& [key, value] : j.items())
            if (int n = CountWaves(value)) return n;
    } else if (j.is_array()) {
        for (const auto& value : j)
            if (int n = CountWaves(value)) return n;
    }
    return 0;
}

// Takes a copy because it sorts. An even count averages the middle pair: 1, 2, 3, 10 gives 2.5. An
// empty list gives NAN, so callers check for values before printing.
double Median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One child run. The result starts with just map, level and profile filled in; Collect adds the
// rest, and without it the round stays unfinished and not won.
struct Job {
    BalanceReport::Result result;
    uint64_t seed = 0;
    fs::path folder;
    pid_t pid = -1;
};

// Writes the console script that puts a fresh store and level in place. The stream closes on
// return, so the file is complete before Start launches its reader.
void WriteScript(const Job& job, const BalanceReport::Profile& profile) {
    std::ofstream s(job.folder / "setup.txt");
    s << "store set " << game::StoredSettings::NoviceGuide << " 1\n";
    for (const auto& [key, value] : profile.store) s << "store set " << key << " " << value << "\n";
    s << "store flush\n";
    s << "set Home.mapID " << job.result.map << "\n";
    // The game's level is set one below the number shown: level 3 writes 2 here and 3 to the text.
    // The load comes last, once everything it should start from is set.
    s << "set GameManager.Level " << job.result.level - 1 << "\n";
    s << "set UIManager.LevelText " << job.result.level << "\n";
    s << "load " << job.result.map << "\n";
}

// Launches one round and returns its process id, or -1 when the spawn fails. The child ends after
// one round or at the frame cap, whichever comes first; 600 s at a 1/60 s step is about 36000
// frames.
pid_t Start(const BalanceReport::Setup& setup, const Job& job) {
    const int64_t frames = static_cast<int64_t>(std::ceil(kRoundCapSeconds / setup.dtSeconds));
    std::vector<std::string> args = {setup.executable.string(), "--headless", "--autoplay", "--rounds", "1",
                                     "--frames", std::to_string(frames), "--seed", std::to_string(job.seed),
                                     "--dt", std::to_string(setup.dtSeconds), "--data-dir", job.folder.string(),
                                     "--assets", setup.assets.string(), "--script", (job.folder / "setup.txt").string()};
    // These pointers lead into the strings of `args`, which must stay unchanged until the spawn
    // has returned. The closing null marks the end of the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string out = (job.folder / "out.jsonl").string();
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Output goes to a file rather than a pipe, so no child can block on a full pipe while the
    // parent waits for another.
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn returns an error number instead of setting errno, and it does not search PATH,
    // so the executable must be given as a path.
    const int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return failed ? -1 : pid;
}

// Takes the first line that reports a round and passes over the closing summary, which has no
// "round" key. A run that hit the frame cap has no such line and stays unfinished. The folder is
// deleted straight after, so its output can be read just once.
void Collect(Job& job) {
    std::ifstream in(job.folder / "out.jsonl");
    for (std::string line; std::getline(in, line);) {
        // With exceptions off, a broken line parses to a discarded value, which is not an object
        // and is skipped below.
        const auto j = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
        if (!j.is_object() || !j.contains("round")) continue;
        job.result.finished = true;
        job.result.won = j.value("won", false);
        job.result.seconds = j.value("seconds", 0.0);
        job.result.health = j.value("health", 0);
        job.result.gold = j.value("gold", 0);
        break;
    }
    std::error_code ec;
    fs::remove_all(job.folder, ec);
}

}  // namespace

// The order matters: a result stores its profile as an index into this list, and the table's
// columns follow it.
std::vector<BalanceReport::Profile> BalanceReport::Profiles() {
    using S = game::StoredSettings;
    const int half = S::kHeroLevelMax / 2;
    return {
        {"none", {}},
        {"half",
         {{std::string(S::HeroLevel), half}, {std::string(S::Weapon1), 1}, {std::string(S::curWeapon), 1},
          {std::string(S::Hero1), 1}, {std::string(S::curHero), 1}, {std::string(S::Architecture[1]), 1},
          {std::string(S::Architecture[2]), 1}}},
        {"full",
         {{std::string(S::HeroLevel), S::kHeroLevelMax}, {std::string(S::Weapon1), 1}, {std::string(S::Weapon2), 1},
          {std::string(S::curWeapon), 2}, {std::string(S::Hero1), 1}, {std::string(S::Hero2), 1},
          {std::string(S::curHero), 2}, {std::string(S::Architecture[1]), 1}, {std::string(S::Architecture[2]), 1},
          {std::string(S::Architecture[3]), 1}, {std::string(S::Architecture[4]), 1}}},
    };
}

// Entry 0 belongs to map 1. Counting stops at the first missing number, so scenes 1, 2 and 4 give
// two maps. A scene without waves throws, since it would otherwise add no rounds and leave an
// empty table.
std::vector<int> BalanceReport::LevelsPerMap(const fs::path& assets) {
    std::vector<int> levels;
    for (int map = 1;; ++map) {
        const fs::path file = assets / "scenes" / (std::to_string(map) + ".json");
        if (!fs::exists(file)) break;
        std::ifstream in(file);
        const auto j = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
        if (j.is_discarded()) throw std::runtime_error(file.string() + ": not JSON");
        const int n = CountWaves(j);
        if (n == 0) throw std::runtime_error(file.string() + ": no _enemySpawnSO wave list");
        levels.push_back(n);
    }
    return levels;
}

// Adds one price for each hero level from 0 to the maximum less one, then the three price lists of
// the shop. Without a shop panel template the sum covers hero levels alone.
int64_t BalanceReport::FullUpgradePrice(const platform::World& world) {
    int64_t total = 0;
    for (int level = 0; level < game::StoredSettings::kHeroLevelMax; ++level) total += game::HeroUpgrade::Price(level);
    if (const platform::SceneObject* panel = world.FindTemplate("ShopPanel"))
        if (const auto* shop = panel->GetComponent<game::Shop>())
            for (const auto* prices : {&shop->heroCoins, &shop->weaponCoins, &shop->architectureCoins})
                for (int32_t p : *prices) total += p;
    return total;
}

void BalanceReport::PrintMap(std::ostream& out, int map, int levels, const std::vector<Profile>& profiles,
                             const std::vector<Result>& results, int64_t fullPrice) {
    out << "\nMap " << map << ": win rate, median seconds of play, median health left (won rounds)\n";
    out << std::left << std::setw(7) << "level";
    for (const auto& p : profiles) out << std::setw(24) << (" | " + p.name);
    out << "\n";
    std::vector<double> gold;
    for (int level = 1; level <= levels; ++level) {
        out << std::setw(7) << level;
        for (size_t p = 0; p < profiles.size(); ++p) {
            int runs = 0, wins = 0;
            std::vector<double> seconds, health;
            // Unfinished rounds count as runs but not as wins, so they lower the rate. Gold is
            // gathered from finished rounds, lost ones included, while the medians use won rounds.
            for (const auto& r : results) {
                if (r.map != map || r.level != level || r.profile != static_cast<int>(p)) continue;
                ++runs;
                if (r.finished) gold.push_back(r.gold);
                if (!r.won) continue;
                ++wins;
                seconds.push_back(r.seconds);
                health.push_back(r.health);
            }
            std::ostringstream cell;
            // Whole-number division rounds down: 2 wins of 3 print as 66%. This part takes 9
            // characters and either branch below 15, which fills the 24 of a column.
            cell << " | " << std::setw(4) << std::right << (runs ? 100 * wins / runs : 0) << "% ";
            if (wins) cell << std::setw(6) << std::fixed << std::setprecision(1) << Median(seconds) << "s "
                           << std::setw(5) << std::setprecision(0) << Median(health) << "hp";
            else cell << std::setw(15) << "-";
            out << std::left << std::setw(24) << cell.str();
        }
        out << "\n";
    }
    double sum = 0;
    for (double g : gold) sum += g;
    const double perRound = gold.empty() ? 0 : sum / static_cast<double>(gold.size());
    out << "Full upgrades cost " << fullPrice << " gold; a round here pays " << std::fixed << std::setprecision(0)
        << perRound << " on average over every profile and level: ";
    // Rounds up, because part of a round pays nothing: 1000 gold at 300 a round takes 4.
    if (perRound > 0) out << std::ceil(static_cast<double>(fullPrice) / perRound) << " rounds to afford them\n";
    else out << "no gold was paid\n";
}

int BalanceReport::Run(const Setup& setup, const platform::World& world, std::ostream& out, std::ostream& err) {
    std::vector<int> levels;
    try {
        levels = LevelsPerMap(setup.assets);
    } catch (const std::exception& e) {
        err << "arena: --balance: " << e.what() << "\n";
        return 1;
    }
    const std::vector<Profile> profiles = Profiles();
    // The process id keeps two reports running at once out of each other's folders.
    const fs::path base = fs::temp_directory_path() / ("arena-balance-" + std::to_string(getpid()));
    std::vector<Job> jobs;
    for (size_t m = 0; m < levels.size(); ++m)
        for (int level = 1; level <= levels[m]; ++level)
            for (size_t p = 0; p < profiles.size(); ++p)
                for (int s = 0; s < setup.seeds; ++s) {
                    Job job;
                    job.result.map = static_cast<int>(m) + 1, job.result.level = level, job.result.profile = static_cast<int>(p);
                    // Every cell plays the same seeds, 1 to N, so profiles are compared on equal
                    // terms.
                    job.seed = static_cast<uint64_t>(s) + 1;
                    job.folder = base / std::to_string(jobs.size());
                    jobs.push_back(job);
                }
    // hardware_concurrency may return 0 when the count is unknown; at least one child must run for
    // the loop to advance.
    const size_t width = setup.jobs > 0 ? static_cast<size_t>(setup.jobs)
                                        : std::max(1u, std::thread::hardware_concurrency());
    err << "balance: " << jobs.size() << " rounds, " << width << " at a time\n";
    std::map<pid_t, size_t> running;
    size_t next = 0, done = 0;
    while (done < jobs.size()) {
        // Tops the children up to the width, then waits for any one to end before starting more.
        // `jobs` no longer grows here, so the reference and the stored indexes stay valid.
        while (running.size() < width && next < jobs.size()) {
            Job& job = jobs[next];
            fs::create_directories(job.folder);
            WriteScript(job, profiles[static_cast<size_t>(job.result.profile)]);
            job.pid = Start(setup, job);
            if (job.pid < 0) {
                err << "arena: --balance: cannot start " << setup.executable.string() << "\n";
                return 1;
            }
            running[job.pid] = next++;
        }
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        // When the wait fails the loop ends, and jobs not yet collected are reported as
        // unfinished.
        if (pid < 0) break;
        auto it = running.find(pid);
        if (it == running.end()) continue;
        Collect(jobs[it->second]);
        running.erase(it);
        ++done;
    }
    std::error_code ec;
    fs::remove_all(base, ec);

    std::vector<Result> results;
    for (const auto& j : jobs) results.push_back(j.result);
    const int64_t price = FullUpgradePrice(world);
    // The profiles are described here in fixed words, so a change to Profiles needs a change to
    // this text.
    out << "Balance: " << setup.seeds << " seed(s) a cell, profiles none (nothing bought), half (hero level "
        << game::StoredSettings::kHeroLevelMax / 2 << ", second weapon, hero and two buildings), full (every upgrade)\n";
    for (size_t m = 0; m < levels.size(); ++m) PrintMap(out, static_cast<int>(m) + 1, levels[m], profiles, results, price);
    return 0;
}

}  // namespace app
