/*
 * Turns a callback request for title data into an awaitable update and keeps the last model for
 * the getters. The coroutine raises inFlight_, hands two callbacks to the client and waits until
 * OnAnswer or OnFail lowers the flag, with the outcome in lastUpdateSucceeded_. A readable answer
 * goes through SetModel, which replaces the whole model and raises the event.
 */
#include "data/titledata/TitleDataProvider.hpp"

#include "engine/core/Log.hpp"
#include "engine/tasks/Awaitables.hpp"

namespace TitleData {

// The callbacks reach the provider through this shared cell rather than a raw this, so they can
// test whether it still exists.
TitleDataProvider::TitleDataProvider(ITitleDataClientApi& client)
    : client_(client), self_(std::make_shared<TitleDataProvider*>(this)) {}

TitleDataProvider::~TitleDataProvider() { *self_ = nullptr; }

engine::Task<bool> TitleDataProvider::UpdateTitleDataModelAsync() {
    if (inFlight_) {
        engine::log::Error("Failed to UpdateTitleDataModel - update already in progress!");
        auto inFlight = engine::WaitUntil([this] { return !inFlight_; });
        co_await inFlight;
        co_return lastUpdateSucceeded_;
    }
    // Raised before the request goes out: were an answer delivered during the call, setting the
    // flag afterwards would undo its clearing and the wait below would not end.
    inFlight_ = true;
    std::weak_ptr<TitleDataProvider*> weak = self_;
    client_.GetTitleDataModel(
        [weak](const nlohmann::json& result) {
            // The lock fails once the cell is freed; a null inside it means the destructor has
            // already run.
            if (auto self = weak.lock(); self && *self) (*self)->OnAnswer(result);
        },
        [weak](const std::string& message) {
            if (auto self = weak.lock(); self && *self) (*self)->OnFail(message);
        });
    auto answered = engine::WaitUntil([this] { return !inFlight_; });
    co_await answered;
    co_return lastUpdateSucceeded_;
}

void TitleDataProvider::OnAnswer(const nlohmann::json& result) {
    auto model = ReadTitleDataAnswer(result, known_);
    if (!model) {
        OnFail(model.error());
        return;
    }
    SetModel(std::move(*model));
}

void TitleDataProvider::OnFail(const std::string& message) {
    engine::log::Error("OnGetTitleModelFail[{}]: waiting for player to tap ok at network error window to restart",
                       message);
    // The outcome is written before the flag drops, because waiters read it once they see the flag
    // lowered.
    lastUpdateSucceeded_ = false;
    inFlight_ = false;
}

void TitleDataProvider::SetModel(TitleDataModel model) {
    // A new object is made rather than the old one changed, so a reader that copied the previous
    // pointer keeps a consistent model.
    model_ = std::make_shared<const TitleDataModel>(std::move(model));
    lastUpdateSucceeded_ = true;
    inFlight_ = false;
    // Raised last, so handlers find the new model in the getters and no update in progress.
    modelUpdated_.Raise();
}

// A getter returns null before the first model and for a record the model lacks. The pointer
// shares ownership, so a record outlives the model's replacement. Type adds const to the record,
// except for the store configuration, which callers receive as mutable.
#define MERGE_TITLE_GETTER(Type, Getter, Member)            \
    Type TitleDataProvider::Getter() const {                \
        return model_ ? Type(model_->Member) : Type();      \
    }

MERGE_TITLE_GETTER(std::shared_ptr<const ConfigsData::CharactersConfig>, GetCharactersConfig, CharactersConfig)
MERGE_TITLE_GETTER(std::shared_ptr<const ConfigsData::StoryQuestsConfig>, GetStoryQuestsConfig, StoryQuestsConfig)
MERGE_TITLE_GETTER(std::shared_ptr<const ConfigsData::CharactersQuestsConfig>, GetCharactersQuestsConfig,
                   CharactersQuestsConfig)
MERGE_TITLE_GETTER(std::shared_ptr<const ConfigsData::RewardConfig>, GetRewardsConfig, RewardsConfig)
MERGE_TITLE_GETTER(std::shared_ptr<const ConfigsData::LocationsConfig>, GetLocationsConfig, LocationsConfig)
MERGE_TITLE_GETTER(std::shared_ptr<const ConfigsData::MapData>, GetMapData, MapData)
MERGE_TITLE_GETTER(std::shared_ptr<const ConfigsData::ChestsConfig>, GetChestsConfig, ChestsConfig)
MERGE_TITLE_GETTER(std::shared_ptr<const ConfigsData::ObstaclesConfig>, GetObstaclesConfig, ObstaclesConfig)
MERGE_TITLE_GETTER(std::shared_ptr<const ConfigsData::MinesConfig>, GetMinesConfig, MinesConfig)
MERGE_TITLE_GETTER(std::shared_ptr<const ConfigsData::QuestElementsConfig>, GetQuestElementsConfig, QuestElementsConfig)
MERGE_TITLE_GETTER(std::shared_ptr<const ConfigsData::BuildingsConfig>, GetBuildingsConfig, BuildingsConfig)
MERGE_TITLE_GETTER(std::shared_ptr<const ConfigsData::ShopPackPrefabsConfig>, GetShopPackPrefabsConfig,
                   ShopPackPrefabsConfig)
MERGE_TITLE_GETTER(std::shared_ptr<const ConfigsData::AppConfig>, GetAppConfig, AppConfig)
MERGE_TITLE_GETTER(std::shared_ptr<const ConfigsData::Offers::OffersConfig>, GetOffersConfig, OffersDataConfiguration)
MERGE_TITLE_GETTER(std::shared_ptr<ConfigsData::Store::StoreConfiguration>, GetStoreConfig, StoreConfig)
MERGE_TITLE_GETTER(std::shared_ptr<const ConfigsData::HousesConfig>, GetHousesConfig, HousesConfig)

#undef MERGE_TITLE_GETTER

}  // namespace TitleData
