#pragma once
// The values a numeric field accepts, declared after the field in its class's Describe
// (see Describer): a lower bound that may exclude itself, an upper bound, or neither. A range
// holds for every number of the field, so a Vec3 or a list of numbers is checked element by
// element. Infinity is never a value: a bound of kNoLimit means "no bound", not "up to infinity".

#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/FieldError.h"

namespace platform {

struct NumberRange {
    static constexpr double kNoLimit = std::numeric_limits<double>::infinity();

    double min = -kNoLimit;
    double max = kNoLimit;
    bool minExcluded = false;  // "above min" rather than "at least min"

    bool bounded() const { return min != -kNoLimit || max != kNoLimit; }
    bool Contains(double v) const { return (minExcluded ? v > min : v >= min) && v <= max; }
    // As messages and the formats page write it: "above 0", "at least 0", "0 to 1",
    // "above 0 and at most 180", "any".
    std::string Text() const;
    // Throws FieldError "<value> is out of range (<Text>)"; `shown` is the value as written.
    void Check(double v, const std::string& shown) const;
};

// The shortest text that reads back as the same value: 4000000000, 1e+39, 0.1.
std::string ShowNumber(double v);
std::string ShowNumber(float v);
std::string ShowNumber(long long v);
std::string ShowNumber(unsigned long long v);

// Kinds a range can be declared on: numbers, vectors of them, and lists of either.
template <class V>
struct RangeCheck {
    static constexpr bool kSupported = false;
};

template <class V>
    requires(std::is_arithmetic_v<V> && !std::is_same_v<V, bool>)
struct RangeCheck<V> {
    static constexpr bool kSupported = true;
    static void Check(V v, const NumberRange& r) {
        if constexpr (std::is_floating_point_v<V>) r.Check(static_cast<double>(v), ShowNumber(v));
        else if constexpr (std::is_signed_v<V>) r.Check(static_cast<double>(v), ShowNumber(static_cast<long long>(v)));
        else r.Check(static_cast<double>(v), ShowNumber(static_cast<unsigned long long>(v)));
    }
};

namespace detail {
template <class E>
void CheckElement(size_t i, const E& e, const NumberRange& r) {
    try {
        RangeCheck<E>::Check(e, r);
    } catch (FieldError& err) {
        err.InIndex(i);
        throw;
    }
}
}  // namespace detail

template <>
struct RangeCheck<Vec2> {
    static constexpr bool kSupported = true;
    static void Check(Vec2 v, const NumberRange& r) {
        detail::CheckElement(0, v.x, r);
        detail::CheckElement(1, v.y, r);
    }
};

template <>
struct RangeCheck<Vec3> {
    static constexpr bool kSupported = true;
    static void Check(Vec3 v, const NumberRange& r) {
        detail::CheckElement(0, v.x, r);
        detail::CheckElement(1, v.y, r);
        detail::CheckElement(2, v.z, r);
    }
};

template <class E>
    requires RangeCheck<E>::kSupported
struct RangeCheck<std::vector<E>> {
    static constexpr bool kSupported = true;
    static void Check(const std::vector<E>& v, const NumberRange& r) {
        for (size_t i = 0; i < v.size(); ++i) detail::CheckElement(i, v[i], r);
    }
};

template <class E, size_t N>
    requires RangeCheck<E>::kSupported
struct RangeCheck<std::array<E, N>> {
    static constexpr bool kSupported = true;
    static void Check(const std::array<E, N>& v, const NumberRange& r) {
        for (size_t i = 0; i < N; ++i) detail::CheckElement(i, v[i], r);
    }
};

}  // namespace platform
