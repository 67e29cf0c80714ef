/*
 * Cuts words off either end of a view without copying the line. The remainder is trimmed at
 * construction and after each pop, so both pops start right at a word, and an empty word means
 * that none is left.
 */
#include "app/console/CommandWords.h"

#include "app/console/CommandError.h"

namespace app {

bool CommandWords::IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view CommandWords::Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string CommandWords::Quote(std::string_view s) {
    std::string quoted;
    quoted.reserve(s.size() + 2);
    return quoted.append(1, '\'').append(s).append(1, '\'');
}

std::string_view CommandWords::Pop() {
    size_t end = 0;
    while (end < _rest.size() && !IsBlank(_rest[end])) ++end;
    // From "find Main Camera" this takes "find" and leaves "Main Camera"; PopLast would then take
    // "Camera" and leave "Main".
    const std::string_view word = _rest.substr(0, end);
    _rest = Trim(_rest.substr(end));
    return word;
}

std::string_view CommandWords::PopLast() {
    size_t begin = _rest.size();
    while (begin > 0 && !IsBlank(_rest[begin - 1])) --begin;
    const std::string_view word = _rest.substr(begin);
    _rest = Trim(_rest.substr(0, begin));
    return word;
}

void CommandWords::ExpectEnd(std::string_view usage) const {
    if (!_rest.empty()) throw CommandError("usage: " + std::string(usage) + " (unexpected " + Quote(_rest) + ")");
}

}  // namespace app
