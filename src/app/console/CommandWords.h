#pragma once
// The words of one console line, taken off from either end. Words are separated by blanks;
// what is left after the last word a command reads is its trailing name or value, so names
// with spaces work ("find Main Camera"). Views into the line: the line outlives the words.

#include <string>
#include <string_view>

namespace app {

class CommandWords {
public:
    explicit CommandWords(std::string_view text) : _rest(Trim(text)) {}

    // The first word, or empty when none is left.
    std::string_view Pop();
    // The last word, or empty when none is left.
    std::string_view PopLast();
    // What is left, without blanks at either end.
    std::string_view rest() const { return _rest; }
    bool empty() const { return _rest.empty(); }
    // Throws CommandError "usage: USAGE (unexpected '...')" when words are left.
    void ExpectEnd(std::string_view usage) const;

    static bool IsBlank(char c);
    static std::string_view Trim(std::string_view s);
    // 'word': how errors quote what they were given.
    static std::string Quote(std::string_view s);

private:
    std::string_view _rest;
};

}  // namespace app
