#include "app/console/ConsoleAnswer.h"

#include <charconv>
#include <cmath>

namespace app {

namespace {

// Floats travel as JSON doubles; a value that is exactly a float is written with the digits
// that float needs (0.1, not 0.10000000149011612), so answers read as the authored values.
void TidyFloats(ConsoleAnswer::Value& j) {
    if (j.is_number_float()) {
        const double d = j.get<double>();
        const float f = static_cast<float>(d);
        if (!std::isfinite(d) || static_cast<double>(f) != d) return;
        char buffer[32];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
        double shortest = 0;
        if (ec == std::errc() && std::from_chars(buffer, end, shortest).ec == std::errc()) j = shortest;
    } else if (j.is_array() || j.is_object()) {
        for (auto& element : j) TidyFloats(element);
    }
}

std::string Dump(const ConsoleAnswer::Value& j) {
    return j.dump(-1, ' ', false, ConsoleAnswer::Value::error_handler_t::replace);
}

}  // namespace

std::string ConsoleAnswer::Ok(const std::optional<Value>& value) {
    Value a = {{"ok", true}};
    if (value) {
        Value v = *value;
        TidyFloats(v);
        a["value"] = std::move(v);
    }
    return Dump(a);
}

std::string ConsoleAnswer::Error(const std::string& message) { return Dump(Value{{"ok", false}, {"error", message}}); }

}  // namespace app
