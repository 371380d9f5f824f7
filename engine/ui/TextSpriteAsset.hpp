#pragma once
// The sprite asset a text draws its inline icons (<sprite name="x">, <sprite=n>) from: one sheet
// texture, a material, the list of sprite entries (named rectangles of the sheet with their
// placement on the line) and a character table built from that list, through which names and
// indices are looked up.

#include "engine/view/Material.hpp"
#include "engine/view/Texture.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::ui {

struct TextSpriteInfo {
    int id = 0;
    std::string name;
    float x = 0, y = 0;           // pixel position in the sheet (from the bottom-left)
    float width = 0, height = 0;
    float xOffset = 0, yOffset = 0;
    float xAdvance = 0;
    float scale = 1;
    std::shared_ptr<Sprite> sprite;  // cut from the sheet at that rectangle
};

// One entry of the character table: the sprite it names, by glyph index into the entry list.
struct TextSpriteCharacter {
    std::string name;
    int glyphIndex = 0;
};

class TextSpriteAsset {
public:
    virtual ~TextSpriteAsset() = default;

    std::shared_ptr<Texture> spriteSheet;
    std::shared_ptr<Material> material;
    std::vector<TextSpriteInfo> spriteInfoList;

    // Builds the character table from the entry list (one per entry, in order; glyph index = the
    // entry's id) and the name lookup (the first character of a name wins).
    void UpdateLookupTables();
    std::vector<TextSpriteCharacter>& SpriteCharacterTable() { return characters_; }
    const std::vector<TextSpriteCharacter>& SpriteCharacterTable() const { return characters_; }

    // The entry named so, or of the character at that index; null when none (or the glyph index
    // points outside the entry list).
    const TextSpriteInfo* FindSprite(std::string_view name) const;
    const TextSpriteInfo* SpriteAt(int characterIndex) const;

private:
    const TextSpriteInfo* Glyph(int glyphIndex) const;

    std::vector<TextSpriteCharacter> characters_;
    std::unordered_map<std::string, std::size_t> byName_;  // -> character index
};

}  // namespace engine::ui
