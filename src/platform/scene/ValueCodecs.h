#pragma once
// Codecs of plain values: true/false, integers (within their type's range), finite numbers,
// text, and enumerations (by member name when the enumeration lists its names, else by number).

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/scene/Codec.h"
#include "platform/scene/EnumNames.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/NumberRange.h"

namespace platform {

template <>
struct Codec<bool> {
    static Json Write(bool v) { return v; }
    static void Read(const Json& j, bool& v, const ValueContext&) {
        if (j.is_boolean()) v = j.get<bool>();
        else if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) v = j.get<int64_t>() != 0;
        else throw FieldError(std::string("expected true or false, got ") + JsonKindName(j));
    }
};

// A JSON number as an integer of type T. Whole numbers written with a fraction or exponent
// (4e9, 2.0) count as integers; anything beyond T's range is refused, never wrapped or cut.
template <class T>
T ReadInteger(const Json& j) {
    using L = std::numeric_limits<T>;
    const auto refuse = [](const std::string& shown) {
        // The bounds as integers: a double would show INT64_MAX as 2^63.
        const std::string low = std::is_signed_v<T> ? ShowNumber(static_cast<long long>(L::min())) : "0";
        return FieldError(shown + " is out of range (" + low + " to " +
                          ShowNumber(static_cast<unsigned long long>(L::max())) + ")");
    };
    if (j.is_number_unsigned()) {
        const auto x = j.get<uint64_t>();
        if (x > static_cast<uint64_t>(L::max())) throw refuse(ShowNumber(static_cast<unsigned long long>(x)));
        return static_cast<T>(x);
    }
    if (j.is_number_integer()) {
        const auto x = j.get<int64_t>();
        if (x < static_cast<int64_t>(L::min()) || (x > 0 && static_cast<uint64_t>(x) > static_cast<uint64_t>(L::max())))
            throw refuse(ShowNumber(static_cast<long long>(x)));
        return static_cast<T>(x);
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d))
            throw FieldError(std::string("expected an integer, got ") + JsonKindName(j));
        // L::min() is 0 or minus a power of two, exact as a double; 2^digits is one past L::max().
        if (d < static_cast<double>(L::min()) || d >= std::ldexp(1.0, L::digits)) throw refuse(ShowNumber(d));
        return static_cast<T>(d);
    }
    throw FieldError(std::string("expected an integer, got ") + JsonKindName(j));
}

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static Json Write(T v) { return v; }
    static void Read(const Json& j, T& v, const ValueContext&) { v = ReadInteger<T>(j); }
};

// A JSON number as a finite T. Infinity and NaN are never values: JSON cannot write them, and a
// field holding one poisons every sum it enters. A number beyond a float's range is refused
// rather than turned into infinity.
template <class T>
T ReadFinite(const Json& j) {
    if (!j.is_number()) throw FieldError(std::string("expected a number, got ") + JsonKindName(j));
    const double d = j.get<double>();
    if (!std::isfinite(d)) throw FieldError("expected a finite number, got " + ShowNumber(d));
    constexpr double kMax = static_cast<double>(std::numeric_limits<T>::max());
    if (d < -kMax || d > kMax)
        throw FieldError(ShowNumber(d) + " is out of range (" + ShowNumber(static_cast<T>(-kMax)) + " to " +
                         ShowNumber(static_cast<T>(kMax)) + ")");
    return static_cast<T>(d);
}

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static Json Write(T v) { return v; }
    static void Read(const Json& j, T& v, const ValueContext&) { v = ReadFinite<T>(j); }
};

template <>
struct Codec<std::string> {
    static Json Write(const std::string& v) { return v; }
    static void Read(const Json& j, std::string& v, const ValueContext&) {
        if (!j.is_string()) throw FieldError(std::string("expected a string, got ") + JsonKindName(j));
        v = j.get<std::string>();
    }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static Json Write(E v) {
        if constexpr (NamedEnum<E>) {
            auto i = static_cast<size_t>(v);
            if (i < EnumNames<E>::names.size()) return std::string(EnumNames<E>::names[i]);
        }
        return static_cast<int64_t>(v);
    }
    static void Read(const Json& j, E& v, const ValueContext&) {
        if (j.is_number_integer()) {
            if constexpr (NamedEnum<E>) {
                const int64_t x = j.is_number_unsigned() ? -1 : j.get<int64_t>();
                if (x < 0 || static_cast<size_t>(x) >= EnumNames<E>::names.size())
                    throw FieldError("value " + j.dump() + " is not a member");
            }
            v = static_cast<E>(ReadInteger<std::underlying_type_t<E>>(j));
            return;
        }
        if constexpr (NamedEnum<E>) {
            if (j.is_string()) {
                const auto s = j.get<std::string>();
                for (size_t i = 0; i < EnumNames<E>::names.size(); ++i)
                    if (EnumNames<E>::names[i] == s) {
                        v = static_cast<E>(i);
                        return;
                    }
                throw FieldError("\"" + s + "\" is not a member");
            }
        }
        throw FieldError(std::string("expected a member name or number, got ") + JsonKindName(j));
    }
};

}  // namespace platform
