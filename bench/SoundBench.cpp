// What sound costs: the limiter on one mixer buffer (on the audio thread, every 23 ms), and
// rendering every authored sound at start (before the first frame).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/io/Files.h"
#include "platform/media/Limiter.h"
#include "platform/media/SoundBank.h"
#include "platform/media/SoundFile.h"

namespace {

constexpr int kRate = 44100;

void BM_LimiterOneBuffer(benchmark::State& state) {
    constexpr int kFrames = 1024;
    platform::Limiter limiter(kRate);
    std::vector<float> buffer(kFrames * 2);
    for (auto _ : state) {
        for (int i = 0; i < kFrames * 2; ++i) buffer[static_cast<size_t>(i)] = (i % 97) * 0.05f - 2.0f;
        limiter.Process(buffer.data(), kFrames, 2, 4);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_LimiterOneBuffer);

void BM_RenderEveryAuthoredSound(benchmark::State& state) {
    std::vector<std::string> errors;
    const auto library = platform::SoundFile::ReadAll(
        platform::Files(ARENA_BENCH_ASSETS, std::filesystem::temp_directory_path()), errors);
    for (auto _ : state) {
        platform::SoundBank bank(library, kRate);
        benchmark::DoNotOptimize(bank.effectCount());
    }
}
BENCHMARK(BM_RenderEveryAuthoredSound)->Unit(benchmark::kMillisecond);

}  // namespace
