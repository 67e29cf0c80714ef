/*
 * Reads authored sounds from JSON into synth voices and songs, refusing anything misspelt or out
 * of range. ReadAll lists the files and passes each text through Parse, which runs ReadVoice or
 * ReadSong on the document and puts the file's path in front of any error. The readers fetch
 * members through Fields, which remembers the names asked for so that leftovers can be refused at
 * the end. A FieldError starts at the bad value and gains a field or index at each level it passes
 * on the way out, so the order of the nested catches forms the path in the message.
 */
#include "platform/media/SoundFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/io/Files.h"
#include "platform/scene/FieldError.h"
#include <nlohmann/json.hpp>

#include "platform/scene/Json.h"
#include "platform/scene/JsonMessage.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Bounds each stage of a voice and also their sum.
constexpr float kLongestEffectSeconds = 10;
constexpr int kMostSteps = 4096;       // of a whole loop
constexpr int kMostInstruments = 16;
constexpr const char* kWaveNames = "square, saw, sine or noise";

// Takes and returns the error by value so that a field can be added within a throw expression.
FieldError InField(FieldError e, std::string_view name) {
    e.InField(name);
    return e;
}

// Stream formatting drops trailing zeros, so a limit of 20 reads "20" where std::to_string would
// give "20.000000".
std::string Number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// The fields of one JSON object; every key must be one the reader asks for, so a misspelt
// field is an error rather than a silent default.
class Fields {
public:
    // Only a reference to the object is kept, so the document has to outlive the reader.
    explicit Fields(const Json& j, const char* what) : _j(j) {
        if (!j.is_object()) throw FieldError(std::string("expected ") + what + ", got " + JsonKindName(j));
    }

    const Json* Find(const char* name) {
        // The name is noted even when the member is absent: asking for a field is what makes it a
        // known one.
        _known.emplace_back(name);
        auto it = _j.find(name);
        return it == _j.end() ? nullptr : &*it;
    }
    const Json& Require(const char* name) {
        const Json* v = Find(name);
        if (!v) throw InField(FieldError("missing"), name);
        return *v;
    }
    // A number within [low, high]; absent keeps `out`.
    void Number(const char* name, float& out, float low, float high, bool required = false) {
        // When the field is optional and absent, the caller's default stays in `out`.
        const Json* v = required ? &Require(name) : Find(name);
        if (!v) return;
        if (!v->is_number()) throw InField(FieldError(std::string("expected a number, got ") + JsonKindName(*v)), name);
        const double d = v->get<double>();
        // The test is made in double, before narrowing, and is phrased so that a NaN would fail it
        // as well.
        if (!(d >= low && d <= high))
            throw InField(FieldError(platform::Number(d) + " is out of range " + platform::Number(low) + " to " +
                                     platform::Number(high)),
                          name);
        out = static_cast<float>(d);
    }
    void Integer(const char* name, int& out, int low, int high) {
        const Json& v = Require(name);
        if (!v.is_number_integer())
            throw InField(FieldError(std::string("expected a whole number, got ") + JsonKindName(v)), name);
        // Read as long long so that a value too big for int, such as 5000000000, meets the range
        // check instead of being cut down first.
        const auto i = v.get<long long>();
        if (i < low || i > high)
            throw InField(FieldError(std::to_string(i) + " is out of range " + std::to_string(low) + " to " +
                                     std::to_string(high)),
                          name);
        out = static_cast<int>(i);
    }
    // Call it after the last Find or Require; a field asked for later would still be unknown here
    // and be refused.
    void RefuseOthers() const {
        for (auto it = _j.begin(); it != _j.end(); ++it)
            if (std::find(_known.begin(), _known.end(), it.key()) == _known.end())
                throw InField(FieldError("no such field"), it.key());
    }

private:
    const Json& _j;
    std::vector<std::string> _known;
};

