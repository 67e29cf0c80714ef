/*
 * Formats numbers and bounds for messages and rejects values outside a range. Check builds its
 * error from the caller's text for the value and from Text, which prints bounds through
 * ShowNumber.
 */
#include "platform/scene/NumberRange.h"

#include <charconv>
#include <cmath>

namespace platform {

namespace {

template <class N>
std::string Shortest(N v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

}  // namespace

// Whole numbers read best written out (4000000000, not 4e+09) up to where doubles stop being exact.
std::string ShowNumber(double v) {
    // Below 1e16 the cast fits a long long; infinity and NaN fail this test and go to the
    // floating-point form.
    if (v == std::trunc(v) && std::fabs(v) < 1e16) return Shortest(static_cast<long long>(v));
    return Shortest(v);
}
std::string ShowNumber(float v) {
    // Formatting as float keeps 0.1f as "0.1"; widened to double it would print
    // 0.10000000149011612.
    if (v == std::trunc(v) && std::fabs(v) < 1e16f) return Shortest(static_cast<long long>(v));
    return Shortest(v);
}
std::string ShowNumber(long long v) { return Shortest(v); }
std::string ShowNumber(unsigned long long v) { return Shortest(v); }

std::string NumberRange::Text() const {
    const bool low = min != -kNoLimit, high = max != kNoLimit;
    if (!low && !high) return "any";
    if (!high) return (minExcluded ? "above " : "at least ") + ShowNumber(min);
    if (!low) return "at most " + ShowNumber(max);
    if (minExcluded) return "above " + ShowNumber(min) + " and at most " + ShowNumber(max);
    return ShowNumber(min) + " to " + ShowNumber(max);
}

void NumberRange::Check(double v, const std::string& shown) const {
    // NaN fails every comparison, so it is refused even by a range without bounds.
    if (!Contains(v)) throw FieldError(shown + " is out of range (" + Text() + ")");
}

}  // namespace platform
