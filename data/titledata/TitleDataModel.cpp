#include "data/titledata/TitleDataModel.hpp"

namespace TitleData {

void ExtraWorkersConfigurationModel::Describe(Data::Json::JsonReader& r) {
    r.Member("extraWorkersCount", ExtraWorkersCount);
    r.Member("hirePricePlaceholder", HirePricePlaceholder);
    r.Member("hireDiscountPricePlaceholder", HireDiscountPricePlaceholder);
    int lifetimeSeconds = 0;
    if (r.Member("extraWorkersLifetime", lifetimeSeconds)) ExtraWorkersLifetime = std::chrono::seconds(lifetimeSeconds);
}

void FeatureAvailabilityConfigurationModel::Describe(Data::Json::JsonReader& r) {
    r.Member("buyExtraWorkerRequirements", BuyExtraWorkerRequirements);
}

void TitleDataModel::Describe(Data::Json::JsonReader& r) {
    r.Member("extraWorkersConfiguration", ExtraWorkersConfiguration);
    r.Member("characterQuestsConfiguration", CharactersQuestsConfig);
    r.Member("charactersConfiguration", CharactersConfig);
    r.Member("storyQuestsConfiguration", StoryQuestsConfig);
    r.Member("featureAvailabilityConfiguration", FeatureAvailabilityConfiguration);
    r.Member("rewardsConfiguration", RewardsConfig);
    r.Member("locationsConfiguration", LocationsConfig);
    r.Member("mapDataConfiguration", MapData);
    r.Member("chestsConfiguration", ChestsConfig);
    r.Member("obstaclesConfiguration", ObstaclesConfig);
    r.Member("minesConfiguration", MinesConfig);
    r.Member("questElementsConfiguration", QuestElementsConfig);
    r.Member("buildingsConfiguration", BuildingsConfig);
    r.Member("storeDataConfiguration", StoreConfig);
    r.Member("shopPackPrefabsDataConfiguration", ShopPackPrefabsConfig);
    r.Member("offersDataConfiguration", OffersDataConfiguration);
    r.Member("appConfiguration", AppConfig);
    r.Member("housesConfiguration", HousesConfig);
}

void GetTitleDataModelResponse::Describe(Data::Json::JsonReader& r) {
    r.Member("error", error);
    r.Member("titleDataModel", titleDataModel);
}

tl::expected<TitleDataModel, std::string> ReadTitleDataAnswer(const nlohmann::json& result) {
    auto answer = Data::Json::ReadJson<GetTitleDataModelResponse>(result, "getTitleDataModel");
    if (!answer) return tl::unexpected(std::move(answer.error()));
    if (answer->error) return tl::unexpected("getTitleDataModel: error answer " + answer->error->dump());
    if (!answer->titleDataModel) return tl::unexpected(std::string("getTitleDataModel: the answer has no titleDataModel"));
    return std::move(*answer->titleDataModel);
}

}  // namespace TitleData
