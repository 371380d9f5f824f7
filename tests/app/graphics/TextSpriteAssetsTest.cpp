/*
 * Checks how a list of sprites is packed into one sheet for inline text icons, and how single
 * sprites are scaled or copied into textures. The font size chooses the tile size, the number of
 * sprites chooses the grid, and together they fix the size of the sheet and the place of each
 * entry. Tiles are filled from the bottom row upwards in input order, so an entry's index, glyph
 * and tile belong together. Most tests use sprites of one solid colour, so a single sampled pixel
 * tells which sprite landed where. Bad input is expected to be logged, and the log is captured to
 * count the messages.
 */
#include "app/graphics/TextSpriteAssetsService.hpp"
#include "app/graphics/TextureExtensions.hpp"

#include "engine/core/Log.hpp"
#include "engine/ui/Text.hpp"

#include <gtest/gtest.h>

namespace {

using engine::log::Level;
using engine::log::LogCapture;
using Services::TextSpriteAssets::TextSpriteAssetsService;

// A sprite of one colour over a whole texture of its own.
std::shared_ptr<engine::Sprite> Solid(const std::string& name, engine::Color32 color, int width = 8, int height = 8) {
    auto texture = std::make_shared<engine::Texture>(width, height, name);
    for (auto& pixel : texture->MutablePixels()) pixel = color;
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = name;
    sprite->texture = texture;
    sprite->rect = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    return sprite;
}

TEST(TextSpriteAssetsServiceTest, TileSizeIsTheNearestPowerOfTwoWithTiesGoingDown) {
    TextSpriteAssetsService service;
    // 48 is 16 away from both 32 and 64, and the tie goes down; 49 is nearer to 64. In the same
    // way 3 gives 2, and 100 gives 128 (28 away against 36). The results stay within 1 and 8192,
    // so -5 gives 1 and 20000 gives 8192.
    const std::pair<float, int> cases[] = {{3, 2}, {48, 32}, {49, 64}, {36, 32}, {100, 128}, {0.5f, 1}, {1, 1},
                                           {8192, 8192}, {20000, 8192}, {-5, 1}};
    for (const auto& [fontSize, tile] : cases) {
        // The cast drops the fraction, so the 0.5 case reaches the service as 0 and is raised to
        // the smallest tile, 1.
        EXPECT_EQ(service.GetTileSize(static_cast<int>(fontSize)), tile) << fontSize;
    }
}

TEST(TextSpriteAssetsServiceTest, GridGrowsTowardsASquare) {
    TextSpriteAssetsService service;
    // Each size is columns, then rows. The columns are the square root of the count rounded up,
    // and the rows are as many as are then needed: 10 sprites take 4 columns and 3 rows, 13 take 4
    // and 4. A count of 0 still gives one tile.
    const std::pair<int, std::pair<int, int>> cases[] = {{0, {1, 1}},  {1, {1, 1}},  {2, {2, 1}},  {3, {2, 2}},  {4, {2, 2}},
                                                         {5, {3, 2}},  {6, {3, 2}},  {7, {3, 3}},  {9, {3, 3}},  {10, {4, 3}},
                                                         {12, {4, 3}}, {13, {4, 4}}, {16, {4, 4}}, {17, {5, 4}}, {20, {5, 4}}};
    for (const auto& [count, size] : cases) EXPECT_EQ(service.GetAtlasSize(count), size) << count;
}

TEST(TextSpriteAssetsServiceTest, FiveSpritesAtSize36FillA96By64SheetInInputOrder) {
    const engine::Color32 colors[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}};
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    for (int i = 0; i < 5; ++i) sprites.push_back(Solid("S" + std::to_string(i), colors[i]));
    TextSpriteAssetsService service;
    // Size 36 rounds to tiles of 32, and five sprites need a grid of 3 by 2, hence a sheet of 96
    // by 64.
    auto asset = service.GetSpriteAsset(sprites, 36.0f);
    ASSERT_NE(asset, nullptr);
    ASSERT_EQ(asset->spriteSheet->Width(), 96);
    ASSERT_EQ(asset->spriteSheet->Height(), 64);
    ASSERT_EQ(asset->spriteInfoList.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const int column = i % 3, row = i / 3;  // rows from the bottom edge
        // Samples the centre of each tile. Sprite 4 has column 1 and row 1, so its pixel is (48,
        // 48). The 8 by 8 sources have to be scaled up to fill their tiles.
        EXPECT_EQ(asset->spriteSheet->GetPixel(column * 32 + 16, row * 32 + 16), colors[i]) << i;
        EXPECT_EQ(asset->SpriteCharacterTable()[static_cast<std::size_t>(i)].glyphIndex, i);
    }
    EXPECT_EQ(asset->spriteSheet->GetPixel(2 * 32 + 16, 32 + 16).a, 0);  // the sixth tile stays empty
    ASSERT_NE(asset->material, nullptr);
    EXPECT_EQ(asset->material->shader, Services::TextSpriteAssets::SpriteAssetFixed::kSpriteShaderName);
}

