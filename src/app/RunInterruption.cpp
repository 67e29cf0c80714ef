#include "app/RunInterruption.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <istream>

namespace app {

namespace {

volatile std::sig_atomic_t g_signal = 0;

void OnSignal(int number) { g_signal = number; }

const char* SignalName(int number) {
    switch (number) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        default: return "a signal";
    }
}

}  // namespace

RunInterruption::RunInterruption(std::istream& input, int fd) : _input(input), _fd(fd) {
    g_signal = 0;
    struct stat s{};
    _pipe = fd >= 0 && fstat(fd, &s) == 0 && S_ISFIFO(s.st_mode);

    struct sigaction stop{};
    stop.sa_handler = OnSignal;
    sigemptyset(&stop.sa_mask);
    // No SA_RESTART: a wait for input returns at the signal. SA_RESETHAND: a second signal
    // ends a run whose stopping hangs.
    stop.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &stop, &_oldInterrupt);
    sigaction(SIGTERM, &stop, &_oldTerminate);
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &_oldPipe);
}

RunInterruption::~RunInterruption() {
    sigaction(SIGINT, &_oldInterrupt, nullptr);
    sigaction(SIGTERM, &_oldTerminate, nullptr);
    sigaction(SIGPIPE, &_oldPipe, nullptr);
}

int RunInterruption::signalNumber() const { return g_signal; }

int RunInterruption::exitCode() const { return g_signal ? 128 + g_signal : 0; }

bool RunInterruption::InputPending() const {
    // Lines read ahead into the stream's buffer, or bytes still in the pipe.
    if (_input.rdbuf() && _input.rdbuf()->in_avail() > 0) return true;
    int bytes = 0;
    return ioctl(_fd, FIONREAD, &bytes) == 0 && bytes > 0;
}

std::string RunInterruption::Reason() {
    if (const int number = g_signal) return SignalName(number);
    if (!_pipe) return {};
    const auto now = std::chrono::steady_clock::now();
    if (now < _nextLook) return {};
    _nextLook = now + kLookInterval;
    pollfd p{_fd, POLLIN, 0};
    // Commands still queued behind a closed pipe are the rest of the input, as a file's are.
    if (poll(&p, 1, 0) == 1 && (p.revents & POLLHUP) && !InputPending()) return "the end of standard input";
    return {};
}

bool RunInterruption::WaitForInput() {
    if (g_signal) return false;
    if (_fd < 0 || InputPending()) return true;
    pollfd p{_fd, POLLIN, 0};
    while (poll(&p, 1, -1) < 0) {
        if (errno != EINTR) return true;  // the read that follows meets the error
        if (g_signal) return false;
    }
    return !g_signal;
}

}  // namespace app
