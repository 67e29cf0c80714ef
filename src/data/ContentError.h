#pragma once
// A content file that cannot be used. The message is one line: the file's path, the path of
// the field inside it and what was wrong, e.g.
//   assets/scenes/1.json: objects[2] "Hero" components[1] (Hero).speed: expected a number, got a string

#include <stdexcept>
#include <string>

namespace data {

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace data
