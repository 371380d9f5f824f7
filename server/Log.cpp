#include "server/Log.hpp"

#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace server::log {
namespace {

struct State {
    std::shared_ptr<spdlog::sinks::dist_sink_mt> sinks = std::make_shared<spdlog::sinks::dist_sink_mt>();
    std::shared_ptr<spdlog::logger> logger;

    State() {
        auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        sinks->add_sink(console);
        logger = std::make_shared<spdlog::logger>("backend", sinks);
        logger->set_level(spdlog::level::info);
        logger->flush_on(spdlog::level::warn);
    }
};

State& GetState() {
    static State state;
    return state;
}

}  // namespace

spdlog::logger& Logger() { return *GetState().logger; }

void AddSink(const std::shared_ptr<spdlog::sinks::sink>& sink) { GetState().sinks->add_sink(sink); }

void RemoveSink(const std::shared_ptr<spdlog::sinks::sink>& sink) { GetState().sinks->remove_sink(sink); }

void SetLevel(spdlog::level::level_enum level) { GetState().logger->set_level(level); }

}  // namespace server::log
