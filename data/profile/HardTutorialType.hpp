#pragma once
// The eight scripted (hard) tutorials, in the order of their values.

#include <cstdint>

namespace Models::Tutorials {

enum class HardTutorialType : std::int32_t {
    Startup = 0,
    MergeFive = 1,
    UseStoryQuest = 2,
    OpenDiscoveries = 3,
    OpenShop = 4,
    UseMidas = 5,
    EnergyBonus = 6,
    DailyTask = 7,
};

inline constexpr int kHardTutorialTypeCount = 8;

}  // namespace Models::Tutorials
