#pragma once
// The title data: the backend's copy of the design records that the game prefers over its own
// files ("getTitleDataModel"). Built once at start from the design folder: fourteen members are
// the texts of Configs/*.json as they stand (type names kept), four come from
// Server/TitleOnly/*.json. Before the document is accepted, the references between the design
// files are checked (items, chains, rewards, locations, quests, dialogs, store packs, ads, the
// start field); a broken one stops the start with a message that names it.

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace server {

class FunctionRegistry;

struct TitleDataMember {
    const char* member;  // the member of "titleDataModel"
    const char* file;    // its source, relative to the design folder
};

// The eighteen members, in the order they are written.
inline constexpr std::array<TitleDataMember, 18> kTitleDataMembers = {{
    {"buildingsConfiguration", "Configs/Buildings.json"},
    {"obstaclesConfiguration", "Configs/Obstacles.json"},
    {"questElementsConfiguration", "Configs/QuestElements.json"},
    {"chestsConfiguration", "Configs/Chests.json"},
    {"charactersConfiguration", "Configs/Characters.json"},
    {"minesConfiguration", "Configs/Mines.json"},
    {"housesConfiguration", "Configs/Houses.json"},
    {"locationsConfiguration", "Configs/Locations.json"},
    {"mapDataConfiguration", "Configs/MapData.json"},
    {"rewardsConfiguration", "Configs/GameRewards.json"},
    {"storyQuestsConfiguration", "Configs/StoryQuests.json"},
    {"characterQuestsConfiguration", "Configs/CharactersQuests.json"},
    {"storeDataConfiguration", "Configs/StoreData.json"},
    {"shopPackPrefabsDataConfiguration", "Configs/ShopPackPrefabsData.json"},
    {"appConfiguration", "Server/TitleOnly/AppConfig.json"},
    {"offersDataConfiguration", "Server/TitleOnly/Offers.json"},
    {"extraWorkersConfiguration", "Server/TitleOnly/ExtraWorkers.json"},
    {"featureAvailabilityConfiguration", "Server/TitleOnly/FeatureAvailability.json"},
}};

// Builds the "titleDataModel" object from `designDir` and checks the design references.
//
// A design file that is present but not a JSON object, or lacks its record list, stops the start.
// A missing Configs file is logged as an error and its member is sent with empty lists (the game
// needs all eighteen members); references into a missing file are not checked. A missing
// TitleOnly file gives the documented default terms. Throws std::runtime_error whose message
// names the file and each broken reference.
nlohmann::json LoadTitleData(const std::filesystem::path& designDir);

// The broken references among the design files of `designDir`, each as one line naming the file,
// the record and the missing id. Empty when the design is consistent. Throws std::runtime_error
// only for a file that cannot be read as JSON.
std::vector<std::string> CheckDesignReferences(const std::filesystem::path& designDir);

// "getTitleDataModel": {"titleDataModel": the document built at start}.
void RegisterTitleDataFunctions(FunctionRegistry& registry);

}  // namespace server
