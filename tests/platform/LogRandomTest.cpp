/*
 * Checks the log and the random numbers. Log lines pass one level shared by the whole program,
 * then go to stderr and to every live LogCapture, which holds them until Drain. The level outlives
 * a test, so tests that change it must put it back. For Random, equal seeds must give equal
 * sequences when the draws are made in the same order, and raw bits are mapped to ranges that are
 * closed for floats and half-open for ints. The mappings are tested both at their extreme bit
 * patterns and over many seeded draws.
 */
#include <cfloat>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include "platform/io/Log.h"
#include "platform/io/Random.h"

using platform::LogCapture;
using platform::Random;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Puts the level back whatever a test leaves it at.
struct LevelGuard {
    // Read when the guard is built, so the guard must be declared before the first SetLevel of a
    // test.
    platform::log::Level saved = platform::log::GetLevel();
    ~LevelGuard() { platform::log::SetLevel(saved); }
};

}  // namespace

TEST(Log, CaptureCollectsTheLinesSinceItWasLastDrained) {
    LogCapture capture;
    platform::log::Info("loaded {} of {}", 3, "scenes");
    platform::log::Error("cannot read {}", "/x/y.json");
    EXPECT_THAT(capture.Drain(), ElementsAre("[info] loaded 3 of scenes", "[error] cannot read /x/y.json"));
    EXPECT_THAT(capture.Drain(), testing::IsEmpty());
    platform::log::Info("again");
    EXPECT_THAT(capture.Drain(), ElementsAre("[info] again"));
}

TEST(Log, EveryLiveCaptureSeesALineAndAnEndedOneNoLonger) {
    LogCapture outer;
    {
        // Two captures may live at once, each with its own lines: draining inner takes nothing
        // from outer. Leaving the block ends inner, and logging must go on without it.
        LogCapture inner;
        platform::log::Info("both");
        EXPECT_THAT(inner.Drain(), ElementsAre("[info] both"));
    }
    platform::log::Info("outer only");
    EXPECT_THAT(outer.Drain(), ElementsAre("[info] both", "[info] outer only"));
}

TEST(Log, DebugLinesAreOffUntilTheLevelLetsThemThrough) {
    LevelGuard guard;
    LogCapture capture;
    // The level is applied when a line is logged, not when it is drained, so the hidden line does
    // not turn up after the level drops to Debug.
    platform::log::SetLevel(platform::log::Level::Info);
    platform::log::Debug("hidden {}", 1);
    platform::log::SetLevel(platform::log::Level::Debug);
    platform::log::Debug("shown {}", 2);
    platform::log::SetLevel(platform::log::Level::Error);
    platform::log::Info("hidden too");
    platform::log::Error("still shown");
    EXPECT_THAT(capture.Drain(), ElementsAre("[debug] shown 2", "[error] still shown"));
}

