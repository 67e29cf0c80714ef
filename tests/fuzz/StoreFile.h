#pragma once
// Fuzz target of the stored settings: one input is the bytes of settings.db, alone in a data
// folder. The store opens it, a setting is changed and flushed, and the file is opened again.
// Promises checked beyond the sanitizers':
// - a file set aside is kept exactly as it was found;
// - a store that opened its file persistent keeps what it flushed: the reopened store reads
//   the value written.

#include <cstddef>
#include <cstdint>

namespace fuzz {

class StoreFile {
public:
    static int Run(const uint8_t* data, size_t size);
};

}  // namespace fuzz
