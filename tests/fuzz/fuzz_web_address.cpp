// The check on an address before it is handed to the system's browser (the consent window's
// privacy policy link comes from the design data): whatever is accepted starts with http:// or
// https:// and a host, and holds no space or control character.
#include "engine/device/DeviceServices.hpp"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!engine::device::IsWebAddress(text)) return 0;
    std::string lower;
    for (const char c : text) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    const std::string_view view(lower);
    const std::size_t scheme = view.starts_with("https://") ? 8 : view.starts_with("http://") ? 7 : 0;
    if (scheme == 0 || view.size() <= scheme) __builtin_trap();
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) __builtin_trap();
    }
    return 0;
}
