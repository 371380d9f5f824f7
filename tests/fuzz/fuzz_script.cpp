// The headless driver's script parser: any bytes parse into commands or one error line.
#include "app/headless/Script.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto parsed = App::Headless::ParseScript(text);
    if (!parsed.Ok() && parsed.error.empty()) __builtin_trap();
    return 0;
}
