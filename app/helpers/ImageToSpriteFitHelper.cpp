/*
 * Works out the width the sprite would need at the base height, then keeps that height or scales
 * both sides down.
 */
#include "app/helpers/ImageToSpriteFitHelper.hpp"

#include "engine/core/Log.hpp"
#include "engine/view/RectTransform.hpp"

namespace Helpers {

void ImageToSpriteFitHelper::FitToImageWidth(engine::RectTransform& imageRect, engine::Vector2 spriteSize) {
    FitToImageWidth(imageRect, imageRect.Size(), spriteSize);
}

void ImageToSpriteFitHelper::FitToImageWidth(engine::RectTransform& imageRect, engine::Vector2 baseSize,
                                             engine::Vector2 spriteSize) {
    // The negated comparisons also reject NaN, and a positive height keeps the division below
    // defined.
    if (!(spriteSize.y > 0.0f) || !(spriteSize.x >= 0.0f)) {
        engine::log::Error("ImageToSpriteFitHelper: sprite size ({}, {}) cannot be fitted", spriteSize.x, spriteSize.y);
        return;
    }
    const float w = baseSize.x;
    const float h = baseSize.y;
    // Base 200 x 100: a 100 x 100 sprite gives 100, so the result is 100 x 100; a 400 x 100 sprite
    // gives 400, so it is 200 x 50.
    const float fittedWidth = h * spriteSize.x / spriteSize.y;
    if (w < fittedWidth) {
        imageRect.SetSize({w, h * w / fittedWidth});
    } else {
        imageRect.SetSize({fittedWidth, h});
    }
}

}  // namespace Helpers
