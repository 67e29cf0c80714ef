/*
 * Sends formatted lines through one spdlog logger to stderr and to the live captures. Write
 * formats the text and hands it to the logger, whose fan-out sink passes it on. A LogCapture adds
 * its own sink to that fan-out when constructed and removes it when destroyed; in between, lines
 * queue there until Drain takes them.
 */
#include "platform/io/Log.h"

#include <atomic>
#include <deque>
#include <mutex>

#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace platform {

namespace {

spdlog::level::level_enum ToSpdlog(log::Level level) {
    switch (level) {
        case log::Level::Debug: return spdlog::level::debug;
        case log::Level::Info: return spdlog::level::info;
        case log::Level::Error: return spdlog::level::err;
    }
    // Reached by a value cast from outside the enum.
    return spdlog::level::info;
}

// The process's logger: one fan-out sink holding stderr and the live captures, so that a
// capture can come and go while other threads log. It is also spdlog's default logger, so
// a stray spdlog::info lands on stderr too rather than on the console's stdout.
struct Logging {
    std::shared_ptr<spdlog::sinks::dist_sink_mt> fanOut;
    std::shared_ptr<spdlog::logger> logger;
    std::atomic<int> level{static_cast<int>(log::Level::Info)};

    Logging() {
        auto err = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        err->set_formatter(std::make_unique<spdlog::pattern_formatter>("[%H:%M:%S.%e] [%l] %v"));
        fanOut = std::make_shared<spdlog::sinks::dist_sink_mt>();
        fanOut->add_sink(std::move(err));
        logger = std::make_shared<spdlog::logger>("platform", fanOut);
        logger->set_level(spdlog::level::trace);  // our own level gate sits in front
        // Errors are flushed at once; lower levels wait for the stream's own buffering.
        logger->flush_on(spdlog::level::err);
        spdlog::set_default_logger(logger);
    }
};

Logging& Instance() {
    // Built on first use, under the language's thread-safe static initialisation.
    static Logging logging;
    return logging;
}

}  // namespace

namespace log {

void SetLevel(Level level) { Instance().level.store(static_cast<int>(level)); }

Level GetLevel() { return static_cast<Level>(Instance().level.load()); }

// Relies on the enum's order, Debug 0, Info 1, Error 2: at level Info, Debug fails 0 >= 1.
bool Enabled(Level level) { return static_cast<int>(level) >= Instance().level.load(); }

// Does not test the level; the callers do. The finished line goes on as plain text, so braces in
// it are not formatted again.
void Write(Level level, fmt::string_view format, fmt::format_args args) {
    Logging& logging = Instance();
    std::string line = fmt::vformat(format, args);
    logging.logger->log(ToSpdlog(level), spdlog::string_view_t(line.data(), line.size()));
}

}  // namespace log

class LogCapture::Sink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    // A capacity of 0 becomes 1; otherwise the first line would pop from an empty queue.
    explicit Sink(size_t capacity) : _capacity(capacity == 0 ? 1 : capacity) {
        // The empty end-of-line string keeps newlines out of the captured lines.
        set_formatter_(std::make_unique<spdlog::pattern_formatter>(
            "[%l] %v", spdlog::pattern_time_type::local, std::string()));
    }

    std::vector<std::string> Drain() {
        // The base sink holds this same mutex while it calls sink_it_, so draining cannot race
        // with logging.
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> out(std::make_move_iterator(_lines.begin()),
                                     std::make_move_iterator(_lines.end()));
        _lines.clear();
        return out;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t formatted;
        formatter_->format(msg, formatted);
        // With capacity 3 holding A, B, C, a new D leaves B, C, D.
        if (_lines.size() == _capacity) _lines.pop_front();
        _lines.emplace_back(formatted.data(), formatted.size());
    }
    void flush_() override {}

private:
    size_t _capacity;  // lines
    std::deque<std::string> _lines;
};

LogCapture::LogCapture(size_t capacity) : _sink(std::make_shared<Sink>(capacity)) {
    Instance().fanOut->add_sink(_sink);
}

LogCapture::~LogCapture() { Instance().fanOut->remove_sink(_sink); }

std::vector<std::string> LogCapture::Drain() { return _sink->Drain(); }

}  // namespace platform
