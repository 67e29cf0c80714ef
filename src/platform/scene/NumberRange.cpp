#include "platform/scene/NumberRange.h"

#include <charconv>

namespace platform {

namespace {

template <class N>
std::string Shortest(N v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

}  // namespace

std::string ShowNumber(double v) { return Shortest(v); }
std::string ShowNumber(float v) { return Shortest(v); }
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
    if (!Contains(v)) throw FieldError(shown + " is out of range (" + Text() + ")");
}

}  // namespace platform
