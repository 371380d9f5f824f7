#include "engine/core/Log.hpp"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <memory>

namespace engine::log {

std::atomic<int> detail::g_lowestRead{static_cast<int>(Level::Info)};

namespace {

constexpr const char* kPattern = "[%H:%M:%S.%e] [%^%l%$] %v";

// The console (standard error). On a terminal each line goes out as it is written, in colour.
// To a pipe or a file, while lines are held, they go out together when the console is flushed
// (the frame loop does so at the end of each frame): one write instead of one per line. A
// warning or an error goes out at once, after the lines before it; so does anything held when
// the program ends or terminates.
class Console final : public spdlog::sinks::sink {
public:
    Console() {
        if (::isatty(STDERR_FILENO) == 1) {
            colored_ = std::make_unique<spdlog::sinks::stderr_color_sink_mt>();
            colored_->set_pattern(kPattern);
        }
    }
    ~Console() override { WriteOut(); }

    void log(const spdlog::details::log_msg& msg) override {
        if (colored_) {
            colored_->log(msg);
            return;
        }
        std::lock_guard lock(mutex_);
        formatter_->format(msg, buffer_);
        const bool held = held_.load(std::memory_order_relaxed);
        if (!held || msg.level >= spdlog::level::warn || buffer_.size() >= kMostHeld) WriteOut();
    }

    void flush() override {
        if (colored_) {
            colored_->flush();
            return;
        }
        std::lock_guard lock(mutex_);
        WriteOut();
    }

    void set_pattern(const std::string& pattern) override {
        set_formatter(std::make_unique<spdlog::pattern_formatter>(pattern));
    }

    void set_formatter(std::unique_ptr<spdlog::formatter> formatter) override {
        if (colored_) {
            colored_->set_formatter(std::move(formatter));
            return;
        }
        std::lock_guard lock(mutex_);
        formatter_ = std::move(formatter);
    }

    void Hold(bool held) {
        std::lock_guard lock(mutex_);
        held_.store(held, std::memory_order_relaxed);
        if (!held) WriteOut();
    }

    // What is held, if lines are held at all (nothing to do otherwise, not even a lock).
    void FlushHeld() {
        if (!held_.load(std::memory_order_relaxed)) return;
        std::lock_guard lock(mutex_);
        WriteOut();
    }

    // For std::terminate: never waits, since the thread terminating may be the one writing.
    void TryFlush() {
        std::unique_lock lock(mutex_, std::try_to_lock);
        if (lock.owns_lock()) WriteOut();
    }

private:
    static constexpr std::size_t kMostHeld = 32 * 1024;

    // Called with mutex_ held (or at destruction).
    void WriteOut() {
        const char* at = buffer_.data();
        std::size_t left = buffer_.size();
        while (left > 0) {
            const ssize_t written = ::write(STDERR_FILENO, at, left);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) break;  // nowhere to write: the lines are dropped, as a console's are
            at += written;
            left -= static_cast<std::size_t>(written);
        }
        buffer_.clear();
    }

    std::unique_ptr<spdlog::sinks::stderr_color_sink_mt> colored_;  // on a terminal
    std::mutex mutex_;
    std::unique_ptr<spdlog::formatter> formatter_ = std::make_unique<spdlog::pattern_formatter>(kPattern);
    spdlog::memory_buf_t buffer_;
    std::atomic<bool> held_{false};  // read unlocked by FlushHeld, once a frame
};

std::shared_ptr<Console>& TheConsole() {
    static auto console = std::make_shared<Console>();
    return console;
}

std::mutex g_captureMutex;
std::vector<LogCapture*> g_captures;
Level g_loggerLevel = Level::Info;  // guarded by g_captureMutex

// Called with g_captureMutex held.
void UpdateLowestRead() {
    const Level lowest = g_captures.empty() ? g_loggerLevel : Level::Debug;
    detail::g_lowestRead.store(static_cast<int>(lowest), std::memory_order_relaxed);
}

std::shared_ptr<spdlog::logger>& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = std::make_shared<spdlog::logger>("merge", ConsoleSink());
        l->set_pattern(kPattern);
        l->set_level(spdlog::level::info);
        return l;
    }();
    return logger;
}

spdlog::level::level_enum ToSpd(Level level) {
    switch (level) {
        case Level::Debug: return spdlog::level::debug;
        case Level::Info: return spdlog::level::info;
        case Level::Warning: return spdlog::level::warn;
        case Level::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Write(Level level, std::string_view message) {
    {
        std::lock_guard lock(g_captureMutex);
        for (auto* capture : g_captures) capture->Add(level, message);
    }
    Logger()->log(ToSpd(level), "{}", message);
}

std::shared_ptr<spdlog::sinks::sink> ConsoleSink() { return TheConsole(); }

void HoldConsoleLines(bool held) {
    if (held) {
        static const bool installed = [] {
            static const std::terminate_handler previous = std::set_terminate([] {
                TheConsole()->TryFlush();
                if (previous) previous();
                std::abort();
            });
            return true;
        }();
        (void)installed;
    }
    TheConsole()->Hold(held);
}

void FlushConsole() {
    TheConsole()->FlushHeld();
}

void Configure(Level minimum, const std::string& file) {
    std::vector<spdlog::sink_ptr> sinks;
    sinks.push_back(ConsoleSink());
    if (!file.empty()) {
        try {
            sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(file, true));
        } catch (const spdlog::spdlog_ex& e) {
            // Keep logging to the console only.
            sinks.resize(1);
            auto l = std::make_shared<spdlog::logger>("merge", sinks.begin(), sinks.end());
            Logger() = l;
            Logger()->error("Log: cannot open log file '{}': {}", file, e.what());
        }
    }
    auto l = std::make_shared<spdlog::logger>("merge", sinks.begin(), sinks.end());
    l->set_pattern(kPattern);
    l->set_level(ToSpd(minimum));
    l->flush_on(spdlog::level::warn);
    Logger() = l;
    std::lock_guard lock(g_captureMutex);
    g_loggerLevel = minimum;
    UpdateLowestRead();
}

LogCapture::LogCapture() {
    std::lock_guard lock(g_captureMutex);
    g_captures.push_back(this);
    UpdateLowestRead();
}

LogCapture::~LogCapture() {
    std::lock_guard lock(g_captureMutex);
    g_captures.erase(std::remove(g_captures.begin(), g_captures.end(), this), g_captures.end());
    UpdateLowestRead();
}

void LogCapture::Add(Level level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

int LogCapture::Count(Level level, std::string_view needle) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
        return l.level == level && l.text.find(needle) != std::string::npos;
    }));
}

int LogCapture::Count(std::string_view needle) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
        return l.text.find(needle) != std::string::npos;
    }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine::log
