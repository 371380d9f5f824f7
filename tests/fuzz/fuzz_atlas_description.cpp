// A sprite atlas description: any bytes. What the plain reader takes, the JSON parser reads as the
// same description, member for member; the plain reader takes nothing the parser refuses.
#include "app/graphics/SpriteAtlasFiles.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto plain = Services::Graphics::ReadPlainAtlasDescription(text);
    if (!plain) return 0;
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || doc.size() != 2) __builtin_trap();
    if (doc.value("texture", nlohmann::json()) != plain->texture) __builtin_trap();
    const auto& sprites = doc.at("sprites");
    if (!sprites.is_array() || sprites.size() != plain->sprites.size()) __builtin_trap();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const auto& entry = sprites[i];
        const auto& sprite = plain->sprites[i];
        if (!entry.is_object() || entry.size() != 5) __builtin_trap();
        if (entry.value("name", nlohmann::json()) != sprite.name) __builtin_trap();
        const std::pair<const char*, int> numbers[] = {{"x", sprite.x}, {"y", sprite.y}, {"w", sprite.w}, {"h", sprite.h}};
        for (const auto& [key, value] : numbers) {
            const auto it = entry.find(key);
            if (it == entry.end() || !it->is_number_unsigned() || it->get<std::int64_t>() != value) __builtin_trap();
        }
    }
    return 0;
}