TEST(Log, DebugIsOffByDefault) {
    // Checked in a freshly started copy of this program: the level here may have been
    // changed by an earlier test.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // The flag holds for the whole program, so it is put back after the check. The threadsafe
    // style runs the program anew for the child instead of only forking it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child's findings reach this process only through its exit code, so both conditions are
    // folded into it: 0 when the level is Info and nothing was captured.
    EXPECT_EXIT(
        {
            LogCapture capture;
            platform::log::Debug("hidden");
            std::_Exit(platform::log::GetLevel() == platform::log::Level::Info && capture.Drain().empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(Log, LinesGoToStderrAndNeverToStdout) {
    // Both streams are caught before the first line is logged and released before the checks. The
    // substrings end in a newline, which pins the message to the end of its line while leaving
    // room for text in front.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    platform::log::Info("to stderr {}", 1);
    platform::log::Error("error to stderr");
    spdlog::info("stray spdlog line");  // the default logger is ours once logging has begun
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_THAT(err, HasSubstr("[info] to stderr 1\n"));
    EXPECT_THAT(err, HasSubstr("[error] error to stderr\n"));
    EXPECT_THAT(err, HasSubstr("stray spdlog line"));
}

TEST(Log, AnUndrainedCaptureKeepsOnlyTheNewestLines) {
    LogCapture capture(3);
    for (int i = 1; i <= 5; ++i) platform::log::Info("line {}", i);
    EXPECT_THAT(capture.Drain(), ElementsAre("[info] line 3", "[info] line 4", "[info] line 5"));
}

TEST(Random, SameSeedReplaysTheSameSequence) {
    Random a(42), b(42), other(43);
    std::vector<double> first;
    for (int i = 0; i < 100; ++i) {
        // Float and int draws alternate, so the replay covers both kinds from one stream. A double
        // holds every float and int exactly, so one list can store both for an exact comparison.
        double fa = a.Range(-1.0f, 1.0f), ia = a.Range(0, 1000);
        EXPECT_EQ(fa, b.Range(-1.0f, 1.0f));
        EXPECT_EQ(ia, b.Range(0, 1000));
        first.push_back(fa);
        first.push_back(ia);
    }
    // Reseeding starts the sequence over. The draws below must repeat the same alternation,
    // because each one advances the shared state; hence the step of 2 through the list.
    a.Reseed(42);
    int differences = 0;
    for (size_t i = 0; i < first.size(); i += 2) {
        EXPECT_EQ(a.Range(-1.0f, 1.0f), first[i]);
        EXPECT_EQ(a.Range(0, 1000), first[i + 1]);
        differences += other.Range(-1.0f, 1.0f) != first[i];
        // Thrown away, only to keep other in step with the float and int pattern of the stored
        // list.
        other.Range(0, 1000);
    }
    EXPECT_GT(differences, 90);
    EXPECT_EQ(a.seed(), 42u);
}

TEST(Random, SequenceIsTheSameOnEveryBuild) {
    // Reference values of splitmix64-seeded xoshiro256**, computed outside this code base.
    struct Case { uint64_t seed; uint64_t expected[4]; };
    const Case cases[] = {
        {0, {0x99ec5f36cb75f2b4ull, 0xbf6e1f784956452aull, 0x1a5f849d4933e6e0ull, 0x6aa594f1262d2d2cull}},
        {12345, {0xbe6a36374160d49bull, 0x214aaa0637a688c6ull, 0xf69d16de9954d388ull, 0x0c60048c4e96e033ull}},
    };
    for (const Case& c : cases) {
        Random r(c.seed);
        // The bits are compared before any mapping to a range, so a change in the generator shows
        // apart from a change in the ranges.
        for (uint64_t expected : c.expected) EXPECT_EQ(r.NextBits(), expected) << "seed " << c.seed;
    }
}

TEST(Random, FloatRangeIsClosed) {
    struct Case { float min, max; };
    // Beside plain ranges: one so narrow for its size that floats near 1e6, spaced 0.0625 apart,
    // leave only nine values; one of a single point; one with its ends reversed; and one whose
    // width is too large for a float.
    const Case cases[] = {
        {0.0f, 1.0f}, {-0.1f, 0.3f}, {-1000.0f, 0.001f}, {1e6f, 1e6f + 0.5f},
        {5.0f, 5.0f}, {3.0f, -2.0f}, {-FLT_MAX, FLT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        // Both ends come out exactly, not merely close.
        EXPECT_EQ(Random::ClosedFromBits(0, c.min, c.max), c.min);
        // All bits set gives the second argument even when it is the smaller: the range from 3 to
        // -2 ends at -2.
        EXPECT_EQ(Random::ClosedFromBits(~0ull, c.min, c.max), c.max);

        const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        Random r(7);
        double sum = 0;
        const int n = 100000;
        for (int i = 0; i < n; ++i) {
            float v = r.Range(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            // Scales each draw to 0..1 in double, where even the widest range fits. The tiny
            // addend avoids 0 / 0 when both ends are equal and is far too small to alter the other
            // cases.
            sum += (static_cast<double>(v) - lo) / (static_cast<double>(hi) - lo + 1e-300);
        }
        // A single-point range has no spread, so its mean would be 0 and not 0.5.
        if (hi > lo) {
            EXPECT_NEAR(sum / n, 0.5, 0.01);  // uniform, not bunched at one end
        }
    }
}

TEST(Random, IntRangeIsHalfOpen) {
    struct Case { int min, max; };
    const Case cases[] = {{0, 10}, {-5, 5}, {3, 4}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 4, INT_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        EXPECT_EQ(Random::HalfOpenFromBits(0, c.min, c.max), c.min);
        // The upper end stays out: for 0 to 10 the highest bits give 9.
        EXPECT_EQ(Random::HalfOpenFromBits(~0ull, c.min, c.max), c.max - 1);

        const int span = c.max - c.min;
        std::vector<int> counts(static_cast<size_t>(span), 0);
        Random r(11);
        // Scaled with the span so that each value is due about 20000 times. The count then
        // scatters by some 140 at most, well inside the tolerance of 1000.
        const int n = 20000 * span;
        for (int i = 0; i < n; ++i) {
            int v = r.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            // The ASSERTs above leave the test on a value out of range, so this index stays within
            // counts.
            ++counts[static_cast<size_t>(v - c.min)];
        }
        for (int k = 0; k < span; ++k) EXPECT_NEAR(counts[static_cast<size_t>(k)], 20000, 1000) << "value " << c.min + k;
    }

    // The full int range stays in bounds and reaches both halves.
    Random r(3);
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        // The width of this range is 2^32 - 1, more than an int can hold, so the mapping cannot
        // compute it in int.
        int v = r.Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);

    struct Empty { int min, max; };
    // An empty or reversed int range gives its first argument, so 7 to 2 gives 7. This differs
    // from the float range, which draws between reversed ends.
    for (Empty e : {Empty{5, 5}, Empty{7, 2}, Empty{INT_MAX, INT_MIN}}) {
        Random g(1);
        EXPECT_EQ(g.Range(e.min, e.max), e.min) << e.min << ".." << e.max;
    }
}
