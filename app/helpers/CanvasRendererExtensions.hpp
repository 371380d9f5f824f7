#pragma once
// A fade of one UI element's alpha, from its current value, driven by the given tween manager.

#include "engine/tween/TweenManager.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/ui/Graphic.hpp"

namespace Extensions {

class CanvasRendererExtensions {
public:
    static engine::TweenHandle DoAlpha(engine::TweenManager& tweens, engine::ui::Graphic& renderer, float toValue,
                                       float duration) {
        return engine::tweens::Fade(tweens, renderer, toValue, duration);
    }
};

}  // namespace Extensions
