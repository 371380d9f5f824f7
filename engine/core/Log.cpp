#include "engine/core/Log.hpp"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

namespace engine::log {

std::atomic<int> detail::g_lowestRead{static_cast<int>(Level::Info)};

namespace {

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
        auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        auto l = std::make_shared<spdlog::logger>("merge", sink);
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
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

void Configure(Level minimum, const std::string& file) {
    std::vector<spdlog::sink_ptr> sinks;
    sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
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
    l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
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
