/*
 * Logs what a listener threw and swallows any exception from the logging itself, which would
 * otherwise end the program in a noexcept function.
 */
#include "engine/core/Event.hpp"

#include "engine/core/Log.hpp"

namespace engine::detail {

void LogListenerFailure(std::string_view what) noexcept {
    try {
        if (what.empty()) {
            log::Error("Event: a listener threw a value that is not an exception; the others still run");
        } else {
            log::Error("Event: a listener threw: {}; the others still run", what);
        }
    } catch (...) {
    }
}

}  // namespace engine::detail
