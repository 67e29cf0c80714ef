#pragma once
// What stops a headless run from outside: SIGINT or SIGTERM, or standard input hanging up
// while it is a pipe with nothing left to read (the driving process went away). App makes one
// around the headless runner; the console asks it between the frames of a long run, and the
// runner between commands. The end of a script file is no reason: the file's last command
// runs to its end, as every other does.
//
// Made, it takes over SIGINT and SIGTERM (a second one of them ends the process at once) and
// ignores SIGPIPE, so that answers written to a reader that is gone cannot kill the run before
// the stored settings are flushed; destroyed, it puts the earlier handlers back. One at a time.

#include <signal.h>

#include <chrono>
#include <iosfwd>
#include <string>

namespace app {

class RunInterruption {
public:
    // `input` is the stream the runner reads and `fd` the file it reads from, or -1 for one that
    // never blocks (a script file); a pipe is watched for hanging up.
    RunInterruption(std::istream& input, int fd);
    ~RunInterruption();
    RunInterruption(const RunInterruption&) = delete;
    RunInterruption& operator=(const RunInterruption&) = delete;

    // Why a long run must stop now ("SIGTERM", "the end of standard input"), or empty. Cheap
    // enough for every frame: the pipe is looked at once every kLookInterval.
    std::string Reason();
    // Blocks until the input has something to read (or has ended); false when a signal came
    // first, and the runner stops.
    bool WaitForInput();
    // The number of the signal that came, or 0.
    int signalNumber() const;
    // 128 + the signal's number after a signal, as a shell reports a process a signal ended;
    // else 0.
    int exitCode() const;

    static constexpr std::chrono::milliseconds kLookInterval{50};

private:
    bool InputPending() const;

    std::istream& _input;
    int _fd;
    bool _pipe = false;
    std::chrono::steady_clock::time_point _nextLook{};
    struct sigaction _oldInterrupt{}, _oldTerminate{}, _oldPipe{};
};

}  // namespace app
