#pragma once
// The fuzz targets by name. Each takes one input as libFuzzer hands it over, returns 0, and
// aborts (with a line on standard error saying which promise broke) when the code under test
// breaks its contract in a way no sanitizer sees: an answer that is not one line of JSON, an
// error that does not name its file, a setting lost after a flush.
// The fuzzer executables call one target each; the replay test calls them all over corpus/.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace fuzz {

struct FuzzTarget {
    using Run = int (*)(const uint8_t* data, size_t size);
    std::string_view name;  // the folder of its inputs under corpus/
    Run run;

    static std::span<const FuzzTarget> All();
    // Null for a name that is none of them.
    static const FuzzTarget* Find(std::string_view name);
};

// Writes "fuzz: <what>" to standard error and aborts, so that the fuzzer keeps the input.
[[noreturn]] void Broken(std::string_view what);

}  // namespace fuzz
