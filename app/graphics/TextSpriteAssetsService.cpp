/*
 * Lays a list of sprites out on one sheet of square tiles and wraps the sheet in a text sprite
 * asset. The font size chooses the tile size and the number of sprites chooses the grid; GetAtlas
 * then fills the sheet and one info per sprite, and GetSpriteAsset builds the lookup tables from
 * them. A sprite's index in the given list decides its tile and its info's id, so the order of the
 * list must survive every step.
 */
#include "app/graphics/TextSpriteAssetsService.hpp"

#include "app/graphics/TextureExtensions.hpp"
#include "engine/core/Log.hpp"

#include <cmath>
#include <limits>

namespace Services::TextSpriteAssets {

// Renumbers the table as it stands at the time of the call, so GetSpriteAsset calls it only after
// a first table update.
void SpriteAssetFixed::FixIndexes() {
    auto& table = SpriteCharacterTable();
    for (std::size_t i = 0; i < table.size(); ++i) table[i].glyphIndex = static_cast<int>(i);
}

void SpriteAssetFixed::SetDefaultSpriteMaterial() {
    auto made = std::make_shared<engine::Material>(kSpriteShaderName);
    material = std::move(made);
}

std::shared_ptr<SpriteAssetFixed> TextSpriteAssetsService::GetSpriteAsset(
    const std::vector<std::shared_ptr<engine::Sprite>>& sprites, float fontSize) {
    // Truncated toward zero; NaN and sizes past an int count as the largest tile or 0.
    int size = 0;
    // Converting a float outside the int range is undefined, so the range is tested before the
    // cast. INT_MAX as a float rounds up to 2^31, so >= lets through only values that fit. Sizes
    // at or below INT_MIN keep the 0 set above, which ends as a tile of 1 pixel.
    if (std::isnan(fontSize)) {
        size = 0;
    } else if (fontSize >= static_cast<float>(std::numeric_limits<int>::max())) {
        size = std::numeric_limits<int>::max();
    } else if (fontSize > static_cast<float>(std::numeric_limits<int>::min())) {
        size = static_cast<int>(fontSize);
    }
    const int tileSize = GetTileSize(size);
    std::vector<engine::ui::TextSpriteInfo> infos;
    std::shared_ptr<engine::Texture> sheet;
    GetAtlas(sprites, tileSize, infos, sheet);

    auto asset = std::make_shared<SpriteAssetFixed>();
    asset->spriteSheet = sheet;
    asset->SetDefaultSpriteMaterial();
    asset->spriteInfoList = std::move(infos);
    asset->UpdateLookupTables();
    asset->FixIndexes();
    // Run again after FixIndexes, so that whatever the lookups take from glyphIndex is taken after
    // the renumbering.
    asset->UpdateLookupTables();
    return asset;
}

// Gives the index of the first power that is at least `value`: 0 for 1 and below, negatives
// included, and 13 for everything above 4096. The result is therefore a valid index into the table
// whatever the input.
int TextSpriteAssetsService::GetBiggerPowerOfTwoIndex(int value) const {
    for (int i = 0; i <= 12; ++i) {
        if (_powersOfTwo[static_cast<std::size_t>(i)] >= value) return i;
    }
    return 13;
}

// Rounds to the nearest power of two. Size 24 lies between 16 and 32 at 8 from each, so it gives
// 16; 25 is 7 from 32 and 9 from 16, so it gives 32.
int TextSpriteAssetsService::GetTileSize(int fontSize) const {
    const int i = GetBiggerPowerOfTwoIndex(fontSize);
    if (i == 0) return 1;
    const int upper = _powersOfTwo[static_cast<std::size_t>(i)];
    const int lower = _powersOfTwo[static_cast<std::size_t>(i - 1)];
    if (fontSize >= upper) return upper;  // above the largest tile
    // The upper one only when strictly closer; a tie goes down.
    return static_cast<long long>(upper) - fontSize < static_cast<long long>(fontSize) - lower ? upper : lower;
}

void TextSpriteAssetsService::IncreaseLesser(std::pair<int, int>& size) {
    if (size.second < size.first) {
        ++size.second;
    } else {
        ++size.first;
    }
}

// Grows the grid by one column or row whenever the k-th sprite does not fit, which keeps columns *
// rows >= k. If the sprites still to come would fill a new column or row better, that one is
// added, otherwise the shorter side grows. For 5 sprites it goes 1x1, 2x1, 2x2, 3x2; for 0 it
// stays 1x1.
std::pair<int, int> TextSpriteAssetsService::GetAtlasSize(int amount) const {
    std::pair<int, int> size{1, 1};  // columns, rows
    for (int k = 1; k <= amount; ++k) {
        const int remaining = amount - k;
        if (k <= size.first * size.second) continue;
        if (remaining <= size.second && remaining > size.first) {
            ++size.first;
        } else if (remaining <= size.first && remaining > size.second) {
            ++size.second;
        } else {
            IncreaseLesser(size);
        }
    }
    return size;
}

void TextSpriteAssetsService::GetAtlas(const std::vector<std::shared_ptr<engine::Sprite>>& sprites, int tileSize,
                                       std::vector<engine::ui::TextSpriteInfo>& spriteInfoList,
                                       std::shared_ptr<engine::Texture>& sheet) const {
    const auto [columns, rows] = GetAtlasSize(static_cast<int>(sprites.size()));
    constexpr long long kMaxSheetSide = 16384;
    // Computed in long long because the products could overflow an int; past this check the int
    // products below are in range. Tiles of 8192 allow a 2x2 grid, so a fifth sprite (3x2, 24576
    // wide) is refused. The info list then stays as it was.
    if (static_cast<long long>(tileSize) * columns > kMaxSheetSide || static_cast<long long>(tileSize) * rows > kMaxSheetSide) {
        engine::log::Error("TextSpriteAssetsService: {} sprites in tiles of {} need a sheet above {} pixels a side; none is made",
                           sprites.size(), tileSize, kMaxSheetSide);
        sheet = std::make_shared<engine::Texture>(0, 0, "TextSpriteSheet");
        return;
    }
    sheet = std::make_shared<engine::Texture>(tileSize * columns, tileSize * rows, "TextSpriteSheet");
    engine::Texture scratch(tileSize, tileSize);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const int column = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        // A tile of its own each time: a sprite that cannot be read leaves its tile empty.
        for (auto& pixel : scratch.MutablePixels()) pixel = {};
        if (sprites[i]) {
            Extensions::SpriteExtensions::ReadToTexture(*sprites[i], scratch);
        } else {
            engine::log::Error("TextSpriteAssetsService: sprite {} of the list is missing; its tile stays empty", i);
        }
        // Tiles fill row by row from the sheet's origin: with 3 columns and tiles of 32, sprite 4
        // goes to column 1, row 1, at offset (32, 32).
        Extensions::Texture2DExtensions::CopyTo(scratch, *sheet, {column * tileSize, row * tileSize});

        const float tile = static_cast<float>(tileSize);
        auto cut = std::make_shared<engine::Sprite>();
        cut->name = sprites[i] ? sprites[i]->name : std::string();
        cut->texture = sheet;
        cut->rect = {static_cast<float>(column * tileSize), static_cast<float>(row * tileSize), tile, tile};
        cut->pivot = {0.0f, 0.0f};

        engine::ui::TextSpriteInfo info;
        info.id = static_cast<int>(i);
        info.name = cut->name;
        info.x = cut->rect.x;
        info.y = cut->rect.y;
        info.width = tile;
        info.height = tile;
        info.xOffset = 0.0f;
        info.yOffset = 0.8f * tile;
        info.xAdvance = tile;
        info.scale = 1.0f;
        info.sprite = std::move(cut);
        // A missing sprite gets an entry too, with an empty name; skipping it would shift the
        // glyph index of each sprite after it.
        spriteInfoList.push_back(std::move(info));
    }
    sheet->Apply();
}

}  // namespace Services::TextSpriteAssets
