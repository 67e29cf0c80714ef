#pragma once
// Values travel as JSON: content files, the console and reflected fields all speak it. This
// declares the type only, so a header can name it without the library's weight; code that
// reads, builds or inspects a value includes <nlohmann/json.hpp> as well.

#include <nlohmann/json_fwd.hpp>

namespace platform {

using Json = nlohmann::json;

// The kind of a value as messages name it ("an integer", "a list"), for "expected X, got Y".
const char* JsonKindName(const Json& j);

}  // namespace platform
