/*
 * Trims and flattens exception text for one-line error reports.
 */
#include "platform/scene/JsonMessage.h"

namespace platform {

std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

std::string JsonParseMessage(std::string what) {
    // The tag is cut only at the very start, never from quoted input.
    if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
        what = what.substr(close + 2);
    return OneLine(std::move(what));
}

}  // namespace platform