// `pitched` voices carry their own frequency; an instrument's comes from its notes.
SynthVoice ReadVoice(const Json& j, bool pitched) {
    Fields f(j, "an object of synth parameters");
    SynthVoice v;
    const Json& wave = f.Require("wave");
    if (!wave.is_string()) throw InField(FieldError(std::string("expected a wave name, got ") + JsonKindName(wave)), "wave");
    // The position of a name in this table is cast to the enum value below, so the table must keep
    // the enum's order.
    const auto& names = EnumNames<SynthVoice::Wave>::names;
    auto it = std::find(names.begin(), names.end(), wave.get<std::string>());
    if (it == names.end())
        throw InField(FieldError("\"" + wave.get<std::string>() + "\" is not a wave (" + kWaveNames + ")"), "wave");
    v.wave = static_cast<SynthVoice::Wave>(it - names.begin());
    f.Number("volume", v.volume, 0, 1);
    f.Number("attack", v.attackSeconds, 0, kLongestEffectSeconds);
    f.Number("sustain", v.sustainSeconds, 0, kLongestEffectSeconds);
    f.Number("decay", v.decaySeconds, 0, kLongestEffectSeconds);
    // For an instrument the field is not asked for at all, so a "frequency" written there is
    // refused by RefuseOthers as unknown.
    if (pitched) f.Number("frequency", v.frequencyHz, 20, 20000, /*required=*/true);
    f.Number("sweep", v.sweepOctavesPerSecond, -16, 16);
    f.Number("vibratoDepth", v.vibratoSemitones, 0, 12);
    f.Number("vibratoSpeed", v.vibratoHz, 0, 50);
    f.Number("lowPass", v.lowPassHz, 0, 20000);
    f.Number("highPass", v.highPassHz, 0, 20000);
    f.Number("duty", v.duty, 0.02f, 0.98f);
    f.Number("dutySweep", v.dutySweepPerSecond, -10, 10);
    f.RefuseOthers();
    // Stages of 4 s each pass their own limits but make 12 s together, which is refused here, as
    // is a voice of no length. The error is pinned on "decay" because it has to name one field.
    const float length = v.lengthSeconds();
    if (!(length > 0 && length <= kLongestEffectSeconds))
        throw InField(FieldError(Number(length) + " s in all: attack, sustain and decay add up to above 0 and at most " +
                                 Number(kLongestEffectSeconds) + " s"),
                      "decay");
    return v;
}

// "C4", "D#3", "F#-1" .. "G9" as a MIDI number; nullopt-free: -1 for a rest ("."), -2 for not a note.
int ParseNote(std::string_view t) {
    if (t == ".") return -1;
    // Indexed by letter from A, while the values count semitones from C, where an octave begins;
    // hence A is 9 and C is 0.
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (t.size() < 2) return -2;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
    if (letter < 'A' || letter > 'G') return -2;
    int midi = kSemitone[letter - 'A'];
    size_t i = 1;
    // A sharp may cross the octave: B#4 is 12 + 60 = 72, the same as C5. There is no sign for
    // flats.
    if (t[i] == '#') ++midi, ++i;
    // Catches a sharp with no octave after it, such as "C#", before t[i] is read again.
    if (i >= t.size()) return -2;
    bool negative = t[i] == '-';
    if (negative) ++i;
    // Exactly one digit must remain. For "C-" the length test fails first, so t[i] is not read
    // past the end; "C10" is refused too.
    if (i + 1 != t.size() || !std::isdigit(static_cast<unsigned char>(t[i]))) return -2;
    const int octave = (t[i] - '0') * (negative ? -1 : 1);
    // Octave -1 starts at 0, so A4 is 9 + 5 * 12 = 69 and G9 is 7 + 120 = 127, the highest
    // accepted; G#9 gives 128 and is refused.
    midi += (octave + 1) * 12;
    return midi >= 0 && midi <= 127 ? midi : -2;
}

