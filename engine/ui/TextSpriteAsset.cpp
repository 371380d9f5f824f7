/*
 * Finds sprite entries in two steps: a name or character index leads to a character, whose glyph
 * index then picks the entry from the list. Lookups don't refresh the tables, so
 * UpdateLookupTables has to run after the list changes.
 */
#include "engine/ui/TextSpriteAsset.hpp"

namespace engine::ui {

void TextSpriteAsset::UpdateLookupTables() {
    characters_.clear();
    byName_.clear();
    characters_.reserve(spriteInfoList.size());
    for (const TextSpriteInfo& info : spriteInfoList) {
        // Read before the push below, the size is the new character's index; emplace keeps an
        // earlier equal name.
        byName_.emplace(info.name, characters_.size());
        characters_.push_back({info.name, info.id});
    }
}

const TextSpriteInfo* TextSpriteAsset::Glyph(int glyphIndex) const {
    if (glyphIndex < 0 || static_cast<std::size_t>(glyphIndex) >= spriteInfoList.size()) return nullptr;
    return &spriteInfoList[static_cast<std::size_t>(glyphIndex)];
}

const TextSpriteInfo* TextSpriteAsset::FindSprite(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    if (it == byName_.end()) return nullptr;
    return Glyph(characters_[it->second].glyphIndex);
}

const TextSpriteInfo* TextSpriteAsset::SpriteAt(int characterIndex) const {
    if (characterIndex < 0 || static_cast<std::size_t>(characterIndex) >= characters_.size()) return nullptr;
    return Glyph(characters_[static_cast<std::size_t>(characterIndex)].glyphIndex);
}

}  // namespace engine::ui
