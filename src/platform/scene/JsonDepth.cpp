/*
 * Scans raw text once, counting the brackets open outside strings, and stops at the first one past
 * the limit.
 */
#include "platform/scene/JsonDepth.h"

#include <string_view>

namespace platform {

size_t FindTooDeep(std::string_view text, size_t maxDepth) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;  // the escaped character cannot end the string
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 2, "[[[" returns offset 2.
            if (++depth > maxDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closer at depth 0 is ignored, since the unsigned count would wrap.
            --depth;
        }
    }
    return std::string_view::npos;
}

}  // namespace platform
