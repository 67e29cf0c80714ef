#pragma once
// Arithmetic on gold, prices, counts and hit points that never overflows. Integers saturate at
// the ends of the 32-bit range, as a player would expect of a purse or a counter; a price is
// either paid in full or refused; float results are held inside the finite float range, so a
// sum or a scaling that would reach infinity stops at the largest finite value instead.
//
// Called wherever the game adds to or scales one of these values: kill payouts, the wave size
// and kill count, enemy and hero health.

#include <cstdint>
#include <optional>

namespace game {

struct CheckedMath {
    CheckedMath() = delete;

    // a + b, held at INT32_MIN or INT32_MAX when the true sum lies beyond.
    static int32_t Add(int32_t a, int32_t b);
    // A whole number held inside the 32-bit range.
    static int32_t Saturate(int64_t value);
    // The balance after paying `price`, or nothing when it cannot be paid: a negative price
    // (which would be a gift) or one above the balance. The balance itself is never changed here.
    static std::optional<int32_t> Pay(int32_t balance, int32_t price);
    // A value held inside [-FLT_MAX, FLT_MAX]; NaN stays NaN, for the caller to refuse.
    static float FiniteFloat(double value);
    // value + amount and value * factor, worked in double and held finite as above.
    static float Sum(float value, float amount);
    static float Scale(float value, double factor);
};

}  // namespace game
