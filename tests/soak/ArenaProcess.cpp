/*
 * Runs the game as a child process joined by two pipes, one for command lines and one for answers.
 * The constructor forks and wraps the parent's ends as streams; Send then does one write and one
 * blocking read per command, and Value adds the check of the answer's ok field. Quit closes both
 * streams and reaps the child, after which Send throws and Quit returns the stored status.
 */
#include "soak/ArenaProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <stdexcept>

namespace soak {

ArenaProcess::ArenaProcess(const std::filesystem::path& binary, const std::vector<std::string>& arguments,
                           const std::filesystem::path& logFile) {
    // A runner that died mid-soak must fail the test with its line, not end it by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    int toChild[2];
    int fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) throw std::runtime_error("cannot make the runner's pipes");
    std::vector<std::string> words{binary.string(), "--headless"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of words, so words must not change from here until
    // execv.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    _pid = ::fork();
    if (_pid < 0) throw std::runtime_error("cannot start " + binary.string());
    // If execv fails, the child leaves by _exit with 127, without flushing stdio buffers copied
    // from the parent. The parent notices at its first Send, which gets no answer.
    if (_pid == 0) {
        const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(toChild[0], STDIN_FILENO);
        ::dup2(fromChild[1], STDOUT_FILENO);
        if (log >= 0) ::dup2(log, STDERR_FILENO);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    // The parent has just closed its copy of the child's output end; while it stayed open, reading
    // would never meet end of file after the runner died.
    _in.reset(::fdopen(toChild[1], "w"));
    _out.reset(::fdopen(fromChild[0], "r"));
    if (!_in || !_out) throw std::runtime_error("cannot open the runner's pipes");
}

ArenaProcess::~ArenaProcess() {
    if (!_ended) Quit();
}

nlohmann::json ArenaProcess::Send(const std::string& line) {
    if (_ended) throw std::runtime_error("'" + line + "': the runner has ended");
    std::fputs(line.c_str(), _in.get());
    std::fputc('\n', _in.get());
    // A stream on a pipe is buffered: without the flush the line could stay here while the read
    // below waits forever.
    std::fflush(_in.get());
    std::string answer;
    for (int c; (c = std::fgetc(_out.get())) != EOF && c != '\n';) answer.push_back(static_cast<char>(c));
    if (answer.empty()) throw std::runtime_error("'" + line + "': no answer, the runner has gone");
    try {
        return nlohmann::json::parse(answer);
    } catch (const nlohmann::json::exception&) {
        throw std::runtime_error("'" + line + "': answer is not JSON: " + answer);
    }
}

nlohmann::json ArenaProcess::Value(const std::string& line) {
    nlohmann::json answer = Send(line);
    // An answer without an ok field counts as failed.
    if (!answer.value("ok", false)) throw std::runtime_error("'" + line + "': " + answer.dump());
    return answer.contains("value") ? answer["value"] : nlohmann::json();
}

int64_t ArenaProcess::residentKiB() const {
    std::ifstream statm("/proc/" + std::to_string(_pid) + "/statm");
    int64_t sizePages = 0;
    int64_t residentPages = 0;
    statm >> sizePages >> residentPages;
    // statm counts in pages: with 4096-byte pages, 15000 resident pages give 60000 KiB.
    return residentPages * (::sysconf(_SC_PAGESIZE) / 1024);
}

int ArenaProcess::Quit() {
    if (_ended) return _status;
    std::fputs("quit\n", _in.get());
    // Closing flushes the quit line and ends the runner's input, so it has to come before the
    // wait.
    _in.reset();
    _out.reset();
    int status = 0;
    ::waitpid(_pid, &status, 0);
    _ended = true;
    _status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return _status;
}

}  // namespace soak
