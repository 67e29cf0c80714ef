#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "helpers/TempFolder.h"
#include "soak/ArenaProcess.h"
#include "soak/FlatnessCheck.h"
#include "soak/SoakPlayer.h"

namespace {

using soak::FlatnessCheck;
using soak::SoakSample;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// ARENA_SOAK_MINUTES and ARENA_SOAK_WARMUP lengthen the soak (scripts/soak runs the hour).
int FromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

SoakSample Flat(double minute) {
    SoakSample s;
    s.simulatedSeconds = minute * 60;
    s.residentKiB = 60000;
    s.objects = 129;
    s.bullets = 12;
    s.queuedBullets = 12;
    s.routines = 6;
    s.tweens = 1;
    s.colliders = 13;
    s.bodies = 3;
    return s;
}

TEST(SoakFlatness, GrowthPastTheToleranceAfterWarmUpFailsAndWanderingWithinItPasses) {
    struct Case {
        const char* what;
        int64_t SoakSample::*field;
        int64_t perMinute;    // change of the column per minute from the first reading
        size_t failures;      // of the four readings after the post-warm-up one
    };
    const Case cases[] = {
        {"all flat", &SoakSample::objects, 0, 0},
        {"an object a minute", &SoakSample::objects, 1, 2},   // +3 and +4 exceed the slack of 2
        {"a routine a minute", &SoakSample::routines, 1, 2},
        {"a tween lost a minute", &SoakSample::tweens, -1, 2},
        {"2 MiB a minute of memory", &SoakSample::residentKiB, 2048, 3},  // a slack of 2 MiB
        {"memory handed back", &SoakSample::residentKiB, -4096, 0},
        {"a pooled bullet lost a minute", &SoakSample::bullets, -1, 2},
        {"more enemies met in play, shown only", &SoakSample::peakEnemies, 5, 0},
    };
    for (const Case& c : cases) {
        std::vector<SoakSample> samples;
        for (int minute = 0; minute <= 6; ++minute) {
            SoakSample s = Flat(minute);
            s.*c.field += c.perMinute * minute;
            samples.push_back(s);
        }
        EXPECT_EQ(FlatnessCheck::Failures(samples, 2).size(), c.failures) << c.what;
    }
}

TEST(SoakFlatness, GrowthDuringWarmUpIsAllowedButASoakTooShortToCompareFails) {
    std::vector<SoakSample> samples{Flat(0), Flat(1), Flat(2), Flat(3)};
    samples[0].objects = 10;
    samples[0].residentKiB = 1000;
    EXPECT_TRUE(FlatnessCheck::Failures(samples, 1).empty());
    EXPECT_EQ(FlatnessCheck::Failures(samples, 3).size(), 1u);
}

TEST(SoakFlatness, MemoryLeftOutIsNotCheckedButCountsStillAre) {
    std::vector<SoakSample> samples{Flat(0), Flat(1), Flat(2), Flat(3)};
    samples[3].residentKiB += 100000;
    EXPECT_EQ(FlatnessCheck::Failures(samples, 1).size(), 1u);
    EXPECT_TRUE(FlatnessCheck::Failures(samples, 1, false).empty());
    samples[3].objects += 10;
    EXPECT_EQ(FlatnessCheck::Failures(samples, 1, false).size(), 1u);
}

// Rounds of map 1 through the real executable, won and lost, with the scene reloaded between
// them; what the game holds is read every simulated minute and must stay flat after warm-up.
TEST(Soak, MemoryAndRuntimeCountsStayFlatOverRoundsOfPlay) {
    const int minutes = FromEnvironment("ARENA_SOAK_MINUTES", 10);
    const int warmup = FromEnvironment("ARENA_SOAK_WARMUP", 4);
    const testhelpers::TempFolder folder("arena-soak");
    const auto started = std::chrono::steady_clock::now();
    std::vector<SoakSample> samples;
    soak::SoakPlayer::Tally tally;
    int exitCode = -1;
    try {
        soak::ArenaProcess arena(ARENA_BINARY, {"--scene", "1", "--seed", "1", "--data-dir", (folder / "data").string()},
                                 folder / "stderr.txt");
        soak::SoakPlayer player(arena);
        samples = player.Play(minutes);
        tally = player.tally();
        exitCode = arena.Quit();
    } catch (const std::exception& e) {
        std::ifstream log(folder / "stderr.txt");
        std::string last;
        for (std::string line; std::getline(log, line);) last = line;
        FAIL() << e.what() << "\nlast log line: " << last;
    }
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::cout << FlatnessCheck::Table(samples) << "rounds won " << tally.won << ", lost " << tally.lost << ", cut "
              << tally.cut << "; " << minutes << " simulated minutes in " << wallSeconds << " s of wall time\n";
    EXPECT_EQ(exitCode, 0);
    ASSERT_FALSE(samples.empty());
    EXPECT_GT(samples[0].objects, 0) << "the counts come from the loaded scene";
    EXPECT_GT(samples[0].colliders, 0);
    EXPECT_GE(samples[0].handles, samples[0].objects) << "every object holds a handle";
    EXPECT_GT(tally.won, 0) << "the hero's own fire wins rounds";
    EXPECT_GT(tally.lost, 0) << "a hero that holds its fire loses";
    // Under AddressSanitizer (the same build for the runner and this test) freed memory waits in
    // the sanitizer's quarantine, so only the counts are held to flat there.
    for (const std::string& f : FlatnessCheck::Failures(samples, warmup, !kAddressSanitizer)) ADD_FAILURE() << f;
}

}  // namespace