TEST(TextSpriteAssetsServiceTest, EntriesCarryTheirTilePlacement) {
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    for (int i = 0; i < 3; ++i) sprites.push_back(Solid("S" + std::to_string(i), {9, 9, 9, 255}));
    // The service is a temporary that is gone after this statement, so the asset must not depend
    // on it. Three sprites take a grid of 2 by 2 with tiles of 16, which puts index 2 at column 0,
    // row 1, that is at (0, 16).
    auto asset = TextSpriteAssetsService().GetSpriteAsset(sprites, 16.0f);
    const engine::ui::TextSpriteInfo& third = asset->spriteInfoList[2];
    EXPECT_EQ(third.id, 2);
    EXPECT_EQ(third.name, "S2");
    EXPECT_FLOAT_EQ(third.x, 0.0f);
    EXPECT_FLOAT_EQ(third.y, 16.0f);
    EXPECT_FLOAT_EQ(third.width, 16.0f);
    // The vertical offset is four fifths of the tile: 16 * 0.8 = 12.8.
    EXPECT_FLOAT_EQ(third.yOffset, 12.8f);
    EXPECT_FLOAT_EQ(third.xAdvance, 16.0f);
    EXPECT_FLOAT_EQ(third.scale, 1.0f);
    ASSERT_NE(third.sprite, nullptr);
    EXPECT_EQ(third.sprite->texture, asset->spriteSheet);
    EXPECT_EQ(third.sprite->rect, (engine::Rect{0, 16, 16, 16}));
    EXPECT_EQ(third.sprite->pivot, (engine::Vector2{0, 0}));
}

TEST(TextSpriteAssetsServiceTest, EmptyAndMissingSpritesLeaveEmptyTiles) {
    TextSpriteAssetsService service;
    // An empty list still yields a usable asset, with a sheet of one blank tile and no entries.
    auto empty = service.GetSpriteAsset({}, 32.0f);
    EXPECT_EQ(empty->spriteSheet->Width(), 32);
    EXPECT_EQ(empty->spriteSheet->Height(), 32);
    EXPECT_TRUE(empty->spriteInfoList.empty());

    LogCapture capture;
    // A null sprite keeps its place in the list, so the indices of the entries after such a gap
    // don't shift. Its tile, sampled at the centre (24, 8), stays transparent.
    auto withGap = service.GetSpriteAsset({Solid("A", {255, 0, 0, 255}), nullptr}, 16.0f);
    ASSERT_EQ(withGap->spriteInfoList.size(), 2u);
    EXPECT_EQ(withGap->spriteSheet->GetPixel(16 + 8, 8).a, 0);
    EXPECT_EQ(withGap->spriteSheet->GetPixel(8, 8), (engine::Color32{255, 0, 0, 255}));
    EXPECT_EQ(capture.Count(Level::Error, "sprite 1 of the list is missing"), 1);
}

// A text's inline icons resolve through the asset: by name and by index, each to its own tile.
TEST(TextSpriteAssetsServiceTest, RichTextInlineSpritesResolveToTheirTiles) {
    const engine::Color32 red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    auto asset = TextSpriteAssetsService().GetSpriteAsset({Solid("Icon_60001", red), Solid("UI_Coins", blue)}, 32.0f);
    engine::ui::Text text;
    text.spriteAsset = asset;
    // The three tags cover a lookup by name, one by index and a name that the asset doesn't hold.
    // The names are given in the opposite order to the sheet, so resolving by position in the text
    // would fail.
    text.SetText("Merge <sprite name=\"UI_Coins\"> and <sprite=0> or <sprite name=\"Nope\">");
    std::vector<const engine::ui::TextSpriteInfo*> resolved;
    for (const auto& run : text.Runs()) {
        if (!run.IsSprite()) continue;
        // An empty name marks a run that was written with an index. An unknown name resolves to
        // null, which is kept in the list so that the three results still line up with the tags.
        resolved.push_back(run.sprite.empty() ? text.spriteAsset->SpriteAt(run.spriteIndex) : text.spriteAsset->FindSprite(run.sprite));
    }
    ASSERT_EQ(resolved.size(), 3u);
    ASSERT_NE(resolved[0], nullptr);
    ASSERT_NE(resolved[1], nullptr);
    EXPECT_EQ(resolved[2], nullptr);
    EXPECT_EQ(resolved[0]->name, "UI_Coins");
    EXPECT_EQ(resolved[1]->name, "Icon_60001");
    const auto& coin = *resolved[0]->sprite;
    // The sprite's rectangle is in sheet pixels, so its corner has to be added before sampling. An
    // offset of 5 stays well inside a tile of 32.
    EXPECT_EQ(coin.texture->GetPixel(static_cast<int>(coin.rect.x) + 5, static_cast<int>(coin.rect.y) + 5), blue);
    const auto& icon = *resolved[1]->sprite;
    EXPECT_EQ(icon.texture->GetPixel(static_cast<int>(icon.rect.x) + 5, static_cast<int>(icon.rect.y) + 5), red);
}

