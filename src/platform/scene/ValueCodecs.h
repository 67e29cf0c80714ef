#pragma once
// Codecs of plain values: true/false, integers (range-checked), numbers, text, and
// enumerations (by member name when the enumeration lists its names, else by number).

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/scene/Codec.h"
#include "platform/scene/EnumNames.h"
#include "platform/scene/FieldError.h"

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

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static Json Write(T v) { return v; }
    static void Read(const Json& j, T& v, const ValueContext&) {
        if (j.is_number_integer()) {
            auto x = j.get<int64_t>();
            if (x < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                (x > 0 && static_cast<uint64_t>(x) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
                throw FieldError("integer " + std::to_string(x) + " is out of range");
            v = static_cast<T>(x);
        } else if (j.is_number_float() && j.get<double>() == static_cast<double>(static_cast<int64_t>(j.get<double>()))) {
            v = static_cast<T>(j.get<double>());
        } else {
            throw FieldError(std::string("expected an integer, got ") + JsonKindName(j));
        }
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static Json Write(T v) { return v; }
    static void Read(const Json& j, T& v, const ValueContext&) {
        if (!j.is_number()) throw FieldError(std::string("expected a number, got ") + JsonKindName(j));
        v = j.get<T>();
    }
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
            auto x = j.get<int64_t>();
            if constexpr (NamedEnum<E>) {
                if (x < 0 || static_cast<size_t>(x) >= EnumNames<E>::names.size())
                    throw FieldError("value " + std::to_string(x) + " is not a member");
            }
            v = static_cast<E>(x);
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
