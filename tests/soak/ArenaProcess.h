#pragma once
// The game's headless runner as a child process, driven one console line at a time: each line
// written to its standard input is answered by one JSON line read back from its standard
// output. Its log goes to a file, so a failing soak can show the last lines. Kept to Linux:
// the resident size comes from /proc.

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace soak {

class ArenaProcess {
public:
    // Starts `binary --headless` with the given extra arguments, standard error to `logFile`.
    // Throws std::runtime_error when the process cannot be started.
    ArenaProcess(const std::filesystem::path& binary, const std::vector<std::string>& arguments,
                 const std::filesystem::path& logFile);
    // Sends quit when the runner still reads, then waits for the process to end.
    ~ArenaProcess();
    ArenaProcess(const ArenaProcess&) = delete;
    ArenaProcess& operator=(const ArenaProcess&) = delete;

    // One console line and its answer. Throws std::runtime_error naming the line when the runner
    // has gone, or when the answer is not JSON.
    nlohmann::json Send(const std::string& line);
    // Like Send, but an answer of {"ok":false} throws too, with its error; gives the value (null
    // for commands that have none).
    nlohmann::json Value(const std::string& line);

    // The process's resident set, in KiB, as /proc/<pid>/statm has it now.
    int64_t residentKiB() const;

    // Sends quit and waits; the runner's exit status (-1 when it was killed by a signal).
    int Quit();

private:
    struct Closer {
        void operator()(FILE* f) const { std::fclose(f); }
    };
    using Stream = std::unique_ptr<FILE, Closer>;

    pid_t _pid = -1;
    Stream _in;   // the runner's standard input
    Stream _out;  // the runner's standard output
    int _status = -1;
    bool _ended = false;
};

}  // namespace soak