TEST(TextureExtensionsTest, ReadToTextureLetterBoxesAWideSprite) {
    // A 40 x 20 sprite: left half red, right half green, inside a bigger atlas at (4, 2).
    auto atlas = std::make_shared<engine::Texture>(48, 24);
    for (int y = 0; y < 24; ++y) {
        // The colours change at column 24, which is the middle of the sprite: it starts at 4 and
        // is 40 wide.
        for (int x = 0; x < 48; ++x) atlas->SetPixel(x, y, x < 24 ? engine::Color32{255, 0, 0, 255} : engine::Color32{0, 255, 0, 255});
    }
    engine::Sprite sprite;
    sprite.name = "Wide";
    sprite.texture = atlas;
    sprite.rect = {4, 2, 40, 20};
    engine::Texture out(64, 64);
    // The longer side decides the scale: 64 / 40 = 1.6, so the height becomes 20 * 1.6 = 32. The
    // other 32 rows are split evenly into 16 below and 16 above.
    Extensions::SpriteExtensions::ReadToTexture(sprite, out);
    for (int x = 0; x < 64; x += 7) {
        EXPECT_EQ(out.GetPixel(x, 15).a, 0) << x;   // the bottom 16 rows are clear
        EXPECT_EQ(out.GetPixel(x, 48).a, 0) << x;   // and the top 16
        EXPECT_EQ(out.GetPixel(x, 16).a, 255) << x;  // the middle 32 hold the sprite
        EXPECT_EQ(out.GetPixel(x, 47).a, 255) << x;
    }
    EXPECT_EQ(out.GetPixel(2, 30), (engine::Color32{255, 0, 0, 255}));
    EXPECT_EQ(out.GetPixel(61, 30), (engine::Color32{0, 255, 0, 255}));
}

TEST(TextureExtensionsTest, BadInputIsLoggedAndLeavesTheOutput) {
    LogCapture capture;
    engine::Texture target(8, 8);
    engine::Texture source(4, 4);
    for (auto& pixel : source.MutablePixels()) pixel = {1, 2, 3, 255};
    // 5 + 4 = 9 goes past the width of 8, and a negative offset starts outside the target. Both
    // are refused before a pixel is written, so the target stays clear.
    Extensions::Texture2DExtensions::CopyTo(source, target, {5, 0});
    Extensions::Texture2DExtensions::CopyTo(source, target, {-1, 0});
    EXPECT_EQ(capture.Count(Level::Error, "Target texture is smaller than required offset + source size!"), 2);
    for (const auto& pixel : target.Pixels()) EXPECT_EQ(pixel.a, 0);
    // 4 + 4 = 8 is the exact fit, the largest offset that is still accepted.
    Extensions::Texture2DExtensions::CopyTo(source, target, {4, 4});
    EXPECT_EQ(target.GetPixel(7, 7), (engine::Color32{1, 2, 3, 255}));

    // Copies the sprite out of a temporary; the copy's own shared pointer keeps the texture alive
    // after this line.
    engine::Sprite outside = *Solid("Out", {9, 9, 9, 255}, 4, 4);
    outside.rect = {3, 0, 4, 2};  // leaves the 4 x 4 texture, though 7 x 2 pixels are fewer than it holds
    engine::Texture square(8, 8);
    Extensions::SpriteExtensions::ReadToTexture(outside, square);
    for (const auto& pixel : square.Pixels()) EXPECT_EQ(pixel.a, 0);
    engine::Texture oblong(8, 4);
    Extensions::SpriteExtensions::ReadToTexture(*Solid("Ok", {9, 9, 9, 255}), oblong);
    EXPECT_EQ(capture.Count(Level::Error, "Output texture is not squared!"), 1);
    EXPECT_EQ(capture.Count(Level::Error, "leaves its 4x4 texture"), 1);
}

}  // namespace
