/*
 * Ties each design file name to its configuration class and to a function that makes an empty
 * instance of it. The table is built on the first call and then shared by the whole program, so
 * rows are handed out by reference or pointer without copying. A reader finds its row by file name
 * or by type, calls the row's make function and fills the new object from the file.
 */
#include "data/config/ConfigFileTable.hpp"

#include "data/config/FieldObjectData.hpp"
#include "data/config/ItemsGenerationRules.hpp"
#include "data/config/MapConfigs.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "data/config/QuestConfigs.hpp"
#include "data/config/RewardConfigs.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "data/config/SoftTutorialConfig.hpp"
#include "data/config/StoreConfigs.hpp"

namespace ConfigsData {

namespace {

// T is named once and gives both the type index and the factory, so the two cannot disagree within
// a row. The lambda captures nothing, which lets it convert to the plain function pointer in
// ConfigFileRow. T must derive from BaseConfig, or the cast does not compile. Each call of make
// returns a new object.
template <typename T>
ConfigFileRow Row(std::string fileName, std::string className) {
    return {std::move(fileName), std::move(className), std::type_index(typeid(T)),
            [] { return std::static_pointer_cast<BaseConfig>(std::make_shared<T>()); }};
}

}  // namespace

const std::vector<ConfigFileRow>& ConfigFileTable() {
    // A local static is built once, on the first call, and the language makes that safe across
    // threads. The vector is const, so pointers to its rows stay valid until the program ends.
    static const std::vector<ConfigFileRow> table = {
        Row<MapData>("MapData.json", "MapData"),
        Row<ItemTypesConfig>("ItemTypesData.json", "ItemTypesConfig"),
        Row<BuildingsConfig>("Buildings.json", "BuildingsConfig"),
        Row<ObstaclesConfig>("Obstacles.json", "ObstaclesConfig"),
        Row<QuestElementsConfig>("QuestElements.json", "QuestElementsConfig"),
        Row<ChestsConfig>("Chests.json", "ChestsConfig"),
        Row<CharactersConfig>("Characters.json", "CharactersConfig"),
        Row<CollectablesConfig>("Collectables.json", "CollectablesConfig"),
        Row<SpecialWorkersConfig>("SpecialWorkers.json", "SpecialWorkersConfig"),
        Row<LocationsConfig>("Locations.json", "LocationsConfig"),
        Row<RewardConfig>("GameRewards.json", "RewardConfig"),
        Row<Models::Designs::Levels::LevelConfiguration>("LevelConfiguration.json", "LevelConfiguration"),
        Row<GraphicResourceConfig>("GraphicResourceData.json", "GraphicResourceConfig"),
        Row<DiscoveriesRewardConfig>("DiscoveriesRewardData.json", "DiscoveriesRewardConfig"),
        Row<CharactersQuestsConfig>("CharactersQuests.json", "CharactersQuestsConfig"),
        Row<StoryQuestsConfig>("StoryQuests.json", "StoryQuestsConfig"),
        Row<DialogsConfig>("DialogsData.json", "DialogsConfig"),
        Row<UIPrefabsConfig>("UIPrefabsData.json", "UIPrefabsConfig"),
        Row<VfxConfig>("VfxData.json", "VfxConfig"),
        Row<FirefliesConfig>("FirefliesData.json", "FirefliesConfig"),
        Row<Models::Designs::EnergyConfiguration>("EnergyConfiguration.json", "EnergyConfiguration"),
        Row<Models::Timers::TimerConfiguration>("TimerConfiguration.json", "TimerConfiguration"),
        Row<FlyItemConfig>("FlyItemData.json", "FlyItemConfig"),
        Row<Tutorial::SoftTutorialConfig>("SoftTutorials.json", "SoftTutorialConfig"),
        Row<CollectingSignConfig>("CollectingSignData.json", "CollectingSignConfig"),
        Row<AtlasesConfig>("AtlasData.json", "AtlasesConfig"),
        Row<ShopPackPrefabsConfig>("ShopPackPrefabsData.json", "ShopPackPrefabsConfig"),
        Row<BoostersMirrorConfig>("BoostersMirrorData.json", "BoostersMirrorConfig"),
        Row<MidasTouchConfig>("MidasTouchData.json", "MidasTouchConfig"),
        Row<MinesConfig>("Mines.json", "MinesConfig"),
        Row<HousesConfig>("Houses.json", "HousesConfig"),
        Row<EnergyBonus::EnergyBonusConfig>("EnergyBonus.json", "EnergyBonusConfig"),
        Row<Ads::AdPlacementsConfig>("AdPlacements.json", "AdPlacementsConfig"),
        Row<DailyTasks::DailyTasksConfig>("DailyTasks.json", "DailyTasksConfig"),
        Row<Store::StoreConfiguration>("StoreData.json", "StoreConfiguration"),
        Row<Models::Links::LinksConfiguration>("LinksConfiguration.json", "LinksConfiguration"),
        Row<Models::Languages::LanguagesConfiguration>("LanguagesConfiguration.json", "LanguagesConfiguration"),
        Row<CharactersAvatarConfig>("CharactersAvatar.json", "CharactersAvatarConfig"),
        Row<ItemGenerationConfiguration>("ItemsGenerationConfiguration.json", "ItemGenerationConfiguration"),
    };
    return table;
}

// Compares the full name exactly, case and extension included: "MapData.json" finds its row,
// "MapData" gives null. The pointer leads into the static table, so the caller must not free it.
const ConfigFileRow* FindConfigFile(std::string_view fileName) {
    for (const ConfigFileRow& row : ConfigFileTable())
        if (row.fileName == fileName) return &row;
    return nullptr;
}

}  // namespace ConfigsData
