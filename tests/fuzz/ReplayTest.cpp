// Every input under corpus/ replayed through its target: the seeds, and every finding that a
// campaign kept. An input listed in known.txt is skipped with its reason until its fault is
// fixed; the line is then removed, and the input guards against the fault coming back.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/FuzzTarget.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFuzzDir = ARENA_FUZZ_DIR;

struct Input {
    std::string target;  // its folder under corpus/
    fs::path file;
    std::string key() const { return target + "/" + file.filename().string(); }
};

void PrintTo(const Input& input, std::ostream* out) { *out << input.key(); }

std::vector<Input> CorpusInputs() {
    std::vector<Input> out;
    for (const fuzz::FuzzTarget& t : fuzz::FuzzTarget::All()) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(kFuzzDir / "corpus" / t.name, ec))
            if (entry.is_regular_file()) out.push_back({std::string(t.name), entry.path()});
    }
    std::sort(out.begin(), out.end(), [](const Input& a, const Input& b) { return a.key() < b.key(); });
    return out;
}

// known.txt: "target/file  reason" a line; '#' starts a comment.
std::map<std::string, std::string> Known() {
    std::map<std::string, std::string> known;
    std::ifstream in(kFuzzDir / "known.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() == '#') continue;
        const size_t gap = line.find_first_of(" \t");
        const std::string key = line.substr(0, gap);
        const size_t reason = gap == std::string::npos ? gap : line.find_first_not_of(" \t", gap);
        known[key] = reason == std::string::npos ? "listed in known.txt" : line.substr(reason);
    }
    return known;
}

class FuzzCorpus : public testing::TestWithParam<Input> {};

TEST_P(FuzzCorpus, ReplaysWithoutAFault) {
    const Input& input = GetParam();
    static const std::map<std::string, std::string> known = Known();
    if (auto it = known.find(input.key()); it != known.end()) GTEST_SKIP() << input.key() << ": " << it->second;
    std::ifstream in(input.file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fuzz::FuzzTarget::Find(input.target)->run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(FuzzKnown, ListsOnlyInputsThatExist) {
    for (const auto& [key, reason] : Known())
        EXPECT_TRUE(fs::is_regular_file(kFuzzDir / "corpus" / key)) << "known.txt lists " << key << ", not in corpus/";
}

std::string TestName(const testing::TestParamInfo<Input>& info) {
    std::string name = info.param.key();
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fuzz, FuzzCorpus, testing::ValuesIn(CorpusInputs()), TestName);

}  // namespace
