#pragma once
// Fuzz targets of the content loader: one input is one content file, put in a copy of the
// shipped assets so that everything else it names still resolves.
//   RunRecords   the input takes the place of the shipped records file of its type
//                (records/Map1.json when it mentions "SpawnSO", else records/Weapons.json)
//   RunTemplate  the input is templates/Fuzz.json (its seeds are shipped templates renamed Fuzz)
//   RunScene     the input is scenes/1.json, loaded as the runner loads a scene: read, adopted,
//                and one frame stepped so that every Start has run
// A refused file must be refused with a data::ContentError of one line that names a file of
// the folder; any other exception, or a message of several lines or naming no file, is a
// finding.

#include <cstddef>
#include <cstdint>

namespace fuzz {

class ContentFiles {
public:
    static int RunRecords(const uint8_t* data, size_t size);
    static int RunTemplate(const uint8_t* data, size_t size);
    static int RunScene(const uint8_t* data, size_t size);
};

}  // namespace fuzz
