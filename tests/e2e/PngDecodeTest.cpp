// libpng (through SDL2_image) and the game's own reader agree on every shipped atlas, rows and
// all, so a run that draws sees the same pixels a headless test reads.

#include "app/graphics/PngReader.hpp"
#include "engine/sdl/PngImage.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

TEST(PngDecode, LibpngAndTheOwnReaderAgreeOnTheShippedAtlases) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(testsupport::SourceDir() / "assets" / "Sprites")) {
        if (entry.path().extension() != ".png") continue;
        ++files;
        const std::string text = testsupport::ReadFile(entry.path());
        const std::vector<std::uint8_t> bytes(text.begin(), text.end());
        auto own = Services::Graphics::DecodePng(bytes, "own");
        ASSERT_TRUE(own.has_value()) << entry.path();
        std::vector<engine::Color32> pixels(static_cast<std::size_t>((*own)->Width() * (*own)->Height()));
        std::string error;
        ASSERT_TRUE(engine::sdl::DecodePngPixels(bytes, (*own)->Width(), (*own)->Height(), pixels, error)) << error;
        const auto expected = (*own)->Pixels();
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), pixels.begin())) << entry.path();
        // A size that is not the file's is refused, not written past.
        std::vector<engine::Color32> small(4);
        EXPECT_FALSE(engine::sdl::DecodePngPixels(bytes, 2, 2, small, error));
    }
    EXPECT_GE(files, 2);
}

}  // namespace
