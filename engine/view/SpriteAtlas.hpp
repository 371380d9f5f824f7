#pragma once
// A sprite atlas: the sprites of one sheet texture, by name. Loaded as an asset; every sprite
// shares the atlas's texture.

#include "engine/view/Texture.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class SpriteAtlas {
public:
    SpriteAtlas(std::string name, std::shared_ptr<Texture> texture) : name_(std::move(name)), texture_(std::move(texture)) {}

    const std::string& Name() const { return name_; }
    const std::shared_ptr<Texture>& SheetTexture() const { return texture_; }

    // False (nothing changes) when the name is taken already.
    bool Add(std::shared_ptr<Sprite> sprite);
    // The sprite of that name; null when the atlas has none.
    std::shared_ptr<Sprite> GetSprite(std::string_view name) const;
    std::size_t SpriteCount() const { return sprites_.size(); }
    // In name order.
    std::vector<std::string> SpriteNames() const;

private:
    std::string name_;
    std::shared_ptr<Texture> texture_;
    // Looked up by any text of the name, without making a string of it.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, std::shared_ptr<Sprite>, NameHash, std::equal_to<>> sprites_;
};

}  // namespace engine
