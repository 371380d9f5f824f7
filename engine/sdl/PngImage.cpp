/*
 * Turns PNG data into 8-bit RGBA through SDL2_image, either from a file into a new PixelImage or
 * from memory into pixels the caller provides. Both paths convert the decoded surface to one
 * layout and copy it row by row; the first keeps the top row first, the second turns the rows
 * over. Each surface is freed on every way out.
 */
#include "engine/sdl/PngImage.hpp"

#include "engine/core/Log.hpp"

#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

namespace engine::sdl {

Rgba8 PixelImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

std::optional<PixelImage> LoadPng(const std::filesystem::path& path) {
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    if (loaded == nullptr) {
        log::Error("PngImage: cannot read {}: {}", path.string(), IMG_GetError());
        return std::nullopt;
    }
    // RGBA32 means the bytes r, g, b, a in that order on any platform, which is what lets whole
    // rows be copied into Rgba8.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        log::Error("PngImage: cannot convert {}: {}", path.string(), SDL_GetError());
        return std::nullopt;
    }
    PixelImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h));
    SDL_LockSurface(rgba);
    for (int row = 0; row < rgba->h; ++row) {
        // Rows are pitch bytes apart, which may be more than width * 4, so one copy of the whole
        // block could pick up padding.
        const auto* source = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(row) * rgba->pitch;
        std::memcpy(&image.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(rgba->w)], source,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

// The caller states the expected size and supplies the buffer. On failure the result is false,
// error holds the reason and pixels is left untouched.
bool DecodePngPixels(std::span<const std::uint8_t> file, int width, int height, std::span<engine::Color32> pixels,
                     std::string& error) {
    SDL_RWops* stream = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    SDL_Surface* loaded = stream ? IMG_LoadPNG_RW(stream) : nullptr;
    // IMG_LoadPNG_RW leaves the stream open, and the surface has its own pixels, so the stream can
    // be closed here even after a failed decode.
    if (stream) SDL_RWclose(stream);
    if (loaded == nullptr) {
        error = IMG_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        error = SDL_GetError();
        return false;
    }
    // Checked before any copying, because the loop below trusts width and height for its writes
    // into pixels.
    const bool fits = rgba->w == width && rgba->h == height &&
                      pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (!fits) {
        error = "the decoded image is " + std::to_string(rgba->w) + "x" + std::to_string(rgba->h) + ", not " +
                std::to_string(width) + "x" + std::to_string(height);
    } else {
        SDL_LockSurface(rgba);
        for (int row = 0; row < height; ++row) {
            // File rows run from the top; texture rows from the bottom.
            const auto* source = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(row) * rgba->pitch;
            // For a 3x4 image, file row 0 goes to index (4 - 1 - 0) * 3 = 9, the start of the last
            // texture row, and file row 3 goes to index 0.
            std::memcpy(&pixels[static_cast<std::size_t>(height - 1 - row) * static_cast<std::size_t>(width)], source,
                        static_cast<std::size_t>(width) * 4);
        }
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return fits;
}

}  // namespace engine::sdl
