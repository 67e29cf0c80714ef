/*
 * Works each sum or product in a wider type, 64-bit integer or double, and narrows it only after
 * clamping.
 */
#include "core/CheckedMath.h"

#include <cmath>
#include <limits>

namespace game {

int32_t CheckedMath::Add(int32_t a, int32_t b) { return Saturate(static_cast<int64_t>(a) + static_cast<int64_t>(b)); }

int32_t CheckedMath::Saturate(int64_t value) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    // Adding 1 to 2147483647 arrives here as 2147483648 and leaves as 2147483647.
    return static_cast<int32_t>(value < lo ? lo : value > hi ? hi : value);
}

std::optional<int32_t> CheckedMath::Pay(int32_t balance, int32_t price) {
    // Both checks keep balance - price inside [0, balance], so the subtraction cannot overflow.
    if (price < 0 || price > balance) return std::nullopt;
    return balance - price;
}

float CheckedMath::FiniteFloat(double value) {
    constexpr double most = std::numeric_limits<float>::max();
    // NaN compares false with both limits, so the clamp below could not catch it.
    if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
    // Clamped before the cast, because converting a double beyond the float range is undefined; an
    // infinity also ends at the limit.
    return static_cast<float>(value < -most ? -most : value > most ? most : value);
}

float CheckedMath::Sum(float value, float amount) {
    return FiniteFloat(static_cast<double>(value) + static_cast<double>(amount));
}

float CheckedMath::Scale(float value, double factor) { return FiniteFloat(static_cast<double>(value) * factor); }

}  // namespace game
