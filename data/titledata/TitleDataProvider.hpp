#pragma once
// Holds the backend's title data and serves each record through its provider interface.
//
// UpdateTitleDataModelAsync asks the title-data client once and reports whether a new model was
// stored. An answer with an "error" member or without "titleDataModel", and a transport failure,
// keep the previous model, fire no ModelUpdated and report failure; the in-flight flag is always
// cleared. A call while an update is in flight logs the refusal, sends nothing and waits for
// that update's outcome.

#include "data/titledata/ConfigProviders.hpp"
#include "data/titledata/TitleDataModel.hpp"
#include "engine/core/Event.hpp"
#include "engine/tasks/Task.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace TitleData {

// The server function "getTitleDataModel" as the provider sees it; the backend client that sends
// it through the request queue implements this. Exactly one callback runs, later, on the main
// thread: success with the answer's function result, fail with the failure's message.
class ITitleDataClientApi {
public:
    virtual ~ITitleDataClientApi() = default;
    virtual void GetTitleDataModel(std::function<void(const nlohmann::json& result)> success,
                                   std::function<void(const std::string& message)> fail) = 0;
};

class TitleDataProvider final : public ICharacterConfigProvider,
                                public IStoryQuestsConfigProvider,
                                public ICharacterQuestsConfigProvider,
                                public IRewardsConfigProvider,
                                public ILocationsConfigProvider,
                                public IMapDataConfigProvider,
                                public IChestsConfigProvider,
                                public IObstaclesConfigProvider,
                                public IMinesConfigProvider,
                                public IQuestElementsConfigProvider,
                                public IBuildingsConfigProvider,
                                public IShopPackPrefabsConfigProvider,
                                public IAppConfigProvider,
                                public IOffersConfigProvider,
                                public IStoreConfigProvider,
                                public IHousesConfigProvider {
public:
    explicit TitleDataProvider(ITitleDataClientApi& client);
    ~TitleDataProvider() override;
    TitleDataProvider(const TitleDataProvider&) = delete;
    TitleDataProvider& operator=(const TitleDataProvider&) = delete;

    // True when a new model was stored.
    engine::Task<bool> UpdateTitleDataModelAsync();

    // The last model received; none until the first successful update.
    const std::shared_ptr<const TitleDataModel>& Model() const { return model_; }
    bool UpdateInProgress() const { return inFlight_; }
    engine::Event<>& ModelUpdated() { return modelUpdated_; }

    // Stores a model as if an update had brought it (composition and tests).
    void SetModel(TitleDataModel model);
    // Where an answer's members that were read already come from (the game's configuration).
    void UseKnownConfigs(KnownConfigs known) { known_ = std::move(known); }

    std::shared_ptr<const ConfigsData::CharactersConfig> GetCharactersConfig() const override;
    std::shared_ptr<const ConfigsData::StoryQuestsConfig> GetStoryQuestsConfig() const override;
    std::shared_ptr<const ConfigsData::CharactersQuestsConfig> GetCharactersQuestsConfig() const override;
    std::shared_ptr<const ConfigsData::RewardConfig> GetRewardsConfig() const override;
    std::shared_ptr<const ConfigsData::LocationsConfig> GetLocationsConfig() const override;
    std::shared_ptr<const ConfigsData::MapData> GetMapData() const override;
    std::shared_ptr<const ConfigsData::ChestsConfig> GetChestsConfig() const override;
    std::shared_ptr<const ConfigsData::ObstaclesConfig> GetObstaclesConfig() const override;
    std::shared_ptr<const ConfigsData::MinesConfig> GetMinesConfig() const override;
    std::shared_ptr<const ConfigsData::QuestElementsConfig> GetQuestElementsConfig() const override;
    std::shared_ptr<const ConfigsData::BuildingsConfig> GetBuildingsConfig() const override;
    std::shared_ptr<const ConfigsData::ShopPackPrefabsConfig> GetShopPackPrefabsConfig() const override;
    std::shared_ptr<const ConfigsData::AppConfig> GetAppConfig() const override;
    std::shared_ptr<const ConfigsData::Offers::OffersConfig> GetOffersConfig() const override;
    std::shared_ptr<ConfigsData::Store::StoreConfiguration> GetStoreConfig() const override;
    std::shared_ptr<const ConfigsData::HousesConfig> GetHousesConfig() const override;

private:
    void OnAnswer(const nlohmann::json& result);
    void OnFail(const std::string& message);

    ITitleDataClientApi& client_;
    KnownConfigs known_;
    std::shared_ptr<const TitleDataModel> model_;
    engine::Event<> modelUpdated_;
    bool inFlight_ = false;
    bool lastUpdateSucceeded_ = false;
    // Callbacks that arrive after the provider is gone do nothing.
    std::shared_ptr<TitleDataProvider*> self_;
};

}  // namespace TitleData
