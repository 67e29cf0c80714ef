#pragma once
// Codecs of lists: a vector of any length and an array of exactly N, each element read by its
// own codec. A bad element is reported with its index (`groups[1].count: ...`); a list of
// references is redirected inside a copied tree element by element.

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/Codec.h"
#include "platform/scene/FieldError.h"

namespace platform {

template <class T>
struct Codec<std::vector<T>> {
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(Codec<T>::Write(e));
        return a;
    }
    static void Read(const Json& j, std::vector<T>& v, const ValueContext& ctx) {
        if (!j.is_array()) throw FieldError(std::string("expected a list, got ") + JsonKindName(j));
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                Codec<T>::Read(j[i], out[i], ctx);
            } catch (FieldError& e) {
                e.InIndex(i);
                throw;
            }
        }
        v = std::move(out);
    }
    static void Remap(std::vector<T>& v, const RefMap& m)
        requires HasRemap<T>
    {
        for (auto& e : v) Codec<T>::Remap(e, m);
    }
};

template <class T, size_t N>
struct Codec<std::array<T, N>> {
    static Json Write(const std::array<T, N>& v) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(Codec<T>::Write(e));
        return a;
    }
    static void Read(const Json& j, std::array<T, N>& v, const ValueContext& ctx) {
        if (!j.is_array() || j.size() != N)
            throw FieldError("expected a list of " + std::to_string(N) + ", got " + JsonKindName(j));
        for (size_t i = 0; i < N; ++i) {
            try {
                Codec<T>::Read(j[i], v[i], ctx);
            } catch (FieldError& e) {
                e.InIndex(i);
                throw;
            }
        }
    }
    static void Remap(std::array<T, N>& v, const RefMap& m)
        requires HasRemap<T>
    {
        for (auto& e : v) Codec<T>::Remap(e, m);
    }
};

}  // namespace platform
