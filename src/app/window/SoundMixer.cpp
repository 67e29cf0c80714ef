#include "app/window/SoundMixer.h"

#include <SDL.h>

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/io/Files.h"
#include "platform/io/Log.h"
#include "platform/media/SoundFile.h"

namespace app {

namespace {
constexpr int kMusicChannel = 0;  // reserved: effects never take it
constexpr int kEffectsGroup = 1;

// Some audio drivers' own libraries print several lines of their own to stderr when there is no
// device to open; what went wrong still reaches us through SDL_GetError, as one line. Held only
// around opening, before any other thread of ours writes.
class QuietStderr {
public:
    QuietStderr() {
#if defined(__unix__)
        std::fflush(stderr);
        _saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (_saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
#endif
    }
    ~QuietStderr() {
#if defined(__unix__)
        if (_saved < 0) return;
        std::fflush(stderr);
        dup2(_saved, STDERR_FILENO);
        close(_saved);
#endif
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int _saved = -1;
};

bool OpenDevice() {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Float samples: the limiter sees the mix before anything is rounded, and headroom costs
    // no precision. SDL converts to whatever the device takes.
    if (Mix_OpenAudio(SoundMixer::kSampleRate, AUDIO_F32SYS, 2, 1024) == 0) return true;
    SDL_SetError("%s", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

int MixerVolume(float volume) { return std::clamp(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME); }
}  // namespace

SoundMixer::SoundMixer(const platform::Files& files) {
    if (!OpenDevice()) {
        platform::log::Info("no sound: {}", SDL_GetError());
        return;
    }
    int rate = kSampleRate, channels = 2;
    Uint16 format = AUDIO_F32SYS;
    Mix_QuerySpec(&rate, &format, &channels);
    _outputChannels = channels;
    _open = true;

    std::vector<std::string> errors;
    const auto library = platform::SoundFile::ReadAll(files, errors);
    for (const auto& e : errors) platform::log::Error("{}", e);
    _rendering = std::async(std::launch::async, [library = std::move(library), rate] {
        return std::make_unique<platform::SoundBank>(library, rate);
    });
    _limiter = std::make_unique<platform::Limiter>(rate);

    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(1);
    Mix_GroupChannels(kMusicChannel + 1, kChannels - 1, kEffectsGroup);
    Mix_SetPostMix(&SoundMixer::PostMix, this);
}

SoundMixer::~SoundMixer() {
    if (!_open) return;
    if (_rendering.valid()) _rendering.wait();
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    for (auto& [mono, c] : _chunks) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SoundMixer::ChunkOf(const std::vector<float>& mono) {
    auto [it, fresh] = _chunks.try_emplace(&mono);
    Chunk& c = it->second;
    if (fresh) {
        c.frames.resize(mono.size() * static_cast<size_t>(_outputChannels));
        for (size_t i = 0; i < mono.size(); ++i)
            std::fill_n(c.frames.begin() + static_cast<long>(i) * _outputChannels, _outputChannels, mono[i]);
        c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.frames.data()),
                                    static_cast<Uint32>(c.frames.size() * sizeof(float)));
    }
    return c.chunk;
}

platform::SoundBank* SoundMixer::Bank() {
    if (!_bank && _rendering.valid() && _rendering.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        _bank = _rendering.get();
        platform::log::Info("sound: {} effects and {} music loops at {} Hz", _bank->effectCount(), _bank->loops().size(),
                            _bank->sampleRate());
    }
    return _bank.get();
}

void SoundMixer::Play(const std::vector<platform::SoundRequest>& requests) {
    if (!_open || requests.empty()) return;
    platform::SoundBank* bank = Bank();
    if (!bank) return;
    platform::SoundMix::Plan(requests, *bank, _voices);
    for (const auto& v : _voices) {
        Mix_Chunk* chunk = ChunkOf(*v.samples);
        if (!chunk) continue;
        // A free channel, else the one that has played longest gives way.
        int channel = Mix_GroupAvailable(kEffectsGroup);
        if (channel < 0) {
            channel = Mix_GroupOldest(kEffectsGroup);
            if (channel < 0) continue;
            Mix_HaltChannel(channel);
        }
        Mix_Volume(channel, MixerVolume(v.volume * platform::SoundMix::kHeadroom));
        Mix_PlayChannel(channel, chunk, 0);
    }
}

void SoundMixer::Update(int scene, float volume) {
    if (!_open) return;
    platform::SoundBank* bank = Bank();
    if (!bank) return;
    // Volumes first, so that a loop starting now starts at the level it is meant to have.
    // The switch cuts what still rings at once; the effects' own volumes carry the level.
    Mix_MasterVolume(volume > 0 ? MIX_MAX_VOLUME : 0);
    const int musicVolume = MixerVolume(volume * platform::SoundMix::kHeadroom);
    if (musicVolume != _musicVolume) Mix_Volume(kMusicChannel, _musicVolume = musicVolume);
    const platform::SoundBank::Loop* loop = bank->MusicFor(scene);
    if (!_musicChosen || loop != _music) {
        _musicChosen = true;
        _music = loop;
        Mix_HaltChannel(kMusicChannel);
        if (loop && !loop->samples.empty()) Mix_FadeInChannel(kMusicChannel, ChunkOf(loop->samples), -1, kFadeInMs);
    }
}

void SoundMixer::PostMix(void* self, Uint8* stream, int bytes) {
    auto& mixer = *static_cast<SoundMixer*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float)) / mixer._outputChannels;
    mixer._limiter->Process(reinterpret_cast<float*>(stream), frames, mixer._outputChannels,
                            1 / platform::SoundMix::kHeadroom);
}

}  // namespace app
