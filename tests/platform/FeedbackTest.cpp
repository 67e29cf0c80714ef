// The world's feedback service: its pools reuse their oldest entries without allocating, every
// timer runs on scaled time (frozen at time scale 0), and what was posted expires on time.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "AllocationCount.h"
#include "platform/media/Feedback.h"
#include "platform/scene/Time.h"

namespace {

using platform::Feedback;
using platform::Vec3;

// A clock stepped by hand, as the world steps its own: scaled time moves by dt × scale.
struct Clock {
    platform::Time time;
    void Advance(double seconds, float scale = 1) {
        time.scale = scale;
        // Only scaled time is affected by the scale. At scale 0 it stands still while realtime
        // moves on, which is how the tests tell the two apart.
        time.time += seconds * scale;
        time.realtime += seconds;
    }
};

int NumbersShown(const Feedback& f) {
    int n = 0;
    // Age is the share of its life an entry has used, with 1 as its end. An entry can still be
    // marked used after that, so both conditions are needed to count what is visible.
    for (const Feedback::Number& e : f.numbers()) n += e.used && f.Age(e.bornAt, f.style().numbers.seconds) < 1;
    return n;
}

TEST(Feedback, AFullNumberPoolTakesOverItsOldestEntryAndPostingAllocatesNothing) {
    Clock clock;
    // The service sees every later Advance, so the clock has to outlive it; declaring the clock
    // first ensures that.
    Feedback feedback(clock.time);
    for (int i = 0; i < Feedback::kNumbers; ++i) {
        feedback.ShowValue({0, 0, 0}, static_cast<float>(i), Feedback::Tone::Hit);
        // Gives each entry a birth time of its own, so that it is clear which is the oldest once
        // the pool is full.
        clock.Advance(0.001);
    }
    // Counting covers the posting loop alone and is switched off before the checks, whose strings
    // and set allocate memory themselves.
    testalloc::counting = true;
    testalloc::allocations = 0;
    for (int i = 0; i < 3 * Feedback::kNumbers; ++i) {
        feedback.ShowValue({1, 2, 3}, 1000.0f + static_cast<float>(i), Feedback::Tone::Hit);
        feedback.FlashObject(static_cast<uint32_t>(i + 1));
        feedback.ShowBurst({0, 0, 0});
        feedback.SendToken({0, 0, 0}, 7, "+15");
        clock.Advance(0.0001);
    }
    testalloc::counting = false;
    EXPECT_EQ(testalloc::allocations, 0);
    // What is left are the newest: the last kNumbers posted, each once.
    std::set<std::string> texts;
    for (const Feedback::Number& n : feedback.numbers()) texts.insert(n.text);
    EXPECT_EQ(static_cast<int>(texts.size()), Feedback::kNumbers);
    // The set sorts as text, which matches the order of the numbers as long as all have the same
    // number of digits. Three rounds over the pool leave 1000 + 2 × kNumbers as the smallest
    // value.
    EXPECT_EQ(*texts.begin(), std::to_string(1000 + 2 * Feedback::kNumbers));
    EXPECT_EQ(*texts.rbegin(), std::to_string(1000 + 3 * Feedback::kNumbers - 1));
}

TEST(Feedback, ValuesReadAsWholeNumbersOrOneDecimalAndLongTextsAreCut) {
    struct Case {
        float value;
        const char* prefix;
        std::string expected;
    };
    // 1.5 keeps its decimal while 149.6 is rounded to 150. 0.04 comes to zero tenths and is shown
    // as 0, not 0.0.
    for (const Case& c : {Case{12, "", "12"}, Case{1.5f, "", "1.5"}, Case{30, "+", "+30"}, Case{149.6f, "", "150"},
                          Case{0.04f, "", "0"}, Case{-3, "", "-3"}}) {
        Clock clock;
        Feedback feedback(clock.time);
        feedback.ShowValue({0, 0, 0}, c.value, Feedback::Tone::Gain, c.prefix);
        EXPECT_EQ(std::string(feedback.numbers()[0].text), c.expected) << c.value;
    }
    Clock clock;
    Feedback feedback(clock.time);
    feedback.ShowNumber({0, 0, 0}, "a text far longer than any number", Feedback::Tone::Hit);
    // The text is read up to its terminating zero, so kTextBytes is the number of characters that
    // remain, not counting the terminator.
    EXPECT_EQ(std::string(feedback.numbers()[0].text).size(), Feedback::kTextBytes);
}

TEST(Feedback, AtTimeScaleZeroEveryFlashNumberPulseAndKickHoldsWhereItIs) {
    Clock clock;
    Feedback feedback(clock.time);
    feedback.FlashObject(5);
    feedback.ShowValue({0, 0, 0}, 9, Feedback::Tone::Hit);
    feedback.ShowBurst({0, 0, 0});
    feedback.Hurt();
    feedback.SetLowMeter(3);
    clock.Advance(0.05);
    const float flash = feedback.FlashOf(5), vignette = feedback.vignette(), kick = feedback.kick();
    const float pulse = feedback.lowPulse(), age = feedback.Age(feedback.numbers()[0].bornAt, feedback.style().numbers.seconds);
    // A value that had already run out would hold at 0 in any case, so the flash and the kick must
    // still be under way before time is frozen.
    ASSERT_GT(flash, 0);
    ASSERT_GT(kick, 0);
    clock.Advance(10, 0);
    EXPECT_FLOAT_EQ(feedback.FlashOf(5), flash);
    EXPECT_FLOAT_EQ(feedback.vignette(), vignette);
    EXPECT_FLOAT_EQ(feedback.kick(), kick);
    EXPECT_FLOAT_EQ(feedback.lowPulse(), pulse);
    EXPECT_FLOAT_EQ(feedback.Age(feedback.numbers()[0].bornAt, feedback.style().numbers.seconds), age);
    EXPECT_TRUE(feedback.anyFlash());
}

TEST(Feedback, AFlashFadesOverItsSecondsAndAHitDuringItStartsItAgain) {
    Clock clock;
    Feedback feedback(clock.time);
    const float seconds = feedback.style().flash.seconds;
    feedback.FlashObject(5);
    EXPECT_FLOAT_EQ(feedback.FlashOf(5), 1);
    EXPECT_EQ(feedback.FlashOf(6), 0);
    clock.Advance(seconds * 0.5);
    // Half the time leaves half the strength, so the fade is linear at this point. The second hit
    // brings it back to 1 and gives it its full time again.
    EXPECT_NEAR(feedback.FlashOf(5), 0.5f, 1e-4);
    feedback.FlashObject(5);
    EXPECT_FLOAT_EQ(feedback.FlashOf(5), 1);
    clock.Advance(seconds);
    EXPECT_EQ(feedback.FlashOf(5), 0);
    EXPECT_FALSE(feedback.anyFlash());
}

TEST(Feedback, NumbersTheHurtAndTheKickExpireOnTheirAuthoredSeconds) {
    Clock clock;
    Feedback feedback(clock.time);
    Feedback::Style style;
    style.numbers.seconds = 0.5f;
    style.hurt.vignetteSeconds = 0.4f;
    style.hurt.kickSeconds = 0.2f;
    // Turns off the low meter's share, leaving the hurt as the only source of the vignette.
    style.low.vignetteStrength = 0;
    feedback.SetStyle(style);
    feedback.ShowValue({0, 0, 0}, 3, Feedback::Tone::Hit);
    feedback.Hurt();
    // The checks fall at 0.19, 0.21, 0.41 and 0.51 s, each 0.01 s to one side of a limit: the kick
    // ends at 0.2, the vignette at 0.4 and the number at 0.5.
    clock.Advance(0.19);
    EXPECT_EQ(NumbersShown(feedback), 1);
    EXPECT_GT(feedback.kick(), 0);
    clock.Advance(0.02);
    EXPECT_EQ(feedback.kick(), 0);
    EXPECT_GT(feedback.vignette(), 0);
    clock.Advance(0.2);
    EXPECT_EQ(feedback.vignette(), 0);
    EXPECT_EQ(NumbersShown(feedback), 1);
    clock.Advance(0.1);
    EXPECT_EQ(NumbersShown(feedback), 0);
}

TEST(Feedback, ALowMeterBeatsTheVignetteAndANewStyleForgetsEverythingPosted) {
    Clock clock;
    Feedback feedback(clock.time);
    EXPECT_EQ(feedback.vignette(), 0);
    feedback.SetLowMeter(4);
    clock.Advance(feedback.style().low.pulseSeconds * 0.5);  // the top of a beat
    EXPECT_NEAR(feedback.lowPulse(), 1, 1e-4);
    // vignette() is given relative to the strength of the hurt, so multiplying by that strength
    // yields the strength set for the low meter.
    EXPECT_NEAR(feedback.vignette() * feedback.style().hurt.vignetteStrength, feedback.style().low.vignetteStrength, 1e-4);
    feedback.FlashObject(2);
    feedback.ShowBurst({0, 0, 0});
    // Even setting the same style again clears the low meter, the flashes and the bursts, so a
    // style should be set before anything is posted.
    feedback.SetStyle(feedback.style());
    EXPECT_EQ(feedback.lowMeter(), 0u);
    EXPECT_FALSE(feedback.anyFlash());
    EXPECT_FALSE(feedback.bursts()[0].used);
    EXPECT_EQ(feedback.vignette(), 0);
}

}  // namespace
