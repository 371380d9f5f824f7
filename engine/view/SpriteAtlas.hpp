#pragma once
// A sprite atlas: the sprites of one sheet texture, by name. Loaded as an asset; every sprite
// shares the atlas's texture.

#include "engine/view/Texture.hpp"

#include <map>
#include <memory>
#include <string>
#include <string_view>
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
    std::vector<std::string> SpriteNames() const;

private:
    std::string name_;
    std::shared_ptr<Texture> texture_;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
};

}  // namespace engine
