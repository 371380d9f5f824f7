/*
 * Gives five enumerations a compile-time table that pairs a spelling with an enumerator. Each
 * table is an explicit specialization of the EnumNames template, so code that knows the enum type
 * finds its table with no registration at run time. A specialization must be declared before any
 * code that would instantiate EnumNames for its type, so a source that uses one of these tables
 * has to include this header first.
 */
#pragma once
// Value names accepted besides numbers for the shared enumerations that design files carry.

#include "data/CurrencyType.hpp"
#include "data/json/JsonReader.hpp"
#include "guidance/HardTutorialType.hpp"
#include "guidance/PointerArrowPosition.hpp"
#include "items/FlyItemType.hpp"
#include "items/VfxType.hpp"

#include <string_view>
#include <utility>

namespace Data::Json {

template <>
struct EnumNames<Models::CurrencyType> {
    using E = Models::CurrencyType;
    // The array length comes from the initializer, so a new spelling is one more pair and no count
    // to update. The views point at string literals, which live for the whole program.
    static constexpr std::pair<std::string_view, E> kValues[] = {{"None", E::None}, {"Soft", E::Soft},   {"Hard", E::Hard},
                                                                 {"Location", E::Location}, {"Real", E::Real}, {"Ads", E::Ads}};
};

template <>
struct EnumNames<Game::Vfx::VfxType> {
    using E = Game::Vfx::VfxType;
    static constexpr std::pair<std::string_view, E> kValues[] = {
        {"None", E::None},         {"UiEnergy", E::UiEnergy},         {"UiSoftCurrency", E::UiSoftCurrency},
        {"UiLocationCurrency", E::UiLocationCurrency}, {"UiHardCurrency", E::UiHardCurrency}, {"EnergyMerge", E::EnergyMerge},
        {"SoftMerge", E::SoftMerge}, {"LocationMerge", E::LocationMerge}, {"HardMerge", E::HardMerge},
        {"DefaultMerge", E::DefaultMerge}, {"ItemGeneration", E::ItemGeneration}, {"ItemTrail", E::ItemTrail},
        {"Explosion", E::Explosion}};
};

template <>
struct EnumNames<Game::FlyItems::FlyItemType> {
    using E = Game::FlyItems::FlyItemType;
    static constexpr std::pair<std::string_view, E> kValues[] = {
        {"None", E::None}, {"Energy", E::Energy}, {"SoftCurrency", E::SoftCurrency}, {"HardCurrency", E::HardCurrency},
        {"LocationCurrency", E::LocationCurrency}, {"XP", E::XP}};
};

template <>
struct EnumNames<Guidance::PointerArrow::PointerArrowPosition> {
    using E = Guidance::PointerArrow::PointerArrowPosition;
    // Unlike the three tables above, this one has no "None" pair; the four directions are all the
    // spellings it offers.
    static constexpr std::pair<std::string_view, E> kValues[] = {
        {"Top", E::Top}, {"Bottom", E::Bottom}, {"Left", E::Left}, {"Right", E::Right}};
};

template <>
struct EnumNames<Tutorial::HardTutorial::HardTutorialType> {
    using E = Tutorial::HardTutorial::HardTutorialType;
    static constexpr std::pair<std::string_view, E> kValues[] = {
        {"Startup", E::Startup},   {"MergeFive", E::MergeFive}, {"UseStoryQuest", E::UseStoryQuest},
        {"OpenDiscoveries", E::OpenDiscoveries}, {"OpenShop", E::OpenShop}, {"UseMidas", E::UseMidas},
        {"EnergyBonus", E::EnergyBonus}, {"DailyTask", E::DailyTask}};
};

}  // namespace Data::Json
