/*
 * Checks sound from authored JSON through to mixed samples. The shipped library is read once and
 * turned into a bank; play requests are planned into voices, the voices are summed offline, and
 * the limited result is judged mostly by its peak. The tracker and the limiter also get small
 * hand-made inputs whose results can be worked out on paper. The parser tests feed JSON text
 * directly and compare the error message or the resulting notes. Library and bank are static, so
 * the tests of one process share them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/io/Files.h"
#include "platform/io/Log.h"
#include "platform/media/Audio.h"
#include "platform/media/Limiter.h"
#include "platform/media/SoundBank.h"
#include "platform/media/SoundFile.h"
#include "platform/media/SoundMix.h"
#include "platform/media/Synth.h"
#include "platform/media/Tracker.h"

using namespace platform;

namespace {

constexpr int kRate = 44100;

// Starts from 0, so an empty buffer has peak 0. A NaN compares false in std::max and leaves p as
// it was, so NaN has to be checked on the sample itself, as the limiter test does.
float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

// The static is filled on the first call, so a file that fails to parse is reported in whichever
// test asks first. ADD_FAILURE does not stop that test: it goes on with what could be read.
const SoundFile::Library& Shipped() {
    static const SoundFile::Library library = [] {
        std::vector<std::string> errors;
        auto l = SoundFile::ReadAll(Files(ARENA_TEST_ASSETS, std::filesystem::temp_directory_path()), errors);
        for (const auto& e : errors) ADD_FAILURE() << e;
        return l;
    }();
    return library;
}

// Built from the library on first use and handed out by reference. Voices and tests point into its
// samples, so it has to outlive them, which a static does.
SoundBank& ShippedBank() {
    static SoundBank bank(Shipped(), kRate);
    return bank;
}

// The output as the window makes it: each voice added into the stream at volume × headroom
// with the mixer's clamp to full scale after every add, then the limiter with its make-up.
std::vector<float> MixOffline(const std::vector<SoundMix::Voice>& voices, Limiter& limiter) {
    // All voices start at sample 0, so the longest one sets the length and shorter ones simply
    // stop adding.
    size_t length = 0;
    for (const auto& v : voices) length = std::max(length, v.samples->size());
    std::vector<float> out(length, 0.0f);
    for (const auto& v : voices)
        for (size_t i = 0; i < v.samples->size(); ++i)
            out[i] = std::clamp(out[i] + (*v.samples)[i] * v.volume * SoundMix::kHeadroom, -1.0f, 1.0f);
    // The make-up gain undoes the headroom: with headroom h, a lone sample of 0.5 at volume 1
    // enters as 0.5h and leaves as 0.5 if the limiter has nothing to hold down.
    limiter.Process(out.data(), static_cast<int>(out.size()), 1, 1 / SoundMix::kHeadroom);
    return out;
}

// Identical requests in one batch, which is how Plan sees several plays of a clip within one
// frame.
std::vector<SoundRequest> Requests(const char* clip, int count, float volume = 1) {
    return std::vector<SoundRequest>(static_cast<size_t>(count), SoundRequest{clip, volume, 0});
}

}  // namespace

TEST(Sound, EveryAuthoredEffectRendersItsAuthoredLengthUnderTheCeiling) {
    const auto& library = Shipped();
    // The loop below visits just the effects that were found, so an effect missing from the
    // library would go unnoticed without this list.
    for (const char* clip : {"hit", "boom", "button", "won", "lost", "ultimate", "turret_shot"})
        EXPECT_TRUE(library.effects.count(clip)) << clip;
    for (const auto& [clip, voice] : library.effects) {
        const auto samples = Synth::Render(voice, kRate);
        // The length is rounded to the nearest sample, not cut: 0.25 s at 44100 Hz gives 11025
        // samples.
        EXPECT_EQ(samples.size(), static_cast<size_t>(std::lround(voice.lengthSeconds() * kRate))) << clip;
        EXPECT_LE(Peak(samples), Limiter::kCeiling) << clip;
        EXPECT_GT(Peak(samples), 0.05f) << clip << " is all but silent";
    }
}

TEST(Sound, TheMusicLoopsPlayOnTheHomeScreenAndInTheLevels) {
    SoundBank& bank = ShippedBank();
    ASSERT_NE(bank.MusicFor(0), nullptr);
    ASSERT_NE(bank.MusicFor(1), nullptr);
    // Compares addresses, so this asks for two separate loops, not for two that sound different.
    EXPECT_NE(bank.MusicFor(0), bank.MusicFor(1)) << "home and battle have their own loops";
    for (const auto& loop : bank.loops()) {
        // at() throws when no song has the loop's name, which fails the test. The song is the
        // source of the expected length.
        const Song& song = Shipped().songs.at(loop.name);
        EXPECT_EQ(loop.samples.size(), Tracker::SampleCount(song, kRate)) << loop.name;
        EXPECT_GT(song.lengthSeconds(), 4) << loop.name;
        EXPECT_LE(Peak(loop.samples), Limiter::kCeiling) << loop.name;
    }
}

TEST(Sound, TheTrackerFoldsANoteRingingPastTheEndOntoTheStart) {
    // At 60 bpm with one step per beat a step lasts a second, so two steps at 1000 Hz make 2000
    // samples. The note on step 1 starts at sample 1000 and rings for 1500, to 2500; the 500
    // samples past the end belong at 0 to 499.
    Song song;
    song.tempoBpm = 60;
    song.stepsPerBeat = 1;
    song.steps = 2;  // two seconds
    song.volume = 1;
    SynthVoice sine;
    sine.wave = SynthVoice::Wave::Sine;
    sine.sustainSeconds = 1.5f;  // from the last step, half a second wraps round
    sine.decaySeconds = 0;
    song.instruments = {{"tone", sine}};
    song.notes = {{1, 0, 69}};
    const auto loop = Tracker::Render(song, 1000);
    ASSERT_EQ(loop.size(), 2000u);
    // The first window ends 50 samples before the tail does. The second lies between the tail's
    // end at 500 and the note's start at 1000, again with 50 samples to spare on both sides, and
    // must be exactly silent.
    EXPECT_GT(Peak({loop.begin(), loop.begin() + 450}), 0.5f) << "the tail sounds at the loop's start";
    EXPECT_EQ(Peak({loop.begin() + 550, loop.begin() + 950}), 0.0f) << "and nothing after it";
}

TEST(Sound, AHundredHitsAtOnceStayUnderTheCeiling) {
    SoundBank& bank = ShippedBank();
    const std::vector<float>& hit = *bank.Effect("hit");
    std::vector<SoundMix::Voice> planned;
    SoundMix::Plan(Requests("hit", 100), bank, planned);
    ASSERT_EQ(planned.size(), 1u) << "one frame's hundred hits start one voice";
    // The requests are merged, and the volume of the one voice stops at the stacking limit instead
    // of growing to 100.
    EXPECT_FLOAT_EQ(planned[0].volume, SoundMix::kMostStackGain);

    // Even a hundred copies started together, in phase, as hits spread over frames can pile up.
    std::vector<SoundMix::Voice> all(100, SoundMix::Voice{&hit, 1});
    for (const auto* voices : {&planned, &all}) {
        // A limiter carries its gain from one call to the next, so each mix gets a new one;
        // otherwise the second would start with the gain the first had left.
        Limiter limiter(kRate);
        const auto out = MixOffline(*voices, limiter);
        EXPECT_LE(Peak(out), Limiter::kCeiling);
        EXPECT_GT(Peak(out), Limiter::kCeiling * 0.9f) << "limited, not silenced";
    }
}

TEST(Sound, TheLimiterLeavesQuietSoundAloneAndRecoversSmoothlyAfterABurst) {
    Limiter limiter(kRate);
    // 0.5 is under the ceiling, so the samples must come back exactly equal, with the gain still
    // exactly 1.
    std::vector<float> quiet(1000, 0.5f);
    limiter.Process(quiet.data(), 1000, 1);
    EXPECT_EQ(Peak(quiet), 0.5f);
    EXPECT_EQ(limiter.gain(), 1);

    // Two frames of two channels. In the first, 4 is the larger sample and sets the gain to
    // ceiling / 4, so -3 becomes -0.75 × ceiling. The second frame holds nothing finite and
    // becomes silence.
    std::vector<float> loud = {4.0f, -3.0f, NAN, INFINITY};
    limiter.Process(loud.data(), 2, 2);  // stereo: both channels of a frame share the gain
    EXPECT_FLOAT_EQ(loud[0], Limiter::kCeiling);
    EXPECT_FLOAT_EQ(loud[1], -Limiter::kCeiling * 0.75f);
    EXPECT_EQ(loud[2], 0);
    EXPECT_EQ(loud[3], 0) << "a broken sample is dropped, not passed on";

    // After the burst the gain climbs back without a jump and is nearly whole within a second.
    std::vector<float> after(kRate, 0.5f);
    limiter.Process(after.data(), kRate, 1);
    float largestStep = 0;
    // The input is a constant 0.5, so a difference between neighbours comes from the gain alone.
    // The difference is signed, which makes this a limit on how fast the gain may rise.
    for (size_t i = 1; i < after.size(); ++i) largestStep = std::max(largestStep, after[i] - after[i - 1]);
    EXPECT_LT(largestStep, 0.01f);
    EXPECT_GT(limiter.gain(), 0.99f);
}

TEST(Sound, MutedOrUnauthoredRequestsMakeNoSound) {
    SoundBank& bank = ShippedBank();
    Audio audio;
    // Master volume is set before the plays. At 0 the drained requests must lead to no voices at
    // all, not to voices of volume 0.
    audio.SetMasterVolume(0);  // what "Sounds" 0 sets
    for (int i = 0; i < 5; ++i) audio.Play("boom"), audio.Play("hit", 0.5f);
    std::vector<SoundMix::Voice> planned;
    SoundMix::Plan(audio.DrainRequests(), bank, planned);
    EXPECT_TRUE(planned.empty());

    LogCapture capture;
    SoundMix::Plan(Requests("no_such_clip", 3), bank, planned);
    // A second call with the same unknown clip: the single log line has to hold across calls to
    // Plan, not just within one batch.
    SoundMix::Plan(Requests("no_such_clip", 1), bank, planned);
    EXPECT_TRUE(planned.empty());
    int lines = 0;
    for (const auto& l : capture.Drain()) lines += l.find("no_such_clip") != std::string::npos;
    EXPECT_EQ(lines, 1) << "said once, not per play";
}

TEST(Sound, ThePlayersVolumeScalesWhatIsPlayed) {
    SoundBank& bank = ShippedBank();
    struct Case { float volume; float expected; };
    // The two volumes multiply: 0.5 × 0.8 = 0.4. At 0 no voice is planned, so there is nothing to
    // mix.
    for (Case c : {Case{1, 0.8f}, Case{0.5f, 0.4f}, Case{0, 0}}) {
        Audio audio;
        audio.SetVolume(c.volume);
        audio.Play("boom", 0.8f);
        std::vector<SoundMix::Voice> planned;
        SoundMix::Plan(audio.DrainRequests(), bank, planned);
        if (c.expected == 0) {
            EXPECT_TRUE(planned.empty());
            continue;
        }
        ASSERT_EQ(planned.size(), 1u) << c.volume;
        EXPECT_FLOAT_EQ(planned[0].volume, c.expected);
        Limiter limiter(kRate);
        // Headroom and make-up cancel for a single voice, and a rendered effect does not exceed
        // the ceiling, so the limiter has nothing to cut and the peak is the effect's own times
        // the volume.
        EXPECT_NEAR(Peak(MixOffline(planned, limiter)), c.expected * Peak(*bank.Effect("boom")), 1e-4f) << c.volume;
    }
}

TEST(SoundFile, ABadFileIsRefusedWithItsFileAndField) {
    const std::filesystem::path file = "assets/sounds/shot.json";
    struct Case { const char* text; const char* message; };
    const Case effects[] = {
        {R"({"wave": "square", "frequency": 440, "decay": 12})", "decay: 12 is out of range 0 to 10"},
        {R"({"wave": "square", "frequency": 5})", "frequency: 5 is out of range 20 to 20000"},
        {R"({"wave": "square", "frequency": 440, "volume": "loud"})", "volume: expected a number, got a string"},
        {R"({"wave": "triangle", "frequency": 440})", "wave: \"triangle\" is not a wave"},
        {R"({"wave": "sine", "frequncy": 440})", "frequency: missing"},
        {R"({"wave": "sine", "frequency": 440, "pitch": 1})", "pitch: no such field"},
        {R"({"wave": "sine", "frequency": 440, "sustain": 0, "decay": 0})", "decay: 0 s in all"},
        {R"({"wave": "sine",)", "parse error"},
    };
    // Reaching ADD_FAILURE means the parser took bad text. Just std::runtime_error is caught here;
    // another type of exception escapes to the test framework and fails the test.
    for (const Case& c : effects) {
        try {
            SoundFile::ParseEffect(c.text, file);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const std::runtime_error& e) {
            const std::string m = e.what();
            // rfind with position 0 can match only at the very start, so the message has to begin
            // with the file's path.
            EXPECT_EQ(m.rfind("assets/sounds/shot.json: ", 0), 0u) << m;
            EXPECT_NE(m.find(c.message), std::string::npos) << m;
        }
    }
    // No frequency here: an instrument in a song takes its pitch from the notes, and the last song
    // case shows that giving one is refused.
    const std::string voice = R"({"wave": "sine"})";
    const std::string head = R"({"tempo": 120, "stepsPerBeat": 4, "instruments": {"bass": )" + voice + "}, ";
    // The index in a note error counts rests too: in "C2 . H2 ." the bad note is number 2.
    const std::pair<std::string, const char*> songs[] = {
        {head + R"("patterns": {"A": {"bass": "C2 . H2 ."}}, "order": ["A"]})", "patterns.A.bass[2]: \"H2\" is not a note"},
        {head + R"("patterns": {"A": {"lead": "C2"}}, "order": ["A"]})", "patterns.A.lead: no instrument of that name"},
        {head + R"("patterns": {"A": {"bass": "C2"}}, "order": ["B"]})", "order[0]: no pattern \"B\""},
        {R"({"tempo": 1000, "stepsPerBeat": 4, "instruments": {}, "patterns": {}, "order": []})", "tempo: 1000 is out of range 20 to 400"},
        {R"({"tempo": 120, "stepsPerBeat": 4, "instruments": {"bass": {"wave": "sine", "frequency": 99}}, "patterns": {}, "order": []})",
         "instruments.bass.frequency: no such field"},
    };
    for (const auto& [text, message] : songs) {
        try {
            SoundFile::ParseSong(text, "assets/sounds/music/home.json");
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("assets/sounds/music/home.json: ") + message), std::string::npos)
                << e.what();
        }
    }
}

TEST(SoundFile, PatternsPlayInTheirOrder) {
    const Song song = SoundFile::ParseSong(
        R"({"tempo": 120, "stepsPerBeat": 2, "scenes": [1, 2], "instruments": {"bass": {"wave": "saw"}},
            "patterns": {"A": {"bass": "C2 . D#2"}, "B": {"bass": ". A4"}}, "order": ["A", "B", "A"]})",
        "home.json");
    // A has three steps and B two, so A B A makes 3 + 2 + 3 = 8. At 120 bpm with two steps per
    // beat there are four steps a second, hence 2 s.
    EXPECT_EQ(song.steps, 8);
    EXPECT_FLOAT_EQ(song.lengthSeconds(), 2.0f);
    EXPECT_EQ(song.scenes, (std::vector<int>{1, 2}));
    std::vector<std::pair<int, int>> notes;
    for (const auto& n : song.notes) notes.push_back({n.step, n.midi});
    // A dot uses up a step without a note. A starts at 0 and gives steps 0 and 2, B starts at 3
    // and gives step 4, and the second A starts at 5 and gives 5 and 7.
    EXPECT_EQ(notes, (std::vector<std::pair<int, int>>{{0, 36}, {2, 39}, {4, 69}, {5, 36}, {7, 39}}));
}
