#pragma once
// A music loop for the tiny tracker: instruments (synth voices whose pitch the notes set) and
// notes placed on a grid of steps. SoundFile builds one from its patterns and their order;
// Tracker renders it.

#include <string>
#include <vector>

#include "platform/media/SynthVoice.h"

namespace platform {

struct Song {
    struct Instrument {
        std::string name;
        SynthVoice voice;  // frequencyHz is replaced by each note's
    };
    struct Note {
        int step = 0;        // from the start of the loop
        int instrument = 0;  // index into instruments
        int midi = 69;       // 69 is A4, 440 Hz
    };

    float tempoBpm = 120;
    int stepsPerBeat = 4;
    int steps = 0;           // the loop's length; notes ringing past its end wrap to its start
    float volume = 0.5f;     // the loop's peak, 0..1
    std::vector<int> scenes; // the scene numbers it plays in
    std::vector<Instrument> instruments;
    std::vector<Note> notes;

    float stepSeconds() const { return 60.0f / tempoBpm / static_cast<float>(stepsPerBeat); }
    float lengthSeconds() const { return stepSeconds() * static_cast<float>(steps); }
    static float FrequencyOf(int midi);
};

}  // namespace platform
