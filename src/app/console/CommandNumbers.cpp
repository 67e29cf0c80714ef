/*
 * Turns console words into numbers with from_chars, which ignores the locale, and floats back into
 * text. The parsers answer none for a bad word; WholeCount, Number and Float build on them and
 * throw instead, so a caller can use what they return unchecked.
 */
#include "app/console/CommandNumbers.h"

#include <cmath>
#include <limits>
#include <string>

#include "app/console/CommandError.h"
#include "app/console/CommandWords.h"

namespace app {

std::optional<double> CommandNumbers::ParseNumber(std::string_view word) {
    double v = 0;
    // from_chars accepts a minus but no plus, so one plus is dropped first: "+5" reads 5, while
    // "++5" still fails.
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

int64_t CommandNumbers::WholeCount(std::string_view word, std::string_view usage) {
    auto n = ParseInteger<int64_t>(word);
    if (!n || *n < 0)
        throw CommandError(std::string(usage) + ": expected a whole number, 0 or more, got " + CommandWords::Quote(word));
    return *n;
}

double CommandNumbers::Number(std::string_view word, std::string_view usage) {
    auto v = ParseNumber(word);
    if (!v) throw CommandError(std::string(usage) + ": expected a number, got " + CommandWords::Quote(word));
    return *v;
}

float CommandNumbers::Float(std::string_view word, std::string_view usage) {
    const double v = Number(word, usage);
    // Tested as a double, because casting a value beyond float's range is undefined; 1e39 stops
    // here.
    if (std::fabs(v) > std::numeric_limits<float>::max())
        throw CommandError(std::string(usage) + ": " + CommandWords::Quote(word) + " is out of range (at most 3.4e38 either way)");
    return static_cast<float>(v);
}

std::string CommandNumbers::Show(float v) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

}  // namespace app
