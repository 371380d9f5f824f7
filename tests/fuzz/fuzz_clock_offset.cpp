// The backend's reading of a clock-offset file: any bytes give an offset within a hundred years or
// none, white space around the text changes nothing, and an offset written back in seconds reads
// the same.
#include "server/OffsetClock.hpp"

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto offset = server::ParseClockOffset(text);
    if (server::ParseClockOffset(" \n" + std::string(text) + "\t\r\n") != offset) __builtin_trap();
    if (!offset) return 0;
    if (std::llabs(offset->count()) > 100LL * 366 * 24 * 3600 * 1000) __builtin_trap();
    const std::string written = fmt::format("{}.{:03}", offset->count() / 1000, std::llabs(offset->count() % 1000));
    const std::string sign = offset->count() < 0 && offset->count() / 1000 == 0 ? "-" : "";
    if (server::ParseClockOffset(sign + written) != offset) __builtin_trap();
    return 0;
}
