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
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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

// The answer of "getTitleDataModel", {"titleDataModel": {...}}, whose members are the documents
// read from the design files, each shared with the file it was read from (the game's
// configuration reads the same documents): held once, and answered without a copy. A member's
// document lives in the answer itself when the answer took it as its file was parsed (Adopt); one
// parsed earlier in the process is copied in (Set).
class TitleDataDocument {
public:
    TitleDataDocument();
    // A copy has an answer of its own; the documents stay shared.
    TitleDataDocument(const TitleDataDocument& other);
    TitleDataDocument& operator=(const TitleDataDocument& other);
    TitleDataDocument(TitleDataDocument&&) noexcept = default;
    TitleDataDocument& operator=(TitleDataDocument&&) noexcept = default;

    // When a member is read from the design file `relative`, takes `doc`, just parsed from it,
    // into the answer and returns it there (shared, read-only); otherwise null, `doc` untouched.
    std::shared_ptr<const nlohmann::json> Adopt(const std::string& relative, nlohmann::json&& doc);
    // Makes `value` the member's document. Only while the document is built, before it answers.
    void Set(const std::string& member, const std::shared_ptr<const nlohmann::json>& value);
    // The member's document, or null.
    const nlohmann::json* Find(std::string_view member) const;
    // The whole answer, shared and read-only.
    std::shared_ptr<const nlohmann::json> Answer() const { return answer_; }
    std::size_t size() const;

private:
    nlohmann::json& Members();  // the answer's "titleDataModel"
    bool Adopted(std::string_view member) const;

    std::shared_ptr<nlohmann::json> answer_;
    std::vector<std::string> adopted_;  // members whose document lives in the answer, shared
};

// Builds the "titleDataModel" document from `designDir` and checks the design references.
//
// With a `checkedDir`, the check is remembered there (the file "design-checked" holds a
// fingerprint of the design files' bytes and of this program's file): a later start over the
// same bytes and the same program skips the check, which always comes out the same for them.
//
// A design file that is present but not a JSON object, or lacks its record list, stops the start.
// A missing Configs file is logged as an error and its member is sent with empty lists (the game
// needs all eighteen members); references into a missing file are not checked. A missing
// TitleOnly file gives the documented default terms. Throws std::runtime_error whose message
// names the file and each broken reference.
//
// `model` is the document to fill. The members' files parsed while it takes them (a DesignHomeScope
// over its Adopt, as LoadDesignData holds one over all of its loaders) are parsed into its answer.
void LoadTitleData(TitleDataDocument& model, const std::filesystem::path& designDir,
                   const std::filesystem::path& checkedDir = {});

// The file of `checkedDir` that remembers a passed reference check, and what it holds for the
// design files of `designDir` as this program reads them (empty: nothing to tie it to).
inline constexpr const char* kDesignCheckedFile = "design-checked";
std::string DesignFingerprint(const std::filesystem::path& designDir);

// The broken references among the design files of `designDir`, each as one line naming the file,
// the record and the missing id. Empty when the design is consistent. Throws std::runtime_error
// only for a file that cannot be read as JSON.
std::vector<std::string> CheckDesignReferences(const std::filesystem::path& designDir);

// "getTitleDataModel": {"titleDataModel": the document built at start}.
void RegisterTitleDataFunctions(FunctionRegistry& registry);

}  // namespace server
