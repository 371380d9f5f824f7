/*
 * Stores shared sprites in a hash map keyed by name, for lookup by name and a sorted listing.
 */
#include "engine/view/SpriteAtlas.hpp"

#include <algorithm>

namespace engine {

bool SpriteAtlas::Add(std::shared_ptr<Sprite> sprite) {
    if (!sprite) return false;
    // The key is a copy, so renaming the sprite later does not change the name it is found under.
    std::string name = sprite->name;
    return sprites_.try_emplace(std::move(name), std::move(sprite)).second;
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
}

std::vector<std::string> SpriteAtlas::SpriteNames() const {
    std::vector<std::string> names;
    names.reserve(sprites_.size());
    for (const auto& [name, sprite] : sprites_) names.push_back(name);
    // The hash map has no order of its own.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
