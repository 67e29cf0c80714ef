/*
 * Turns a MIDI note number into its equal-tempered frequency: 81 gives 880 Hz.
 */
#include "platform/media/Song.h"

#include <cmath>

namespace platform {

float Song::FrequencyOf(int midi) { return 440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f); }

}  // namespace platform
