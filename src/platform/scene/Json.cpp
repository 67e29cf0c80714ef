/*
 * Maps a value's JSON type to the article-and-noun phrase that error messages put after "got".
 */
#include "platform/scene/Json.h"

#include <nlohmann/json.hpp>

namespace platform {

const char* JsonKindName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        // Signed and unsigned storage read the same to an author: 5 and -5 are both "an integer",
        // 5.0 "a number".
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "an unsupported value";
    }
}

}  // namespace platform
