/*
 * Checks that the stored volume, the settings slider and the sounds to be started agree. The
 * slider reads a stored whole percentage when it is placed and writes the player's setting back.
 * What is heard is checked as data: a blast queues a request, and the mixer's plan turns it into
 * voices whose volume can be compared. SetUp loads the content that both paths need, and the blast
 * is played only after a scene is loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "helpers/LevelWorld.h"
#include "menus/SoundVolume.h"
#include "platform/io/Files.h"
#include "platform/io/Store.h"
#include "platform/media/Audio.h"
#include "platform/media/SoundBank.h"
#include "platform/media/SoundFile.h"
#include "platform/media/SoundMix.h"
#include "platform/media/SoundSource.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "weapons/Explosion.h"

using game::SoundVolume;

namespace {

class Volume : public ::testing::Test, public testhelpers::LevelWorld {
protected:
    void SetUp() override { LoadContent(); }

    // The settings panel's slider, as the lead places it: a copy of the template on a canvas.
    platform::Slider& PlaceSlider() {
        platform::SceneObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<platform::Canvas>();
        const platform::SceneObject* t = world.FindTemplate("VolumeSlider");
        EXPECT_NE(t, nullptr);
        platform::SceneObject& copy = world.Instantiate(*t, &canvas);
        return *copy.transform().Find("slider")->object().GetComponent<platform::Slider>();
    }

    // What the window would start for the explosion manager's heavy blast.
    std::vector<platform::SoundMix::Voice> PlayBoom() {
        // Built on the first call and shared by later ones, so the sound files are read once.
        static platform::SoundBank bank = [] {
            std::vector<std::string> errors;
            auto library = platform::SoundFile::ReadAll(
                platform::Files(ARENA_TEST_ASSETS, std::filesystem::temp_directory_path()), errors);
            return platform::SoundBank(library, 44100);
        }();
        // Drops requests queued earlier, so the voices returned are the blast's alone.
        world.audio().DrainRequests();
        game::Explosion::Singleton->boom->Play();
        std::vector<platform::SoundMix::Voice> voices;
        platform::SoundMix::Plan(world.audio().DrainRequests(), bank, voices);
        return voices;
    }
};

}  // namespace

TEST_F(Volume, TheSliderShowsTheStoredVolumeAndStoresWhatThePlayerSets) {
    struct Case { int stored; float shown; };
    // Out of range values are clamped: 250 shows as 1 and -5 as 0. Each case places a new slider,
    // which reads the key afresh.
    for (Case c : {Case{30, 0.3f}, Case{250, 1}, Case{-5, 0}}) {
        world.store().SetInt(SoundVolume::kKey, c.stored);
        platform::Slider& slider = PlaceSlider();
        EXPECT_FLOAT_EQ(slider.value(), c.shown) << c.stored;
        EXPECT_FLOAT_EQ(world.audio().volume(), c.shown) << c.stored;
    }
    world.store().DeleteAll();
    platform::Slider& slider = PlaceSlider();
    EXPECT_FLOAT_EQ(slider.value(), 1) << "full volume unless the player lowered it";
    // 45.6 percent is stored as 46, and the audio takes the rounded 0.46 as well.
    slider.SetValue(0.456f);
    EXPECT_EQ(world.store().GetInt(SoundVolume::kKey, -1), 46);
    EXPECT_FLOAT_EQ(world.audio().volume(), 0.46f);
}

TEST_F(Volume, SoundsOffIsSilenceAndTheVolumeKeyScalesWhatIsHeard) {
    world.store().SetInt("Sounds", 1);
    LoadScene(1);
    const auto full = PlayBoom();
    ASSERT_EQ(full.size(), 1u);

    world.store().SetInt(SoundVolume::kKey, 50);
    SoundVolume::ApplyStored(world);
    const auto half = PlayBoom();
    ASSERT_EQ(half.size(), 1u);
    EXPECT_FLOAT_EQ(half[0].volume, full[0].volume * 0.5f);
    // The same samples show that only the loudness changed.
    EXPECT_EQ(half[0].samples, full[0].samples);

    world.store().SetInt("Sounds", 0);
    LoadScene(1);
    EXPECT_TRUE(PlayBoom().empty()) << "nothing starts while the sound is switched off";
}
