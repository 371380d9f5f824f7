// The consent region answer and the local-notification settings: any bytes are read or refused.
#include "telemetry/gdpr/GdprController.hpp"
#include "telemetry/notifications/LocalNotificationsManager.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto response = GDPR::ParseGdprResponse(text);
    if (response && (response->offline || response->minAge < 0)) __builtin_trap();
    std::string error;
    const auto settings = Torvane::LocalNotifications::ParseLocalNotificationsSettings(text, &error);
    if (!settings && error.empty()) __builtin_trap();
    return 0;
}
