// The checks of the player's documents: the first byte picks the key, the rest is the document.
// A document that passes must also come back unchanged when served from storage.
#include "server/UserDataCheck.hpp"
#include "server/Log.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        server::log::SetLevel(spdlog::level::off);
        return true;
    }();
    (void)quiet;
    static constexpr std::array<const char*, 11> kKeys = {"storyQuests", "tutorials", "locations",  "offers",
                                                          "workers",     "field",     "drones",     "currency",
                                                          "progress",    "fireflies", "discoveries"};
    if (size == 0) return 0;
    const char* key = kKeys[data[0] % kKeys.size()];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto document = server::ParseJsonBounded(text);
    if (!document) return 0;
    const server::FieldBounds bounds{-4, 4, -4, 4};
    const auto now = server::FromMillis(1'700'000'000'000);
    const nlohmann::json fallback = nlohmann::json::object();
    const nlohmann::json served = server::ServableDocument(key, *document, fallback, bounds, "fuzz", now);
    if (!served.is_object()) __builtin_trap();
    if (std::string_view(key) == "currency" || std::string_view(key) == "progress" ||
        std::string_view(key) == "fireflies" || std::string_view(key) == "discoveries")
        return 0;
    const auto checked = server::CheckUserDocument(key, *document, bounds);
    if (checked && served != *checked) __builtin_trap();
    // What passed once passes again: the stored form is a fixed point.
    if (checked && !server::CheckUserDocument(key, *checked, bounds)) __builtin_trap();
    return 0;
}
