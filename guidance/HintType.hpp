#pragma once
// Where a requested hint appears on the screen.

#include <cstdint>

namespace Guidance::Hints {

enum class HintType : std::int32_t {
    Top = 0,
    Center = 1,
    Bottom = 2,
};

}  // namespace Guidance::Hints
