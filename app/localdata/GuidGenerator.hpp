#pragma once
// Short random ids: the login id and the runtime ids of map items. Each is the first 22
// characters of the standard Base64 text ("+" and "/" included) of a new random (version 4)
// GUID's 16 bytes, taken in GUID byte order (the first three fields least significant byte
// first). The bytes come from the operating system's random source, never from a game generator.

#include <array>
#include <cstdint>
#include <string>

namespace Core::Services {

class IGuidGenerator {
public:
    virtual ~IGuidGenerator() = default;
    // A new 22-character id.
    virtual std::string Generate() = 0;
};

class GuidGenerator final : public IGuidGenerator {
public:
    std::string Generate() override;

    // The 16 bytes of a new version-4 GUID in GUID byte order.
    static std::array<std::uint8_t, 16> NewGuidBytes();
    // The first 22 characters of the Base64 text of `bytes`.
    static std::string Encode(const std::array<std::uint8_t, 16>& bytes);
};

}  // namespace Core::Services
