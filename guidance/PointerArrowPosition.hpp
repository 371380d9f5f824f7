#pragma once
// The side of its target on which the pointer arrow stands.

#include <cstdint>

namespace Guidance::PointerArrow {

enum class PointerArrowPosition : std::int32_t {
    Top = 0,
    Bottom = 1,
    Left = 2,
    Right = 3,
};

}  // namespace Guidance::PointerArrow
