#pragma once
// Sound files: the parameters of every sound effect and music loop, as content (the format is
// in src/data/FORMATS.md). <assets>/sounds/<clip>.json is the effect a SoundSource's clip names;
// <assets>/sounds/music/<name>.json is a loop of the tracker. The window reads them all once at
// start and renders them; the tests read them headless.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/Song.h"
#include "platform/media/SynthVoice.h"

namespace platform {

class Files;

class SoundFile {
public:
    static constexpr std::string_view kFolder = "sounds";       // under the assets folder
    static constexpr std::string_view kMusicFolder = "music";   // under kFolder

    struct Library {
        std::map<std::string, SynthVoice, std::less<>> effects;  // by clip name (the file's stem)
        std::map<std::string, Song, std::less<>> songs;          // by the file's stem
    };

    // Every sound file, in sorted path order. A bad file is left out and adds one line to
    // `errors`, naming the file and the field; the good ones are kept.
    static Library ReadAll(const Files& files, std::vector<std::string>& errors);

    // The effect or loop described by `text`; `file` names it in errors. A bad one throws
    // std::runtime_error with one line: "<path>: decay: 12 is out of range 0 to 10".
    static SynthVoice ParseEffect(std::string_view text, const std::filesystem::path& file);
    static Song ParseSong(std::string_view text, const std::filesystem::path& file);
};

}  // namespace platform
