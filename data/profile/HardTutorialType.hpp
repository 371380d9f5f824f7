#pragma once
// The tutorial model names the scripted tutorials by the guidance's own type.

#include "guidance/HardTutorialType.hpp"

namespace Models::Tutorials {

using HardTutorialType = ::Tutorial::HardTutorial::HardTutorialType;
using ::Tutorial::HardTutorial::kHardTutorialTypeCount;

}  // namespace Models::Tutorials
