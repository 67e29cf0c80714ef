/*
 * Drives the media components by hand and checks what they report. Each test creates a World, adds
 * components to objects in it and moves time on in fixed steps. Results are then read from the
 * component itself or from the world's audio queue, where a sound shows up as a request that
 * draining removes, so a drain tells what was posted since the last one. Fields that matter on
 * entering the world have to be set while the object is still detached, which is what Spawn is
 * for. Haptics and the audio queue are also tested without a world, and the last test sets fields
 * and calls operations through the registry by name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/io/Log.h"
#include "platform/media/Animator.h"
#include "platform/media/Audio.h"
#include "platform/media/Camera.h"
#include "platform/media/Haptics.h"
#include "platform/media/ParticleEffect.h"
#include "platform/media/SoundSource.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

using platform::Animator;
using platform::Audio;
using platform::Camera;
using platform::Haptics;
using platform::Json;
using platform::ParticleEffect;
using platform::SceneObject;
using platform::SoundSource;
using platform::World;

namespace {

// At this step a duration of 0.5 takes 30 frames: after 29 frames (0.483 s) an effect still plays,
// and the 30th ends it. The frame counts in the particle tests depend on this value.
constexpr double kStep = 1.0 / 60.0;

void Frames(World& w, int n) {
    for (int i = 0; i < n; ++i) w.Step(kStep);
}

// Builds the object detached, lets the caller set the fields as content would, then adopts it.
template <class T, class Setup>
T& Spawn(World& world, Setup setup, std::string name = "Thing") {
    // The component reference is taken before ownership moves. Moving the unique_ptr does not move
    // the object it points to, so the reference stays good for as long as the world keeps the
    // object.
    auto tree = std::make_unique<SceneObject>(std::move(name));
    T& c = tree->AddComponent<T>();
    // Setup has to run before Adopt, because playOnAwake is acted on as the object enters the
    // world; a value set afterwards would come too late.
    setup(c);
    world.Adopt(std::move(tree));
    return c;
}

// Resolves no name at all. That is enough for JSON whose fields are plain numbers, flags and text
// and refer to no scene object.
struct NoNames final : platform::ValueContext {
    SceneObject* FindObject(std::string_view) const override { return nullptr; }
};

}  // namespace

// --- Animator -----------------------------------------------------------------------------------

TEST(Animator, KeepsTheLastValueOfEachParameterByName) {
    World world;
    auto& a = world.CreateObject("Hero").AddComponent<Animator>();
    a.SetInteger("weapon", 2);
    a.SetFloat("speed", 0.5f);
    a.SetBool("aiming", true);
    a.SetInteger("weapon", 3);
    a.SetFloat("speed", 1.25f);
    EXPECT_EQ(a.GetInteger("weapon"), 3);
    // 0.5 and 1.25 have exact binary forms, so the floats can be compared for equality without a
    // tolerance.
    EXPECT_EQ(a.GetFloat("speed"), 1.25f);
    EXPECT_TRUE(a.GetBool("aiming"));
    // Five writes to three names leave three entries: a later write updates the entry of its name
    // instead of adding another.
    EXPECT_EQ(a.parameters().size(), 3u);
    // Unknown names read as nothing set.
    EXPECT_EQ(a.GetInteger("ammo"), 0);
    EXPECT_EQ(a.GetFloat("ammo"), 0);
    EXPECT_FALSE(a.GetBool("ammo"));
    EXPECT_FALSE(a.GetTrigger("ammo"));
}

TEST(Animator, ATriggerStaysSetUntilConsumedAndCountsEverySet) {
    World world;
    auto& a = world.CreateObject("Hero").AddComponent<Animator>();
    a.SetTrigger("Shoot");
    a.SetTrigger("Shoot");
    EXPECT_TRUE(a.GetTrigger("Shoot"));
    Frames(world, 3);
    EXPECT_TRUE(a.GetTrigger("Shoot"));  // no frame clears it
    EXPECT_TRUE(a.ConsumeTrigger("Shoot"));
    // Two sets before a consume do not queue two firings. The first consume clears the one pending
    // flag, so the second finds nothing, while the count still tells of both sets.
    EXPECT_FALSE(a.ConsumeTrigger("Shoot"));
    EXPECT_EQ(a.TriggerCount("Shoot"), 2);

    a.SetTrigger("Shoot");
    a.ResetTrigger("Shoot");
    EXPECT_FALSE(a.ConsumeTrigger("Shoot"));
    // ResetTrigger clears the pending flag but leaves the count alone, so the third set brings it
    // to 3 even though nothing consumed it.
    EXPECT_EQ(a.TriggerCount("Shoot"), 3);
    EXPECT_FALSE(a.ConsumeTrigger("Never"));
}

// A watcher (the renderer) tells each write apart, even of an unchanged value, without
// clearing anything the game set.
TEST(Animator, EveryWriteOfAParameterIsCounted) {
    World world;
    auto& a = world.CreateObject("Goon").AddComponent<Animator>();
    a.SetFloat("Attack", -0.01f);
    a.SetFloat("Attack", -0.01f);
    a.SetTrigger("Hit");
    // Searches the parameter list by name and gives 0 for a name that is not there, so a missing
    // parameter looks the same as one never written.
    const auto writes = [&](const char* name) {
        for (const auto& p : a.parameters())
            if (p.name == name) return p.writes;
        return 0;
    };
    EXPECT_EQ(writes("Attack"), 2);
    EXPECT_EQ(writes("Hit"), 1);
    EXPECT_TRUE(a.GetTrigger("Hit"));
    platform::LogCapture capture;
    a.SetBool("Attack", true);  // refused: another kind
    // A refused write leaves the count where it was, so a watcher comparing counts does not take
    // it for a new value.
    EXPECT_EQ(writes("Attack"), 2);
}

TEST(Animator, AWriteOfAnotherKindIsRefusedWithAnErrorNamingTheParameter) {
    World world;
    auto& a = world.CreateObject("Hero").AddComponent<Animator>();
    platform::LogCapture capture;
    // The first write fixes the kind of a name. The float and trigger writes that follow are
    // refused and the integer 4 stays.
    a.SetInteger("state", 4);
    a.SetFloat("state", 9.0f);
    a.SetTrigger("state");
    EXPECT_EQ(a.GetInteger("state"), 4);
    // Reading under another kind gives that kind's empty value, not the stored 4 converted to a
    // float.
    EXPECT_EQ(a.GetFloat("state"), 0);       // it is no float
    EXPECT_FALSE(a.ConsumeTrigger("state"));  // nor a trigger
    auto lines = capture.Drain();
    // One line for each of the two refused writes and none for the accepted one. This is an ASSERT
    // because the next checks index into the list.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"state\" is an integer, not a float"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Hero"), std::string::npos) << lines[0];
}

// --- Particle effect ----------------------------------------------------------------------------

TEST(ParticleEffect, PlaysForItsDurationOfScaledTime) {
    World world;
    auto& fx = Spawn<ParticleEffect>(world, [](ParticleEffect& p) {
        p.duration = 0.5f;
        p.playOnAwake = false;
        p.kind = "fire";
    });
    EXPECT_FALSE(fx.isPlaying());
    fx.Play();
    Frames(world, 29);
    EXPECT_TRUE(fx.isPlaying());
    Frames(world, 1);
    EXPECT_FALSE(fx.isPlaying());

    fx.Play();
    world.time().scale = 0;
    Frames(world, 120);
    EXPECT_TRUE(fx.isPlaying());  // paused game: the effect waits
    world.time().scale = 2;
    // At scale 2 these 15 frames cover 15 × 2 / 60 = 0.5 s, the whole duration. The replay started
    // from zero and the 120 frames at scale 0 added nothing to it.
    Frames(world, 15);
    EXPECT_FALSE(fx.isPlaying());
}

TEST(ParticleEffect, AnIdleCopyPlayedMidFrameKeepsTheClockOfAnEffectPlayedBeforeTheFrame) {
    // An idle effect is left out of the frame until it plays. Copies of an idle template, one
    // played before a frame and one played from a component's Update earlier in the same
    // frame, each end after their duration: the frame's own tick of the second still counts.
    struct Starter final : platform::Component {
        platform::Ref<ParticleEffect> effect;
        bool fire = false;
        // Plays once and then clears the flag. If the flag stayed set, every frame would restart
        // the effect and it would never reach its end.
        void Update() override {
            if (fire && effect) effect->Play();
            fire = false;
        }
    };
    World world;
    auto& starter = world.CreateObject("starter").AddComponent<Starter>();
    // The template itself never enters the world. Its fields are set before Instantiate is called,
    // because the copies take their duration and playOnAwake from it.
    SceneObject idle("fx");
    auto& model = idle.AddComponent<ParticleEffect>();
    model.duration = 0.5f;
    model.playOnAwake = false;
    ParticleEffect& before = *world.Instantiate(idle).GetComponent<ParticleEffect>();
    ParticleEffect& during = *world.Instantiate(idle).GetComponent<ParticleEffect>();
    // Lets frames pass while both copies are idle, so that Play has to bring back effects the
    // frame had already left out.
    Frames(world, 3);
    EXPECT_FALSE(before.isPlaying());
    before.Play();
    starter.effect = &during;
    starter.fire = true;
    // Both copies get 29 ticks here: one was played before the first of these frames, the other
    // during its Update. Had the second missed the tick of that frame, it would still be playing
    // after the 30th.
    Frames(world, 29);
    EXPECT_TRUE(before.isPlaying());
    EXPECT_TRUE(during.isPlaying());
    Frames(world, 1);
    EXPECT_FALSE(before.isPlaying());
    EXPECT_FALSE(during.isPlaying()) << "played in the frame's update, it ticked in that frame too";
}

TEST(ParticleEffect, PlayRestartsItAndALoopPlaysUntilStopped) {
    World world;
    auto& once = Spawn<ParticleEffect>(world, [](ParticleEffect& p) { p.duration = 0.5f; });
    auto& looped = Spawn<ParticleEffect>(world, [](ParticleEffect& p) {
        p.duration = 0.5f;
        p.loop = true;
    });
    // playOnAwake (the default) started both when they entered the world.
    EXPECT_TRUE(once.isPlaying());
    EXPECT_TRUE(looped.isPlaying());
    Frames(world, 20);
    // 20 of its 30 frames are used up by now. Without a restart it would end 10 frames later, so
    // still playing after 29 more shows that the clock went back to zero.
    once.Play();  // from the beginning again
    Frames(world, 29);
    EXPECT_TRUE(once.isPlaying());
    Frames(world, 1);
    EXPECT_FALSE(once.isPlaying());
    // One play from entering the world and one from the explicit call.
    EXPECT_EQ(once.playCount(), 2);

    Frames(world, 200);
    EXPECT_TRUE(looped.isPlaying());
    // By now the loop has run 250 frames, about 4.17 s or more than eight rounds of 0.5 s. The
    // elapsed time starts over with each round instead of growing without end.
    EXPECT_LT(looped.elapsed(), 0.5f);
    looped.Stop();
    // The check comes a frame after Stop, so it also shows that the loop does not start itself
    // again.
    Frames(world, 1);
    EXPECT_FALSE(looped.isPlaying());
}

TEST(ParticleEffect, DeactivatingStopsItAndReactivatingPlaysItAgain) {
    World world;
    auto& fx = Spawn<ParticleEffect>(world, [](ParticleEffect& p) { p.duration = 2; });
    Frames(world, 10);
    fx.object().SetActive(false);
    EXPECT_FALSE(fx.isPlaying());
    fx.Play();  // an inactive effect cannot play
    EXPECT_FALSE(fx.isPlaying());
    fx.object().SetActive(true);
    EXPECT_TRUE(fx.isPlaying());
    // Counts the play on entry and the one on reactivation; the call made while the object was
    // inactive is not counted.
    EXPECT_EQ(fx.playCount(), 2);
}

// --- Sound --------------------------------------------------------------------------------------

TEST(SoundSource, PlayPostsItsClipAtItsVolumeTimesTheMasterVolume) {
    struct Case { float master; float volume; bool mute; float expected; };
    // The posted volume is master times volume, held to at most 1: 0.5 × 0.8 gives 0.4, while 2 ×
    // 1.5 gives 1 instead of 3.
    for (Case c : {Case{1, 0.8f, false, 0.8f}, Case{0.5f, 0.8f, false, 0.4f}, Case{0, 0.8f, false, 0},
                   Case{1, 0.8f, true, 0}, Case{2, 1.5f, false, 1}}) {
        World world;
        world.audio().SetMasterVolume(c.master);
        auto& s = Spawn<SoundSource>(world, [&](SoundSource& src) {
            src.clip = "Shot";
            src.volume = c.volume;
            src.mute = c.mute;
        });
        s.Play();
        auto requests = world.audio().DrainRequests();
        // A muted source, or a master volume of 0, still posts its request, with volume 0, so the
        // count is 1 in every case.
        ASSERT_EQ(requests.size(), 1u) << "master " << c.master;
        EXPECT_EQ(requests[0].clip, "Shot");
        EXPECT_FLOAT_EQ(requests[0].volume, c.expected) << "master " << c.master << " mute " << c.mute;
        EXPECT_EQ(requests[0].objectId, s.object().id());
        EXPECT_TRUE(world.audio().DrainRequests().empty());
    }
}

TEST(SoundSource, PlaysOnAwakeOnlyWhenAskedAndNeverWhenDisabledOrDetached) {
    World world;
    Spawn<SoundSource>(world, [](SoundSource& s) { s.clip = "Music"; s.playOnAwake = true; });
    // playOnAwake is left at its default, which is off for a sound and on for a particle effect.
    // Only the Music request may therefore be waiting below.
    auto& quiet = Spawn<SoundSource>(world, [](SoundSource& s) { s.clip = "Click"; });
    auto requests = world.audio().DrainRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].clip, "Music");

    quiet.SetEnabled(false);
    quiet.Play();
    SceneObject detached("Template");
    // A detached object belongs to no world and so has no audio queue to post to; Play has to cope
    // with that and do nothing.
    detached.AddComponent<SoundSource>().Play();
    EXPECT_TRUE(world.audio().DrainRequests().empty());
    // A play refused because the component is disabled is not counted either.
    EXPECT_EQ(quiet.playCount(), 0);
}

TEST(SoundSource, AnEffectSoundsItsObjectsSourceAtEachPlayOnlyWhenItPlaysWithEffects) {
    for (bool withEffect : {true, false}) {
        World world;
        auto& effect = Spawn<ParticleEffect>(world, [](ParticleEffect& e) { e.playOnAwake = false; });
        // The source is added when the effect's object is already in the world, so the pairing
        // cannot depend on both having entered together.
        SoundSource& sound = effect.object().AddComponent<SoundSource>();
        sound.clip = "Blast";
        sound.playWithEffect = withEffect;
        effect.Play();
        effect.Play();  // a replay from the pool sounds again
        EXPECT_EQ(world.audio().DrainRequests().size(), withEffect ? 2u : 0u) << withEffect;
    }
}

TEST(Audio, AnUndrainedQueueKeepsOnlyTheNewestRequests) {
    Audio audio;
    // 44 more than the queue holds: clip0 to clip43 are dropped and clip44 becomes the oldest one
    // left. playCount still includes the dropped ones.
    const int posted = static_cast<int>(Audio::kMaxPending) + 44;
    for (int i = 0; i < posted; ++i) audio.Play("clip" + std::to_string(i));
    EXPECT_EQ(audio.playCount(), static_cast<uint64_t>(posted));
    auto requests = audio.DrainRequests();
    ASSERT_EQ(requests.size(), Audio::kMaxPending);
    EXPECT_EQ(requests.front().clip, "clip44");
    EXPECT_EQ(requests.back().clip, "clip" + std::to_string(posted - 1));
}

TEST(Audio, PendingRequestsReadOldestFirstAcrossTheRingsWrapAndDrainIntoKeptStorage) {
    Audio audio;
    for (int i = 0; i < 3; ++i) audio.Play("a");
    audio.DrainRequests();
    // Five more than the ring holds: the five oldest give way and the rest wrap past its end.
    for (int i = 0; i < 5; ++i) audio.Play("x");
    // The five x, these kMaxPending - 1 names and the long one below make kMaxPending + 5 posts.
    // Dropping the five x leaves b0 at index 0 and b100 at index 100, which needs a kMaxPending of
    // at least 102.
    for (int i = 0; i < static_cast<int>(Audio::kMaxPending) - 1; ++i) audio.Play(std::string("b").append(std::to_string(i)), 0.5f, 7);
    audio.Play("a clip name too long for a short string", 0.25f, 9);
    std::vector<std::string> seen;
    // Reading pending() takes nothing out of the queue, so the DrainInto below still gets every
    // request.
    for (const platform::SoundRequest& r : audio.pending()) seen.push_back(r.clip);
    ASSERT_EQ(seen.size(), Audio::kMaxPending);
    EXPECT_EQ(seen.front(), "b0");
    EXPECT_EQ(seen[100], "b100");
    EXPECT_EQ(seen.back(), "a clip name too long for a short string");

    // Starts with three stale entries to show that DrainInto replaces the contents: the size
    // becomes kMaxPending, not three more, and draining an empty queue leaves the vector empty.
    std::vector<platform::SoundRequest> out(3, platform::SoundRequest{"stale", 1, 1});
    audio.DrainInto(out);
    ASSERT_EQ(out.size(), Audio::kMaxPending);
    EXPECT_EQ(out[1].clip, "b1");
    EXPECT_FLOAT_EQ(out[1].volume, 0.5f);
    EXPECT_EQ(out[1].objectId, 7u);
    EXPECT_EQ(out.back().objectId, 9u);
    EXPECT_EQ(audio.pending().size(), 0u);
    audio.DrainInto(out);
    EXPECT_TRUE(out.empty());
}

// --- Haptics ------------------------------------------------------------------------------------

TEST(Haptics, RecordsEveryRequestAndReachesTheDeviceOnlyOnceInitialised) {
    Haptics haptics;
    std::vector<int> rumbles;
    haptics.SetDevice([&](int ms) { rumbles.push_back(ms); });
    // Counted although the device is not called. Initialise does not make up for it later, as the
    // device ends up having received only the 25.
    haptics.Vibrate(40);
    EXPECT_EQ(haptics.vibrateCount(), 1);
    EXPECT_TRUE(rumbles.empty());
    haptics.Initialise();
    haptics.Vibrate(25);
    haptics.Vibrate(0);    // nothing to vibrate
    haptics.Vibrate(-10);
    // The 40 and the 25 count. The 0 and the -10 neither count nor replace the last duration.
    EXPECT_EQ(haptics.vibrateCount(), 2);
    EXPECT_EQ(haptics.lastMilliseconds(), 25);
    EXPECT_EQ(rumbles, std::vector<int>{25});
}

// --- Camera -------------------------------------------------------------------------------------

TEST(Camera, TheMainCameraIsTheFirstFlaggedOneThatIsLiveElseAnyLiveOne) {
    World world;
    // With no camera at all the result is null, so callers have to check it.
    EXPECT_EQ(Camera::Main(world), nullptr);
    auto& side = Spawn<Camera>(world, [](Camera& c) { c.isMain = false; }, "Side");
    EXPECT_EQ(Camera::Main(world), &side);
    auto& off = Spawn<Camera>(world, [](Camera&) {}, "Off");
    auto& main = Spawn<Camera>(world, [](Camera&) {}, "Main");
    // Off came first and is flagged by default, so it would win over Main if inactive objects were
    // not passed over.
    off.object().SetActive(false);
    EXPECT_EQ(Camera::Main(world), &main);
    // Disabling the component rules a camera out just as deactivating its object does. Only the
    // unflagged Side is left, and it serves as the fallback.
    main.SetEnabled(false);
    EXPECT_EQ(Camera::Main(world), &side);
}

// --- Reflection ---------------------------------------------------------------------------------

TEST(Effects, ContentSetsTheAuthoredFieldsAndTheConsoleCallsTheOperations) {
    auto& registry = platform::Registry::Instance();
    // The lookups by type name further down need these registrations to be made first.
    registry.AddComponent<ParticleEffect>("ParticleEffect");
    registry.AddComponent<SoundSource>("SoundSource");
    registry.AddComponent<Animator>("Animator");
    registry.AddComponent<Camera>("Camera");
    NoNames none;

    World world;
    auto tree = std::make_unique<SceneObject>("Fx");
    auto& fx = tree->AddComponent<ParticleEffect>();
    auto& sound = tree->AddComponent<SoundSource>();
    auto& anim = tree->AddComponent<Animator>();
    auto& cam = tree->AddComponent<Camera>();
    registry.FindComponent("ParticleEffect")
        ->ReadObject(&fx, Json{{"kind", "smoke"}, {"duration", 3}, {"loop", true}, {"playOnAwake", false}}, none);
    registry.FindComponent("SoundSource")
        ->ReadObject(&sound, Json{{"clip", "Boom"}, {"volume", 0.25}, {"playOnAwake", false}, {"mute", false}}, none);
    registry.FindComponent("Animator")->ReadObject(&anim, Json{{"speed", 1.5}}, none);
    registry.FindComponent("Camera")
        ->ReadObject(&cam, Json{{"fieldOfView", 75}, {"nearClip", 0.1}, {"farClip", 300}, {"isMain", false}}, none);
    EXPECT_EQ(fx.kind, "smoke");
    // The JSON holds the whole number 3 and the field is a float, so a number without a decimal
    // point has to be accepted as well.
    EXPECT_EQ(fx.duration, 3);
    EXPECT_TRUE(fx.loop);
    EXPECT_EQ(sound.clip, "Boom");
    EXPECT_EQ(anim.speed, 1.5f);
    EXPECT_EQ(cam.fieldOfView, 75);
    EXPECT_FALSE(cam.isMain);
    // Adopted only after the JSON was read, so the playOnAwake values from it decide what starts
    // on entry; here nothing does.
    world.Adopt(std::move(tree));
    EXPECT_FALSE(fx.isPlaying());

    // Operations take their argument as text: an empty string where none is needed, and the
    // trigger's name for SetTrigger below.
    registry.FindComponent("ParticleEffect")->FindOperation("Play")->call(&fx, "");
    EXPECT_TRUE(fx.isPlaying());
    registry.FindComponent("SoundSource")->FindOperation("Play")->call(&sound, "");
    EXPECT_EQ(world.audio().DrainRequests().size(), 1u);
    registry.FindComponent("Animator")->FindOperation("SetTrigger")->call(&anim, "Die");
    EXPECT_EQ(anim.TriggerCount("Die"), 1);
}
