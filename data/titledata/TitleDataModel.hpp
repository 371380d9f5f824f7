#pragma once
// The backend's title data: the answer of "getTitleDataModel", eighteen optional records that
// override parts of the local configuration. An absent member is a null record.

#include "app/time/DateTime.hpp"
#include "data/config/FieldObjectData.hpp"
#include "data/config/MapConfigs.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "data/config/QuestConfigs.hpp"
#include "data/config/RequirementData.hpp"
#include "data/config/RewardConfigs.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "data/config/StoreConfigs.hpp"

#include <nlohmann/json.hpp>
#include <tl/expected.hpp>

#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace TitleData {

// The terms of the extra worker the player can hire.
class ExtraWorkersConfigurationModel {
public:
    int ExtraWorkersCount = 1;
    std::string HirePricePlaceholder;
    std::string HireDiscountPricePlaceholder;
    Core::TimeSpan ExtraWorkersLifetime{0};  // whole seconds on the wire
    void Describe(Data::Json::JsonReader& r);
};

class FeatureAvailabilityConfigurationModel {
public:
    std::vector<std::shared_ptr<ConfigsData::Requirements::RequirementData>> BuyExtraWorkerRequirements;
    void Describe(Data::Json::JsonReader& r);
};

class TitleDataModel {
public:
    std::shared_ptr<ExtraWorkersConfigurationModel> ExtraWorkersConfiguration;
    std::shared_ptr<ConfigsData::CharactersQuestsConfig> CharactersQuestsConfig;
    std::shared_ptr<ConfigsData::CharactersConfig> CharactersConfig;
    std::shared_ptr<ConfigsData::StoryQuestsConfig> StoryQuestsConfig;
    std::shared_ptr<FeatureAvailabilityConfigurationModel> FeatureAvailabilityConfiguration;
    std::shared_ptr<ConfigsData::RewardConfig> RewardsConfig;
    std::shared_ptr<ConfigsData::LocationsConfig> LocationsConfig;
    std::shared_ptr<ConfigsData::MapData> MapData;
    std::shared_ptr<ConfigsData::ChestsConfig> ChestsConfig;
    std::shared_ptr<ConfigsData::ObstaclesConfig> ObstaclesConfig;
    std::shared_ptr<ConfigsData::MinesConfig> MinesConfig;
    std::shared_ptr<ConfigsData::QuestElementsConfig> QuestElementsConfig;
    std::shared_ptr<ConfigsData::BuildingsConfig> BuildingsConfig;
    std::shared_ptr<ConfigsData::Store::StoreConfiguration> StoreConfig;
    std::shared_ptr<ConfigsData::ShopPackPrefabsConfig> ShopPackPrefabsConfig;
    std::shared_ptr<ConfigsData::Offers::OffersConfig> OffersDataConfiguration;
    std::shared_ptr<ConfigsData::AppConfig> AppConfig;
    std::shared_ptr<ConfigsData::HousesConfig> HousesConfig;

    void Describe(Data::Json::JsonReader& r);
};

// The answer: an optional "error" object and the optional "titleDataModel".
class GetTitleDataModelResponse {
public:
    std::optional<nlohmann::json> error;
    std::optional<TitleDataModel> titleDataModel;
    void Describe(Data::Json::JsonReader& r);
};

// The configuration already read from exactly this document (that document, not an equal one),
// or null: a member that is such a document is taken as it was read, not read again.
using KnownConfigs = std::function<std::shared_ptr<ConfigsData::BaseConfig>(const nlohmann::json& doc)>;

// Reads a "getTitleDataModel" function result. An answer that cannot be read, that carries an
// "error" member or that lacks "titleDataModel" is an error text.
tl::expected<TitleDataModel, std::string> ReadTitleDataAnswer(const nlohmann::json& result,
                                                              const KnownConfigs& known = {});

}  // namespace TitleData
