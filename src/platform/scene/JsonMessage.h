#pragma once
// The one-line messages the file readers give for what the JSON parser or a field refused.

#include <string>

namespace platform {

// One line: the parser's messages can quote input that holds line breaks.
std::string OneLine(std::string s);
// The parser's message for a file's error line: its "[json.exception.parse_error.101] " tag
// dropped (line and column kept), on one line.
std::string JsonParseMessage(std::string what);

}  // namespace platform
