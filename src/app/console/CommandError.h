#pragma once
// A console command that cannot run. Commands throw it; Console::Execute turns its message,
// as it stands, into the whole error answer.

#include <stdexcept>

namespace app {

class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace app
