#pragma once
// Every authored sound rendered once into samples: the effects by clip name and the music
// loops with the scenes they play in. The window builds one at start, at its device's rate,
// and hands its buffers to the mixer; they stay put for the bank's life.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/SoundFile.h"

namespace platform {

class SoundBank {
public:
    struct Loop {
        std::string name;
        std::vector<int> scenes;
        std::vector<float> samples;
    };

    SoundBank(const SoundFile::Library& library, int sampleRate);

    int sampleRate() const { return _sampleRate; }
    // The effect of `clip`, or null when none is authored; the first ask for such a clip logs
    // one information line, later ones are silent.
    const std::vector<float>* Effect(std::string_view clip);
    // The loop whose scenes include `scene`, or null.
    const Loop* MusicFor(int scene) const;

    size_t effectCount() const { return _effects.size(); }
    const std::vector<Loop>& loops() const { return _loops; }

private:
    struct Rendered {
        std::string clip;
        std::vector<float> samples;
    };
    int _sampleRate;
    std::vector<Rendered> _effects;  // sorted by clip
    std::vector<Loop> _loops;
    std::set<std::string, std::less<>> _missing;  // clips already reported
};

}  // namespace platform
