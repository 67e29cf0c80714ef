/*
 * Holds the fixed table that pairs each target's name with its run function, and the one way a
 * target reports a broken promise. All() and Find() both point into that constant table, so their
 * results stay valid for the whole process.
 */
#include "fuzz/FuzzTarget.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "fuzz/ConsoleLines.h"
#include "fuzz/ContentFiles.h"
#include "fuzz/StoreFile.h"

namespace fuzz {

namespace {

constexpr std::array kTargets{
    FuzzTarget{"console", &ConsoleLines::Run},
    FuzzTarget{"records", &ContentFiles::RunRecords},
    FuzzTarget{"templates", &ContentFiles::RunTemplate},
    FuzzTarget{"scenes", &ContentFiles::RunScene},
    FuzzTarget{"store", &StoreFile::Run},
};

}  // namespace

std::span<const FuzzTarget> FuzzTarget::All() { return kTargets; }

const FuzzTarget* FuzzTarget::Find(std::string_view name) {
    for (const FuzzTarget& t : kTargets)
        if (t.name == name) return &t;
    return nullptr;
}

void Broken(std::string_view what) {
    // The view need not end in a null byte, so its length goes along as the precision.
    std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz
