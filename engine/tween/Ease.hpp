#pragma once
// Easing curves: map a tween's linear progress t in [0, 1] to the eased progress. Every curve
// gives 0 at t = 0 and 1 at t = 1; the Back curves overshoot in between.

#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
};

// The eased progress at `t` (clamped to [0, 1]).
float EaseValue(Ease ease, float t);
std::string_view EaseName(Ease ease);

}  // namespace engine
