/*
 * Text that is not valid JSON becomes a string: 12 gives a number, abc a string, empty text null.
 */
#include "platform/scene/Describer.h"

#include "platform/scene/FieldError.h"
#include "platform/scene/JsonDepth.h"

namespace platform {

Json ParseArgument(std::string_view text) {
    if (text.empty()) return nullptr;
    // Depth is measured on the raw text, before parsing.
    if (FindTooDeep(text) != std::string_view::npos)
        throw FieldError("value nested deeper than " + std::to_string(kMaxJsonDepth) + " lists or objects");
    Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return std::string(text);
    return j;
}

}  // namespace platform
