#pragma once
// Pixels in memory and the sprites cut from them. A texture holds 8-bit RGBA pixels row by row
// from the bottom edge (y = 0 is the bottom row), the way sprite rectangles count. Back ends make
// their own copy for drawing and make it again when the texture's revision changes (Apply()).
//
// A sprite is a named rectangle of a texture (pixel units, from the bottom-left corner) with a
// pivot in 0..1 of the rectangle.

#include "engine/core/Vector.hpp"
#include "engine/view/Geometry.hpp"

#include <cstdint>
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
    // Transparent black; negative sizes count as 0.
    Texture(int width, int height, std::string name = {});

    const std::string& Name() const { return name_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // width * height pixels, rows from the bottom.
    std::span<const Color32> Pixels() const { return pixels_; }
    std::span<Color32> MutablePixels() { return pixels_; }
    // Transparent black outside; writes outside are ignored.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 color);

    // Marks the pixels as changed (back ends upload them again).
    void Apply() { ++revision_; }
    std::uint64_t Revision() const { return revision_; }
    // Unique for the process: back ends key their copies by it.
    std::uint64_t Id() const { return id_; }

private:
    std::string name_;
    int width_ = 0;
    int height_ = 0;
    std::vector<Color32> pixels_;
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
