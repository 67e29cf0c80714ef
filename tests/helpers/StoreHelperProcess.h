#pragma once
// Runs the store's helper program (tests/helpers/StoreCrashHelper.cpp) as a child process and
// gives its exit status and what it printed.

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace storetest {

struct HelperRun {
    int status = 0;   // as waitpid gives it
    std::string out;  // its standard output
    bool killedItself() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
    bool exitedCleanly() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// The user an unprivileged child runs as when the test runs as root, for whom file
// permissions hold (root writes a read-only folder regardless).
constexpr uid_t kUnprivilegedId = 65534;

inline bool RunsAsRoot() { return ::geteuid() == 0; }

// `unprivileged`: the child runs as kUnprivilegedId when the test runs as root. A child still
// running after `timeoutMs` is ended with SIGTERM, which no test expects.
inline HelperRun RunStoreHelper(const std::vector<std::string>& args, bool unprivileged = false,
                                int timeoutMs = 60000) {
    HelperRun run;
    int out[2];
    if (::pipe(out) != 0) return run;
    pid_t pid = ::fork();
    if (pid < 0) return run;
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        if (unprivileged && RunsAsRoot() &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0))
            ::_exit(126);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(ARENA_TEST_HELPERS_BINARY));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(ARENA_TEST_HELPERS_BINARY, argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    pollfd p{out[0], POLLIN, 0};
    for (;;) {
        if (::poll(&p, 1, timeoutMs) <= 0) {
            ::kill(pid, SIGTERM);
            break;
        }
        char buffer[4096];
        ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        run.out.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    ::waitpid(pid, &run.status, 0);
    return run;
}

}  // namespace storetest