// Splits on runs of whitespace, so rows may be padded to line up without adding steps.
std::vector<std::string> Tokens(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

// Instruments are read before patterns and patterns before the order, since each stage looks up
// names from the one before. The notes end up in one flat list with steps counted from the start
// of the loop.
Song ReadSong(const Json& j) {
    Fields f(j, "an object with \"tempo\", \"instruments\", \"patterns\" and \"order\"");
    Song song;
    f.Number("tempo", song.tempoBpm, 20, 400, /*required=*/true);
    f.Integer("stepsPerBeat", song.stepsPerBeat, 1, 16);
    f.Number("volume", song.volume, 0, 1);

    // Without this field the scene list stays empty, and SoundBank::MusicFor does not pick the
    // song for any scene.
    if (const Json* scenes = f.Find("scenes")) {
        try {
            if (!scenes->is_array()) throw FieldError(std::string("expected a list of scene numbers, got ") + JsonKindName(*scenes));
            for (size_t i = 0; i < scenes->size(); ++i) {
                const Json& s = (*scenes)[i];
                // The type test has to come first: get on a string would throw the JSON library's
                // own error, which the catch below does not take.
                if (!s.is_number_integer() || s.get<long long>() < 0 || s.get<long long>() > 1000) {
                    FieldError e("expected a scene number from 0 to 1000");
                    e.InIndex(i);
                    throw e;
                }
                song.scenes.push_back(s.get<int>());
            }
        } catch (FieldError& e) {
            // The error is caught by reference and passed on with a bare throw, so the field added
            // here stays on it.
            e.InField("scenes");
            throw;
        }
    }

    const Json& instruments = f.Require("instruments");
    try {
        if (!instruments.is_object() || instruments.empty())
            throw FieldError(std::string("expected an object of instruments by name, got ") +
                             (instruments.is_object() ? "an empty one" : JsonKindName(instruments)));
        if (instruments.size() > kMostInstruments)
            throw FieldError("more than " + std::to_string(kMostInstruments) + " instruments");
        for (auto it = instruments.begin(); it != instruments.end(); ++it) {
            try {
                song.instruments.push_back({it.key(), ReadVoice(it.value(), /*pitched=*/false)});
            } catch (FieldError& e) {
                e.InField(it.key());
                throw;
            }
        }
    } catch (FieldError& e) {
        e.InField("instruments");
        throw;
    }
    // Returns the position in song.instruments, which is what a note stores; that list must not be
    // reordered once patterns are read.
    auto instrumentIndex = [&song](std::string_view name) {
        for (size_t i = 0; i < song.instruments.size(); ++i)
            if (song.instruments[i].name == name) return static_cast<int>(i);
        return -1;
    };

    // Each pattern: its notes relative to its first step, and its length in steps.
    struct Pattern {
        int steps = 0;
        std::vector<Song::Note> notes;
    };
    std::map<std::string, Pattern, std::less<>> patterns;
    const Json& pj = f.Require("patterns");
    try {
        if (!pj.is_object() || pj.empty())
            throw FieldError(std::string("expected an object of patterns by name, got ") +
                             (pj.is_object() ? "an empty one" : JsonKindName(pj)));
        for (auto it = pj.begin(); it != pj.end(); ++it) {
            try {
                Pattern p;
                if (!it.value().is_object() || it.value().empty())
                    throw FieldError("expected an object of note rows by instrument name");
                // -1 means that no row has set the length yet. The first row sets it and the
                // others must match; as a pattern has at least one row and a row at least one
                // token, a stored length is 1 or more.
                p.steps = -1;
                for (auto row = it.value().begin(); row != it.value().end(); ++row) {
                    try {
                        const int instrument = instrumentIndex(row.key());
                        if (instrument < 0) throw FieldError("no instrument of that name");
                        if (!row.value().is_string())
                            throw FieldError(std::string("expected a row of notes (\"C4 . E4 .\"), got ") +
                                             JsonKindName(row.value()));
                        const auto tokens = Tokens(row.value().get<std::string>());
                        if (tokens.empty()) throw FieldError("an empty row");
                        if (p.steps >= 0 && static_cast<int>(tokens.size()) != p.steps)
                            throw FieldError(std::to_string(tokens.size()) + " steps where the pattern's other rows have " +
                                             std::to_string(p.steps));
                        p.steps = static_cast<int>(tokens.size());
                        for (size_t s = 0; s < tokens.size(); ++s) {
                            const int midi = ParseNote(tokens[s]);
                            if (midi == -2) {
                                FieldError e("\"" + tokens[s] + "\" is not a note (C4, D#3 ... or . for a rest)");
                                e.InIndex(s);
                                throw e;
                            }
                            // A rest takes up its step but adds no note: "C4 . E4 ." is 4 steps
                            // long with note 60 at step 0 and note 64 at step 2.
                            if (midi >= 0) p.notes.push_back({static_cast<int>(s), instrument, midi});
                        }
                    } catch (FieldError& e) {
                        e.InField(row.key());
                        throw;
                    }
                }
                patterns.emplace(it.key(), std::move(p));
            } catch (FieldError& e) {
                e.InField(it.key());
                throw;
            }
        }
    } catch (FieldError& e) {
        e.InField("patterns");
        throw;
    }

    const Json& order = f.Require("order");
    try {
        if (!order.is_array() || order.empty())
            throw FieldError(std::string("expected a list of pattern names, got ") +
                             (order.is_array() ? "an empty one" : JsonKindName(order)));
        for (size_t i = 0; i < order.size(); ++i) {
            const Json& name = order[i];
            // A value that is not a string is treated like an unknown name, and the message below
            // tells the two apart.
            auto p = name.is_string() ? patterns.find(name.get<std::string>()) : patterns.end();
            if (p == patterns.end()) {
                FieldError e(name.is_string() ? "no pattern \"" + name.get<std::string>() + "\""
                                              : std::string("expected a pattern name, got ") + JsonKindName(name));
                e.InIndex(i);
                throw e;
            }
            // Checked before anything is appended, because a short order can repeat long patterns
            // many times over.
            if (song.steps + p->second.steps > kMostSteps) {
                FieldError e("the loop would be longer than " + std::to_string(kMostSteps) + " steps");
                e.InIndex(i);
                throw e;
            }
            // Each note is copied, so the pattern's own steps stay relative and it can be used
            // again. With patterns of 16 steps, the order A, B, A places them at 0, 16 and 32 and
            // gives a loop of 48.
            for (Song::Note n : p->second.notes) {
                n.step += song.steps;
                song.notes.push_back(n);
            }
            song.steps += p->second.steps;
        }
    } catch (FieldError& e) {
        e.InField("order");
        throw;
    }
    f.RefuseOthers();
    return song;
}

// Turns both syntax errors and field errors into a runtime_error that starts with the file's path.
// The result type is whatever `read` returns, so effects and songs share this path.
template <class Reader>
auto Parse(std::string_view text, const fs::path& file, Reader read) {
    const std::string where = file.generic_string();
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw std::runtime_error(where + ": " + JsonParseMessage(e.what()));
    }
    try {
        return read(doc);
    } catch (const FieldError& e) {
        throw std::runtime_error(where + ": " + OneLine(e.what()));
    }
}

