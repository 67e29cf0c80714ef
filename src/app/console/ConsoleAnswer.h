#pragma once
// The one line of JSON that answers a command: {"ok":true}, {"ok":true,"value":V} or
// {"ok":false,"error":"..."}, with no newline. Bytes that are not UTF-8 are replaced, never
// thrown, so an answer can always be written.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace app {

class ConsoleAnswer {
public:
    using Value = nlohmann::ordered_json;  // answers keep their fields in the order written

    static std::string Ok(const std::optional<Value>& value);
    static std::string Error(const std::string& message);
};

}  // namespace app
