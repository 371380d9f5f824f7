#pragma once
// Fits a UI rectangle to a sprite's proportions: at its height when that fits the available
// width, otherwise shrunk to that width. Sizes in pixels; a sprite without height leaves the
// rectangle unchanged after an error.

#include "engine/core/Vector.hpp"

namespace engine {
class RectTransform;
}

namespace Helpers {

class ImageToSpriteFitHelper {
public:
    static void FitToImageWidth(engine::RectTransform& imageRect, engine::Vector2 spriteSize);
    static void FitToImageWidth(engine::RectTransform& imageRect, engine::Vector2 baseSize, engine::Vector2 spriteSize);
};

}  // namespace Helpers
