/*
 * Renders each effect and song of a library in the constructor, then answers lookups from the two
 * finished lists without rendering again.
 */
#include "platform/media/SoundBank.h"

#include <algorithm>

#include "platform/io/Log.h"
#include "platform/media/Synth.h"
#include "platform/media/Tracker.h"

namespace platform {

SoundBank::SoundBank(const SoundFile::Library& library, int sampleRate) : _sampleRate(sampleRate) {
    _effects.reserve(library.effects.size());
    for (const auto& [clip, voice] : library.effects) _effects.push_back({clip, Synth::Render(voice, sampleRate)});
    for (const auto& [name, song] : library.songs) _loops.push_back({name, song.scenes, Tracker::Render(song, sampleRate)});
}

const std::vector<float>* SoundBank::Effect(std::string_view clip) {
    // The binary search needs _effects in clip order. The constructor keeps the library's own
    // order, so the library must iterate sorted by clip.
    auto it = std::lower_bound(_effects.begin(), _effects.end(), clip,
                               [](const Rendered& e, std::string_view c) { return e.clip < c; });
    if (it != _effects.end() && it->clip == clip) return &it->samples;
    // insert reports true only for a clip not yet in the set, which limits the log to one line per
    // clip.
    if (_missing.insert(std::string(clip)).second)
        log::Info("no sound authored for clip \"{}\" (assets/{}/{}.json)", clip, SoundFile::kFolder, clip);
    return nullptr;
}

const SoundBank::Loop* SoundBank::MusicFor(int scene) const {
    // When two loops list the same scene, the earlier one wins.
    for (const Loop& l : _loops)
        if (std::find(l.scenes.begin(), l.scenes.end(), scene) != l.scenes.end()) return &l;
    return nullptr;
}

}  // namespace platform
