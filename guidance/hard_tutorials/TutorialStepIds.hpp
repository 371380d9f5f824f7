#pragma once
// The ids of the hard tutorials' steps, by tutorial in step order. Configuration data (soft
// tutorial conditions, quest conditions, ad placements) and the HUD's visibility refer to them.

#include "guidance/HardTutorialType.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace Tutorial::HardTutorial {

struct TutorialStepId {
    HardTutorialType Tutorial;
    int Order;
    std::string_view StepId;
};

inline constexpr std::array<TutorialStepId, 21> kTutorialStepIds{{
    {HardTutorialType::Startup, 1, "hard_merge3_1"},
    {HardTutorialType::Startup, 2, "hard_merge3_2"},
    {HardTutorialType::Startup, 3, "hard_merge3_3"},
    {HardTutorialType::Startup, 4, "hard_merge3_4"},
    {HardTutorialType::Startup, 5, "hard_create_building_1"},
    {HardTutorialType::Startup, 6, "hard_create_building_2"},
    {HardTutorialType::Startup, 7, "hard_building_generation_1"},
    {HardTutorialType::MergeFive, 1, "hard_merge5_1"},
    {HardTutorialType::MergeFive, 2, "hard_merge5_2"},
    {HardTutorialType::MergeFive, 3, "hard_merge5_3"},
    {HardTutorialType::UseStoryQuest, 1, "hard_story_quest_1"},
    {HardTutorialType::OpenDiscoveries, 1, "hard_discoveries_1"},
    {HardTutorialType::OpenDiscoveries, 2, "hard_discoveries_2"},
    {HardTutorialType::OpenShop, 1, "hard_market_1"},
    {HardTutorialType::OpenShop, 2, "hard_market_2"},
    {HardTutorialType::UseMidas, 1, "hard_use_midas_1"},
    {HardTutorialType::UseMidas, 2, "hard_use_midas_2"},
    {HardTutorialType::UseMidas, 3, "hard_use_midas_3"},
    {HardTutorialType::EnergyBonus, 1, "hard_energy_bonus_1"},
    {HardTutorialType::EnergyBonus, 2, "hard_energy_bonus_2"},
    {HardTutorialType::DailyTask, 1, "hard_daily_tasks_1"},
}};

// The tutorial that owns a step id; none for an unknown id.
constexpr std::optional<HardTutorialType> StepOwner(std::string_view stepId) {
    for (const auto& entry : kTutorialStepIds)
        if (entry.StepId == stepId) return entry.Tutorial;
    return std::nullopt;
}

}  // namespace Tutorial::HardTutorial
