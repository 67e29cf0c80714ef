#include "platform/scene/Describer.h"

namespace platform {

Json ParseArgument(std::string_view text) {
    if (text.empty()) return nullptr;
    Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return std::string(text);
    return j;
}

}  // namespace platform
