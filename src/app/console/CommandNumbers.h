#pragma once
// Numbers in console words. A word is a number only as a whole: no trailing letters, no
// blanks, an optional leading '+'. Non-finite values ("inf", "nan") are never numbers.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

class CommandNumbers {
public:
    template <class Int>
    static std::optional<Int> ParseInteger(std::string_view word) {
        Int v{};
        if (!word.empty() && word.front() == '+') word.remove_prefix(1);
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
        if (word.empty() || ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
        return v;
    }
    static std::optional<double> ParseNumber(std::string_view word);

    // The same, or a CommandError "USAGE: expected ..., got 'word'".
    static int64_t WholeCount(std::string_view word, std::string_view usage);
    static double Number(std::string_view word, std::string_view usage);
    // A number that a float holds without becoming infinite.
    static float Float(std::string_view word, std::string_view usage);
    // The shortest digits that read back as `v` ("1000", "0.1", "3e+09"), for messages.
    static std::string Show(float v);
};

}  // namespace app
