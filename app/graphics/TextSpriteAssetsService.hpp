#pragma once
// Builds, at run time, the sprite asset from which a text draws inline icons: the given sprites
// laid out on one sheet in square tiles sized to the text's font (a power of two near it), with a
// glyph entry per sprite, glyph i being the i-th sprite given. The caller owns the asset (and its
// sheet) and keeps it as long as the text shows; the service keeps nothing.

#include "engine/ui/TextSpriteAsset.hpp"
#include "engine/view/Texture.hpp"

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace Services::TextSpriteAssets {

// The sprite asset this service makes.
class SpriteAssetFixed : public engine::ui::TextSpriteAsset {
public:
    // Glyph index of each character = its position in the character table.
    void FixIndexes();
    // A new material of the standard text-sprite shader over the sheet.
    void SetDefaultSpriteMaterial();

    static constexpr const char* kSpriteShaderName = "Text/Sprite";
};

class ITextSpriteAssetsService {
public:
    virtual ~ITextSpriteAssetsService() = default;
    // Null entries in `sprites` leave their tile empty (logged).
    virtual std::shared_ptr<SpriteAssetFixed> GetSpriteAsset(const std::vector<std::shared_ptr<engine::Sprite>>& sprites,
                                                             float fontSize) = 0;
};

class TextSpriteAssetsService final : public ITextSpriteAssetsService {
public:
    std::shared_ptr<SpriteAssetFixed> GetSpriteAsset(const std::vector<std::shared_ptr<engine::Sprite>>& sprites,
                                                     float fontSize) override;

    int GetTileSize(int fontSize) const;
    int GetBiggerPowerOfTwoIndex(int value) const;
    // (columns, rows) of the grid for that many sprites.
    std::pair<int, int> GetAtlasSize(int amount) const;
    void GetAtlas(const std::vector<std::shared_ptr<engine::Sprite>>& sprites, int tileSize,
                  std::vector<engine::ui::TextSpriteInfo>& spriteInfoList, std::shared_ptr<engine::Texture>& sheet) const;
    static void IncreaseLesser(std::pair<int, int>& size);

private:
    static constexpr std::array<int, 14> _powersOfTwo{1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192};
};

}  // namespace Services::TextSpriteAssets
