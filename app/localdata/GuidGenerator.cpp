#include "app/localdata/GuidGenerator.hpp"

#include "engine/core/Log.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstddef>
#include <random>

namespace Core::Services {
namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Fills `bytes` from getrandom(); false when the system cannot give them.
bool FillFromSystem(std::uint8_t* bytes, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t n = ::getrandom(bytes + filled, size - filled, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        filled += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::array<std::uint8_t, 16> GuidGenerator::NewGuidBytes() {
    std::array<std::uint8_t, 16> bytes{};
    if (!FillFromSystem(bytes.data(), bytes.size())) {
        // The device's random device is the operating system's source too (not a seeded engine).
        engine::log::Warning("GuidGenerator: getrandom failed ({}); using the random device", errno);
        std::random_device device;
        for (std::size_t i = 0; i < bytes.size(); i += 4) {
            const unsigned value = device();
            for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<std::uint8_t>(value >> (8 * k));
        }
    }
    // Field three is stored least significant byte first, so its version nibble is in byte 7;
    // the variant (binary 10) is in the top bits of byte 8.
    bytes[7] = static_cast<std::uint8_t>((bytes[7] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return bytes;
}

std::string GuidGenerator::Encode(const std::array<std::uint8_t, 16>& bytes) {
    std::string text;
    text.reserve(24);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t b0 = bytes[i];
        const std::uint32_t b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        const std::uint32_t b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        const std::uint32_t group = (b0 << 16) | (b1 << 8) | b2;
        text.push_back(kBase64[(group >> 18) & 0x3F]);
        text.push_back(kBase64[(group >> 12) & 0x3F]);
        text.push_back(i + 1 < bytes.size() ? kBase64[(group >> 6) & 0x3F] : '=');
        text.push_back(i + 2 < bytes.size() ? kBase64[group & 0x3F] : '=');
    }
    text.resize(22);  // drop the "==" padding
    return text;
}

std::string GuidGenerator::Generate() {
    return Encode(NewGuidBytes());
}

}  // namespace Core::Services