// The .json files directly in `folder`, sorted; none when it is not there.
std::vector<fs::path> JsonFilesIn(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    // A missing folder sets `ec` and the loop does not start; an error while advancing ends the
    // listing with the files found so far. Subfolders are not entered.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") out.push_back(it->path());
    // Directory order is unspecified; sorting keeps the order of loading and of reported errors
    // the same between runs.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

SynthVoice SoundFile::ParseEffect(std::string_view text, const fs::path& file) {
    return Parse(text, file, [](const Json& j) { return ReadVoice(j, /*pitched=*/true); });
}

Song SoundFile::ParseSong(std::string_view text, const fs::path& file) {
    return Parse(text, file, [](const Json& j) { return ReadSong(j); });
}

// A file that fails adds its message to `errors` and is left out, while the rest still load, so
// the library may be partial when errors were added.
SoundFile::Library SoundFile::ReadAll(const Files& files, std::vector<std::string>& errors) {
    Library library;
    const fs::path folder = files.assetsDir() / kFolder;
    for (const fs::path& file : JsonFilesIn(folder)) {
        try {
            // The file name without its extension becomes the clip name: "jump.json" is asked for
            // as "jump".
            library.effects.emplace(file.stem().string(), ParseEffect(Files::ReadText(file), file));
        } catch (const std::exception& e) {
            errors.push_back(e.what());
        }
    }
    // The music folder lies inside the effects folder, but the listing above does not descend into
    // it, so a song is not parsed as an effect.
    for (const fs::path& file : JsonFilesIn(folder / kMusicFolder)) {
        try {
            library.songs.emplace(file.stem().string(), ParseSong(Files::ReadText(file), file));
        } catch (const std::exception& e) {
            errors.push_back(e.what());
        }
    }
    return library;
}

}  // namespace platform
