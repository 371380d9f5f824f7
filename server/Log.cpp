/*
 * Builds one logger on first use and sends it through a fan-out sink, so sinks added or removed
 * later take effect without rebuilding the logger.
 */
#include "server/Log.hpp"

#include "engine/core/Log.hpp"

#include <spdlog/sinks/dist_sink.h>

namespace server::log {
namespace {

struct State {
    // This sink locks its own list, which lets another thread log during AddSink or RemoveSink.
    std::shared_ptr<spdlog::sinks::dist_sink_mt> sinks = std::make_shared<spdlog::sinks::dist_sink_mt>();
    std::shared_ptr<spdlog::logger> logger;

    State() {
        // The process's one console, shared with the game's logger when the backend is embedded.
        sinks->add_sink(engine::log::ConsoleSink());
        logger = std::make_shared<spdlog::logger>("backend", sinks);
        logger->set_level(spdlog::level::info);
        // Warnings and errors are flushed at once; lower levels may wait in a buffer.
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
