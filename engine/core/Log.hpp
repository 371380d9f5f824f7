#pragma once
// Logging for the whole program. Messages carry the class or operation prefix of the code that
// writes them ("Energy: not enough energy."). The sink list is owned by the composition root;
// tests attach a LogCapture to read what was written.

#include <fmt/format.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace spdlog::sinks {
class sink;
}

namespace engine::log {

enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3 };

void Write(Level level, std::string_view message);

namespace detail {
// The lowest level anyone reads: the logger's level, or Debug while a LogCapture lives.
extern std::atomic<int> g_lowestRead;
}  // namespace detail

// True when a line at `level` would be written anywhere. A line below it is not even formatted.
inline bool Enabled(Level level) {
    return static_cast<int>(level) >= detail::g_lowestRead.load(std::memory_order_relaxed);
}

template <typename... Args>
void Debug(fmt::format_string<Args...> format, Args&&... args) {
    if (Enabled(Level::Debug)) Write(Level::Debug, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    if (Enabled(Level::Info)) Write(Level::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
    if (Enabled(Level::Warning)) Write(Level::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Error, fmt::format(format, std::forward<Args>(args)...));
}

// Sets up the console logger (and, when given, a log file). Safe to call again.
void Configure(Level minimum, const std::string& file = {});

// Standard error, as every logger of the process writes to it (the embedded backend's too), so
// that their lines keep their order.
std::shared_ptr<spdlog::sinks::sink> ConsoleSink();

// Held, the console's lines to a pipe or a file wait for FlushConsole, which the frame loop
// calls at the end of each frame, and go out in one write; a warning or an error goes out at
// once, and so does what is held when the program ends. A terminal gets each line at once.
void HoldConsoleLines(bool held);
void FlushConsole();

// Records every line written while it lives (on any thread). Used by tests.
class LogCapture {
public:
    struct Line {
        Level level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const;
    // Number of lines at the given level (exactly) whose text contains `needle`.
    int Count(Level level, std::string_view needle = {}) const;
    // Number of lines of any level containing `needle`.
    int Count(std::string_view needle) const;
    void Clear();

private:
    friend void Write(Level, std::string_view);
    void Add(Level level, std::string_view text);

    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

}  // namespace engine::log
