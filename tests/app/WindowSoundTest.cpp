// The window's sound end to end, with SDL's file-writing audio driver standing in for a device:
// what the mixer sends out is read back from the file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/media/Limiter.h"

namespace fs = std::filesystem;

namespace {

class WindowSound : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() / ("arena-sound-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs the windowed game on the shipped content with `audio` as the environment's audio
    // settings; returns the exit code, with stderr and stdout together in `log`.
    int Arena(const std::string& audio, const std::string& arguments, std::string& log) {
        const fs::path o = folder / "log.txt";
        const std::string command = "SDL_VIDEODRIVER=offscreen " + audio + " '" + ARENA_BINARY + "' --assets '" +
                                    ARENA_TEST_ASSETS + "' --data-dir '" + (folder / "data").string() +
                                    "' --seed 1 " + arguments + " </dev/null >'" + o.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::stringstream s;
        s << std::ifstream(o).rdbuf();
        log = s.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The samples the mixer wrote through the disk driver (32-bit float, stereo).
    std::string DiskDriver() const { return "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + (folder / "out.raw").string() + "'"; }
    std::vector<float> Written() const {
        std::ifstream in(folder / "out.raw", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<float> out(bytes.size() / sizeof(float));
        std::copy_n(bytes.data(), out.size() * sizeof(float), reinterpret_cast<char*>(out.data()));
        return out;
    }
    static float Peak(const std::vector<float>& s) {
        float p = 0;
        for (float v : s) p = std::max(p, std::fabs(v));
        return p;
    }

    fs::path folder;
};

}  // namespace

TEST_F(WindowSound, ALevelPlaysItsLoopUnderTheLimitersCeiling) {
    std::string log;
    const fs::path script = folder / "level.txt";
    std::ofstream(script) << "1 console load 1\n";
    ASSERT_EQ(Arena(DiskDriver(), "--frames 240 --input-script '" + script.string() + "'", log), 0) << log;
    EXPECT_NE(log.find("sound: "), std::string::npos) << log;
    const auto samples = Written();
    ASSERT_FALSE(samples.empty()) << log;
    EXPECT_GT(Peak(samples), 0.02f) << "the battle loop is heard";
    EXPECT_LE(Peak(samples), platform::Limiter::kCeiling);
}

TEST_F(WindowSound, StoredSoundsOffIsSilence) {
    std::string log;
    const fs::path script = folder / "mute.txt";
        // With the guide done, or the home screen's first start wipes the stored switch.
    std::ofstream(script) << "1 console store set NoviceGuide 1\n1 console store set Sounds 0\n2 console store flush\n";
    ASSERT_EQ(Arena("SDL_AUDIODRIVER=dummy", "--scene 1 --frames 3 --input-script '" + script.string() + "'", log), 0)
        << log;
    const fs::path level = folder / "level.txt";
    std::ofstream(level) << "1 console load 1\n";
    ASSERT_EQ(Arena(DiskDriver(), "--frames 90 --input-script '" + level.string() + "'", log), 0) << log;
    const auto samples = Written();
    ASSERT_FALSE(samples.empty()) << log;
    EXPECT_EQ(Peak(samples), 0.0f);
}

TEST_F(WindowSound, NoAudioDeviceIsOneLineAndTheGameRuns) {
    std::string log;
    ASSERT_EQ(Arena("SDL_AUDIODRIVER=nonesuch", "--scene 1 --frames 5", log), 0) << log;
    int lines = 0;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        EXPECT_EQ(line.find("ALSA"), std::string::npos) << line;
        lines += line.find("no sound") != std::string::npos;
    }
    EXPECT_EQ(lines, 1) << log;
}
