#pragma once
// Information, error and debug lines, through spdlog, with fmt-style formats:
//   platform::log::Error("cannot open {}: {}", path.string(), reason);
// Every line goes to stderr (stdout belongs to the headless console's JSON), and to each live
// LogCapture. Debug lines are off until SetLevel(Level::Debug).

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <fmt/core.h>

namespace platform {

namespace log {

enum class Level { Debug, Info, Error };

// Lines below this level are dropped before they are formatted. Info by default.
void SetLevel(Level level);
Level GetLevel();
bool Enabled(Level level);

// The formatting happens in Log.cpp, and only when the level is enabled.
void Write(Level level, fmt::string_view format, fmt::format_args args);

template <class... Args>
void Debug(fmt::format_string<Args...> format, Args&&... args) {
    if (Enabled(Level::Debug)) Write(Level::Debug, format, fmt::make_format_args(args...));
}
template <class... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    if (Enabled(Level::Info)) Write(Level::Info, format, fmt::make_format_args(args...));
}
template <class... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    if (Enabled(Level::Error)) Write(Level::Error, format, fmt::make_format_args(args...));
}

}  // namespace log

// Collects the lines logged while it lives, as "[level] message" without a timestamp.
// Tests hold one for a scope; the console holds one for the run and prints what its `log`
// command drains. Lines beyond `capacity` push out the oldest, so an undrained capture
// cannot grow without bound.
class LogCapture {
public:
    static constexpr size_t kDefaultCapacity = 1000;  // lines

    explicit LogCapture(size_t capacity = kDefaultCapacity);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines logged since the last drain (or since the capture began), oldest first.
    std::vector<std::string> Drain();

private:
    class Sink;
    std::shared_ptr<Sink> _sink;
};

}  // namespace platform
