/*
 * Finds which kind of item an id belongs to by trying one config after another, and maps a kind to
 * its localization key. Six families are looked up in the title data first, then three in the
 * locally loaded configs. The first hit wins, so the order decides for an id present in two
 * families. Only the presence of a record counts; its contents are not used.
 */
#include "data/config/ItemExtensions.hpp"

#include "data/config/ConfigurationProvider.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "engine/core/Log.hpp"

namespace Models::Extensions {

using Models::Locations::ItemType;

std::optional<ItemType> ItemExtensions::GetType(std::string_view itemId, const ConfigsData::ConfigurationProvider& configs,
                                                const TitleData::TitleDataProvider& titleData) {
    if (const auto c = titleData.GetBuildingsConfig(); c && c->GetBuildingData(itemId)) return ItemType::Building;
    if (const auto c = titleData.GetObstaclesConfig(); c && c->GetObstacleData(itemId)) return ItemType::Obstacle;
    // Mines are reported as obstacles, so the result alone does not tell the two apart.
    if (const auto c = titleData.GetMinesConfig(); c && c->GetMineData(itemId)) return ItemType::Obstacle;
    if (const auto c = titleData.GetQuestElementsConfig(); c && c->GetQuestElementData(itemId)) return ItemType::Quest;
    if (const auto c = titleData.GetChestsConfig(); c && c->GetChestData(itemId)) return ItemType::Chest;
    if (const auto c = titleData.GetCharactersConfig(); c && c->GetCharacterData(itemId)) return ItemType::Character;
    // The pointer is null when no such config was loaded; the test on c then skips it and the
    // search goes on. Declaring c in the if keeps the config alive during the lookup.
    if (const auto c = configs.GetConfiguration<ConfigsData::CollectablesConfig>(); c && c->GetCollectableData(itemId))
        return ItemType::Collectable;
    if (const auto c = configs.GetConfiguration<ConfigsData::SpecialWorkersConfig>(); c && c->GetSpecialWorkersData(itemId))
        return ItemType::Collectable;
    if (const auto c = configs.GetConfiguration<ConfigsData::BoostersMirrorConfig>(); c && c->GetBoosterMirrorData(itemId))
        return ItemType::Collectable;
    engine::log::Error("DiscoveriesService::GetIdType() Object with id {} has not existing type.", itemId);
    return std::nullopt;
}

std::string_view ItemExtensions::GetLocalizationKey(ItemType type) {
    // There is no default case, so a compiler can warn when a new kind lacks a key. A value
    // outside the listed kinds falls through to the empty view below.
    switch (type) {
        case ItemType::Building: return "TITLE_DISCOVERIES_BUILDING";
        case ItemType::Chest: return "TITLE_DISCOVERIES_CHEST";
        case ItemType::Character: return "TITLE_DISCOVERIES_CHARACTER";
        case ItemType::Obstacle: return "TITLE_DISCOVERIES_OBSTACLE";
        case ItemType::Quest: return "TITLE_DISCOVERIES_QUEST";
        case ItemType::Collectable: return "TITLE_DISCOVERIES_COLLECTABLE";
        case ItemType::Progression: return "TITLE_DISCOVERIES_PROGRESSION";
        case ItemType::Default: return "TITLE_DISCOVERIES_DEFAULT";
    }
    return {};
}

}  // namespace Models::Extensions
