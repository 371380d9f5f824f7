#pragma once
// The backend's own logger. Every line carries the prefix "Backend" or the name of the server
// function that writes it. Sinks can be attached and detached while other threads log (tests
// attach one to read what the backend wrote). Never log a session ticket or a custom id.

#include <spdlog/sinks/sink.h>
#include <spdlog/spdlog.h>

#include <memory>

namespace server::log {

// The logger ("backend"); by default it writes to stderr at level info.
spdlog::logger& Logger();

void AddSink(const std::shared_ptr<spdlog::sinks::sink>& sink);
void RemoveSink(const std::shared_ptr<spdlog::sinks::sink>& sink);
void SetLevel(spdlog::level::level_enum level);

template <typename... Args>
void Debug(fmt::format_string<Args...> format, Args&&... args) {
    Logger().debug(format, std::forward<Args>(args)...);
}
template <typename... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    Logger().info(format, std::forward<Args>(args)...);
}
template <typename... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Logger().warn(format, std::forward<Args>(args)...);
}
template <typename... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    Logger().error(format, std::forward<Args>(args)...);
}

}  // namespace server::log
