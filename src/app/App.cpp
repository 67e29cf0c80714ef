#include "app/App.h"

#include <unistd.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <system_error>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/RunInterruption.h"
#include "app/autoplay/AutoplayBot.h"
#include "app/autoplay/AutoplayRun.h"
#include "app/autoplay/BalanceReport.h"
#include "app/console/Console.h"
#include "app/console/RuntimeValues.h"
#include "app/replay/Recorder.h"
#include "app/replay/RecordingReader.h"
#include "app/replay/ReplayPlayer.h"
#include "app/replay/StateHash.h"
#include "app/replay/TemporaryFolder.h"
#include "core/GameTypes.h"
#include "core/boot/InitializeOnLoad.h"
#include "data/Content.h"
#include "platform/Builtins.h"
#include "platform/io/Files.h"
#include "platform/io/Log.h"
#include "platform/io/Random.h"
#include "platform/io/Store.h"
#include "platform/scene/World.h"
#include "services/ChannelSdk.h"

namespace app {

namespace {

std::filesystem::path ExecutablePath(const char* argv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return self;
    return std::filesystem::absolute(argv0 ? argv0 : "arena", ec);
}

// How a run of console lines ended when something from outside stopped it.
struct Stop {
    std::string why;  // empty: the lines ended, or `quit`
    int exitCode = 0;
};

// Runs the console lines of `in` until they end or the run is stopped from outside. `fd` is
// the file `in` reads, or -1 for a script file.
Stop RunLines(Console& console, std::istream& in, int fd) {
    RunInterruption interruption(in, fd);
    console.SetStopCheck([&interruption] { return interruption.Reason(); });
    HeadlessRunner::Run(console, in, std::cout, &interruption);
    console.SetStopCheck({});
    Stop stop{console.stopReason(), interruption.exitCode()};
    if (stop.why.empty() && interruption.signalNumber()) stop.why = interruption.Reason();
    return stop;
}

// After the settings are flushed: one line saying why the run stopped early.
void SayStopped(const Stop& stop, const platform::World& world) {
    std::cerr << "arena: stopped by " << stop.why << " at frame " << world.time().frame << "\n";
}

bool IsFolder(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}

// The last flush of a run: a run that ends with settings it could not write says so and fails.
int FlushAtExit(platform::Store& store, int code) {
    if (store.Flush()) return code;
    std::cerr << "arena: exiting with settings not saved: " << store.error() << "\n";
    return code == 0 ? 1 : code;
}

uint64_t FreshSeed() {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
}

}  // namespace

std::filesystem::path App::FindAssets(const std::filesystem::path& given, const std::filesystem::path& executable) {
    const std::string fix = " (pass --assets DIR with the game's assets folder)";
    if (!given.empty()) {
        if (!IsFolder(given)) throw std::runtime_error("assets folder not found: " + given.string() + fix);
        return given;
    }
    const std::filesystem::path built = ARENA_ASSETS_DIR;
    if (IsFolder(built)) return built;
    const std::filesystem::path beside = executable.parent_path() / "assets";
    if (IsFolder(beside)) return beside;
    throw std::runtime_error("assets folder not found: neither " + built.string() + " nor " + beside.string() + fix);
}

int App::Main(int argc, const char* const* argv, const WindowFrontEnd& window) {
    CommandLine options;
    if (auto exitCode = CommandLine::Parse(argc, argv, options, std::cout, std::cerr)) return *exitCode;

    // Failures before the world runs are one plain line each; later ones are log lines.
    std::filesystem::path assets;
    try {
        assets = FindAssets(options.assetsDir, ExecutablePath(argc > 0 ? argv[0] : nullptr));
    } catch (const std::exception& e) {
        std::cerr << "arena: " << e.what() << "\n";
        return 1;
    }
    std::ifstream scriptFile;
    if (options.script != "-") {
        scriptFile.open(options.script);
        if (!scriptFile) {
            std::error_code why(errno, std::generic_category());
            std::cerr << "arena: cannot read script " << options.script << ": " << why.message() << "\n";
            return 1;
        }
    }
    // A replay runs from its recording's start, in a data folder of its own.
    std::optional<Recording> replay;
    TemporaryFolder replayData;
    if (!options.replay.empty()) {
        try {
            replay = RecordingReader::Read(options.replay);
            if (options.dataDir.empty()) options.dataDir = replayData.Make();
        } catch (const std::exception& e) {
            std::cerr << "arena: " << e.what() << "\n";
            return 1;
        }
        options.seed = replay->seed;
        options.dtSeconds = replay->dtSeconds;
        options.scene = replay->firstScene >= 0 ? std::optional<int>(replay->firstScene) : std::nullopt;
        options.channel = replay->channel == Recording::Channel::Ios ? "ios" : "offline";
    }
    const bool windowed = !options.headless && window;
    if (!options.headless && !window) platform::log::Info("this build has no window: running the headless runner");

    try {
        const platform::Files files(assets, options.dataDir.empty() ? platform::Store::DefaultDataDir() : options.dataDir);
        data::Content content;
        platform::World world;
        Console console(world, options.dtSeconds);  // from here on, its `log` holds every line
        // A missing or corrupt settings file is set aside by the store itself: never fatal.
        world.SetStore(platform::Store::Open(files.dataDir() / platform::Store::kFileName));

        const uint64_t seed = options.seed.value_or(FreshSeed());
        world.random().Reseed(seed);
        if (!options.seed) platform::log::Info("random seed {} (pass --seed {} to replay this run)", seed, seed);

        game::ChannelSdk::variant =
            options.channel == "ios" ? game::ChannelSdk::Variant::Ios : game::ChannelSdk::Variant::Offline;
        Recording start;
        start.seed = seed, start.dtSeconds = options.dtSeconds, start.firstScene = options.scene.value_or(-1);
        start.channel = options.channel == "ios" ? Recording::Channel::Ios : Recording::Channel::Offline;
        if (replay) {
            world.store().DeleteAll();
            for (const auto& [key, value] : replay->settings) world.store().SetInt(key, value);
            world.store().Flush();
        }
        for (const auto& [key, value] : world.store().values()) start.settings.emplace_back(key, value);
        platform::RegisterBuiltins();
        game::RegisterGameTypes(content);
        RegisterRuntimeValues();
        try {
            content.Load(files.assetsDir(), world);
        } catch (const std::exception& e) {
            std::cerr << "arena: " << e.what() << "\n";
            return 1;
        }
        if (options.balance > 0) {
            const BalanceReport::Setup setup{ExecutablePath(argc > 0 ? argv[0] : nullptr), files.assetsDir(),
                                             options.balance, options.dtSeconds};
            return BalanceReport::Run(setup, world, std::cout, std::cerr);
        }

        console.SetAssets([&content](std::string_view kind, std::string_view name) {
            return content.records().Find(kind, name);
        });

        std::unique_ptr<Recorder> recorder;
        std::unique_ptr<ReplayPlayer> player;
        try {
            if (!options.record.empty()) recorder = std::make_unique<Recorder>(options.record, world, console, start);
        } catch (const std::exception& e) {
            std::cerr << "arena: " << e.what() << "\n";
            return 1;
        }
        if (replay) player = std::make_unique<ReplayPlayer>(std::move(*replay), world, console, std::cout);
        // The last line of a recorded or replayed run: its hash, and for a replay whether it
        // ended as its recording did. Returns the exit code for it.
        const auto finishRecording = [&](int code) {
            const uint64_t hash = StateHash::Of(world);
            if (!options.hash && !recorder && !player) return code;
            std::cout << "{\"hash\":\"" << StateHash::Text(hash) << "\",\"frame\":" << world.time().frame << "}"
                      << std::endl;
            if (recorder && !recorder->Finish(hash)) {
                std::cerr << "arena: " << recorder->error() << "\n";
                return code == 0 ? 1 : code;
            }
            if (!player) return code;
            const std::string file = options.replay.string();
            if (!player->diverged().empty()) {
                std::cerr << "arena: replay of " << file << " left its recording at " << player->diverged() << "\n";
                return 1;
            }
            if (hash != player->recording().stateHash) {
                std::cerr << "arena: replay of " << file << " ended with hash " << StateHash::Text(hash)
                          << ", its recording with " << StateHash::Text(player->recording().stateHash) << "\n";
                return 1;
            }
            return code;
        };

        const int firstScene = options.scene.value_or(0);
        try {
            world.LoadSceneNow(firstScene);
            console.StepFrames(1);  // the scene's Start calls run, as after the console's load
        } catch (const std::exception& e) {
            if (options.scene) {
                std::cerr << "arena: scene " << firstScene << " not loaded: " << e.what() << "\n";
                return 1;
            }
            platform::log::Error("scene 0 not loaded: {} (the run goes on; load another scene with the console's "
                                 "'load N' or pass --scene N)", e.what());
        }
        // As on a phone, the game runs from the home scene whatever scene it was started in:
        // the guard asks for scene 0, the next frame replaces the scene and one more starts it,
        // so that the first command meets the home screen as `load 0` would leave it.
        if (world.activeScene() >= 0) {
            game::InitializeOnLoad::Initialize();
            if (world.loadPending()) console.StepFrames(2);
        }

        Stop stop;
        std::function<std::optional<double>()> replaySteps;
        if (player) replaySteps = [&player] { return player->NextStep(); };
        if (windowed) {
            if (options.script != "-" && !player) stop = RunLines(console, scriptFile, -1);
            int code = console.quitRequested() || !stop.why.empty() ? 0 : window(console, world, options, files, replaySteps);
            code = finishRecording(code);
            const int saved = FlushAtExit(world.store(), stop.why.empty() ? code : stop.exitCode);
            if (!stop.why.empty()) SayStopped(stop, world);
            return saved;
        }
        if (options.autoplay && !player) {
            // The script sets the run up; from then on the bot plays and standard input is not read.
            if (options.script != "-") stop = RunLines(console, scriptFile, -1);
            if (stop.why.empty() && !console.quitRequested()) {
                AutoplayBot bot(seed);
                AutoplayRun::Run(console, bot, {options.frames, options.rounds}, std::cout);
            }
            const int code = finishRecording(stop.why.empty() ? 0 : stop.exitCode);
            const int saved = FlushAtExit(world.store(), code);
            if (!stop.why.empty()) SayStopped(stop, world);
            return saved;
        }
        if (player) {
            player->PlayToEnd();
        } else if (options.script == "-") {
            // The stream's own buffer, so that lines read ahead can be told from a pipe with
            // nothing left in it.
            std::ios::sync_with_stdio(false);
            stop = RunLines(console, std::cin, STDIN_FILENO);
        } else {
            stop = RunLines(console, scriptFile, -1);
        }
        const int code = finishRecording(stop.why.empty() ? 0 : stop.exitCode);
        const int saved = FlushAtExit(world.store(), code);
        if (!stop.why.empty()) SayStopped(stop, world);
        return saved;
    } catch (const std::exception& e) {
        std::cerr << "arena: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace app
