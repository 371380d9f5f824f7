#pragma once
// The scripted tutorials. The value is also the completion key stored in the "tutorials" document,
// and the value names are used as text (log lines, requirement ids), so they are exactly these.

#include <array>
#include <cstdint>
#include <string_view>

namespace Tutorial::HardTutorial {

// The items whose waiting rewards the discoveries book points at during its tutorial (the book
// saves each arrow under the item's id); the tutorial's second step ends on the reward of one.
inline constexpr std::array<const char*, 5> DiscoveriesTutorialItems{"50001", "50002", "50101", "50102", "50103"};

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

// The value's name ("MergeFive"); empty for an unknown value.
constexpr std::string_view ToString(HardTutorialType type) {
    switch (type) {
        case HardTutorialType::Startup: return "Startup";
        case HardTutorialType::MergeFive: return "MergeFive";
        case HardTutorialType::UseStoryQuest: return "UseStoryQuest";
        case HardTutorialType::OpenDiscoveries: return "OpenDiscoveries";
        case HardTutorialType::OpenShop: return "OpenShop";
        case HardTutorialType::UseMidas: return "UseMidas";
        case HardTutorialType::EnergyBonus: return "EnergyBonus";
        case HardTutorialType::DailyTask: return "DailyTask";
    }
    return {};
}

}  // namespace Tutorial::HardTutorial
