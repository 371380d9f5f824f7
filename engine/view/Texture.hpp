#pragma once
// Pixels in memory and the sprites cut from them. A texture holds 8-bit RGBA pixels row by row
// from the bottom edge (y = 0 is the bottom row), the way sprite rectangles count. Back ends make
// their own copy for drawing and make it again when the texture's revision changes (Apply()).
//
// A texture read from a file may hold off its pixels: it knows its size at once, and its pixel
// source runs the first time anything reads or writes a pixel (a headless run never does for
// its sprite atlases).
//
// A sprite is a named rectangle of a texture (pixel units, from the bottom-left corner) with a
// pivot in 0..1 of the rectangle.

#include "engine/core/Vector.hpp"
#include "engine/view/Geometry.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Color32&, const Color32&) = default;
};

class Texture {
public:
    // Fills the width * height pixels (rows from the bottom, transparent black on entry).
    using PixelSource = std::function<void(std::span<Color32> pixels)>;

    // Transparent black; negative sizes count as 0.
    Texture(int width, int height, std::string name = {});
    // The pixels come from `source` when first needed.
    Texture(int width, int height, std::string name, PixelSource source);

    const std::string& Name() const { return name_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // width * height pixels, rows from the bottom.
    std::span<const Color32> Pixels() const {
        EnsurePixels();
        return pixels_;
    }
    std::span<Color32> MutablePixels() {
        EnsurePixels();
        return pixels_;
    }
    // False while a pixel source has not run yet.
    bool PixelsInMemory() const { return !source_; }
    // Transparent black outside; writes outside are ignored.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 color);

    // Marks the pixels as changed (back ends upload them again).
    void Apply() { ++revision_; }
    std::uint64_t Revision() const { return revision_; }
    // Unique for the process: back ends key their copies by it.
    std::uint64_t Id() const { return id_; }

private:
    void EnsurePixels() const {
        if (source_) RunSource();
    }
    void RunSource() const;

    std::string name_;
    int width_ = 0;
    int height_ = 0;
    mutable std::vector<Color32> pixels_;
    mutable PixelSource source_;
    std::uint64_t revision_ = 0;
    std::uint64_t id_ = 0;
};

class Sprite {
public:
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;                     // in texture pixels, from the bottom-left corner
    Vector2 pivot{0.5f, 0.5f};

    // The rectangle lies inside its texture (and the sprite has one).
    bool HasValidRect() const;
};

}  // namespace engine
