/*
 * Pins the results of saturating integer and float arithmetic and of a payment that either leaves
 * a balance or is refused. The tests walk small local tables of inputs and expected results, so a
 * new edge case is one more row. Integer and float limits are named once at the top and shared by
 * the tables.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "core/CheckedMath.h"

using game::CheckedMath;

namespace {
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr float kFloatMax = std::numeric_limits<float>::max();
constexpr float kInf = std::numeric_limits<float>::infinity();
}  // namespace

TEST(CheckedMath, WholeNumberSumsHoldAtTheEndsOfTheInt32RangeInsteadOfWrapping) {
    struct Case { int32_t a, b, expected; };
    // Opposite signs cannot overflow, so kMax + kMin is an exact -1. kMax - 5 + 10 would pass the
    // top by 5 and is held there, while kMax - 1 + 1 lands on it exactly.
    for (Case c : {Case{kMax, kMax, kMax}, Case{kMax, 1, kMax}, Case{kMax - 5, 10, kMax}, Case{kMin, -1, kMin},
                   Case{kMin, kMin, kMin}, Case{kMax, kMin, -1}, Case{40, -30, 10}, Case{kMax - 1, 1, kMax}})
        EXPECT_EQ(CheckedMath::Add(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

TEST(CheckedMath, APriceIsPaidInFullOrRefused) {
    // An empty left means refused, which differs from 0, a purse paid down to nothing.
    struct Case { int32_t balance, price; std::optional<int32_t> left; };
    for (Case c : {Case{100, 100, 0}, Case{100, 1, 99}, Case{kMax, kMax, 0}, Case{100, 0, 100},
                   Case{100, 101, std::nullopt},        // more than the purse holds
                   Case{100, -1, std::nullopt},         // a negative price would be a gift
                   Case{kMax, kMin, std::nullopt},      // and at the edge it would overflow
                   Case{-5, 0, std::nullopt},           // a purse in debt pays nothing
                   Case{kMin, kMin, std::nullopt}})
        EXPECT_EQ(CheckedMath::Pay(c.balance, c.price), c.left) << c.balance << " pays " << c.price;
}

TEST(CheckedMath, FloatSumsAndScalingsStayFinite) {
    struct Case { float got, expected; };
    // 3e38 * 1.5 is 4.5e38, above the float maximum of about 3.4e38, so it is held there. The
    // factor -1e300 does not even fit a float.
    for (Case c : {Case{CheckedMath::Sum(kFloatMax, kFloatMax), kFloatMax},
                   Case{CheckedMath::Sum(-kFloatMax, -kFloatMax), -kFloatMax},
                   Case{CheckedMath::Sum(100, -kInf), -kFloatMax}, Case{CheckedMath::Sum(100, -30), 70},
                   Case{CheckedMath::Scale(3e38f, 1.5), kFloatMax}, Case{CheckedMath::Scale(200, -1e300), -kFloatMax},
                   Case{CheckedMath::Scale(200, 2.5), 500}})
        EXPECT_EQ(c.got, c.expected);
    // NaN compares unequal to itself, so it cannot be a row of the table above.
    EXPECT_TRUE(std::isnan(CheckedMath::Sum(1, std::numeric_limits<float>::quiet_NaN()))) << "NaN is the caller's";
}
