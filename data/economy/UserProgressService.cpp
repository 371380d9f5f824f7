#include "data/economy/UserProgressService.hpp"

#include "app/signals/AppSignals.hpp"
#include "app/signals/EconomySignals.hpp"
#include "app/signals/MapItemSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "data/config/FieldObjectData.hpp"
#include "data/economy/NewLevelWindowModel.hpp"
#include "engine/core/Log.hpp"

#include <limits>

namespace Services::Progression {

UserProgressService::UserProgressService(engine::SignalBus& signalBus, IExperienceClientApi& profileClientApi,
                                         const TitleData::IBuildingsConfigProvider& buildingsConfigProvider,
                                         const TitleData::IChestsConfigProvider& chestsConfigProvider,
                                         ::Models::ILevelModel& levelModel)
    : signalBus_(signalBus),
      profileClientApi_(profileClientApi),
      buildingsConfigProvider_(buildingsConfigProvider),
      chestsConfigProvider_(chestsConfigProvider),
      levelModel_(levelModel) {}

UserProgressService::~UserProgressService() { Dispose(); }

void UserProgressService::Initialize() {
    if (subscribed_) return;
    modelChangedId_ = levelModel_.ModelChangedEvent.Subscribe([this] { UserProgressionDataChanged.Raise(); });
    signalBus_.Subscribe<::Signals::Merge::MergeResponseSuccessSignal>(this, &UserProgressService::OnMerge);
    signalBus_.Subscribe<::Signals::MapItems::MapItemDegradeSignal>(this, &UserProgressService::OnDegrade);
    signalBus_.Subscribe<::Signals::MapItems::ChestOpenedSignal>(this, &UserProgressService::OnChestOpened);
    signalBus_.Subscribe<::Signals::MapItems::EndBuildSignal>(this, &UserProgressService::OnEndBuild);
    signalBus_.Subscribe<::Signals::LocalData::InitialLoadingFinishedSignal>(
        this, &UserProgressService::OnInitialLoadingFinished);
    subscribed_ = true;
}

void UserProgressService::Dispose() {
    if (!subscribed_) return;
    levelModel_.ModelChangedEvent.Unsubscribe(modelChangedId_);
    signalBus_.TryUnsubscribe<::Signals::Merge::MergeResponseSuccessSignal>(this, &UserProgressService::OnMerge);
    signalBus_.TryUnsubscribe<::Signals::MapItems::MapItemDegradeSignal>(this, &UserProgressService::OnDegrade);
    signalBus_.TryUnsubscribe<::Signals::MapItems::ChestOpenedSignal>(this, &UserProgressService::OnChestOpened);
    signalBus_.TryUnsubscribe<::Signals::MapItems::EndBuildSignal>(this, &UserProgressService::OnEndBuild);
    signalBus_.TryUnsubscribe<::Signals::LocalData::InitialLoadingFinishedSignal>(
        this, &UserProgressService::OnInitialLoadingFinished);
    subscribed_ = false;
}

void UserProgressService::IncreaseExperience(int experience) {
    if (experience <= 0) return;
    std::weak_ptr<char> alive = alive_;
    profileClientApi_.AddUserExperience(
        experience,
        [this, alive](const ExperienceUpdate& update) {
            if (!alive.expired()) OnUpdateExperience(update);
        },
        [this, alive, experience](const ClientApi::RequestError& error) {
            if (!alive.expired()) OnUpdateExperienceFail(experience, error);
        },
        [this, alive, experience] {
            if (!alive.expired()) OnUpdateExperienceDropped(experience);
        });
}

void UserProgressService::OnMerge(const ::Signals::Merge::MergeResponseSuccessSignal& signal) {
    IncreaseExperience(signal.MergeRewardXpAmount);
}

void UserProgressService::OnDegrade(const ::Signals::MapItems::MapItemDegradeSignal& signal) {
    IncreaseExperience(signal.XpReward);
}

void UserProgressService::OnChestOpened(const ::Signals::MapItems::ChestOpenedSignal& signal) {
    const auto config = chestsConfigProvider_.GetChestsConfig();
    const auto* chest = config == nullptr ? nullptr : config->GetChestData(signal.ChestDesignModelId);
    if (chest == nullptr) {
        engine::log::Error("UserProgressService: no chest record {}; no experience", signal.ChestDesignModelId);
        return;
    }
    IncreaseExperience(chest->Xp);
}

void UserProgressService::OnEndBuild(const ::Signals::MapItems::EndBuildSignal& signal) {
    const auto config = buildingsConfigProvider_.GetBuildingsConfig();
    const auto* building = config == nullptr ? nullptr : config->GetBuildingData(signal.BuildingDesignId);
    if (building == nullptr) {
        engine::log::Error("UserProgressService: no building record {}; no experience", signal.BuildingDesignId);
        return;
    }
    IncreaseExperience(building->Xp);
}

void UserProgressService::OnInitialLoadingFinished() {
    if (heldExperience_ <= 0) return;
    const int held = heldExperience_;
    heldExperience_ = 0;
    engine::log::Info("UserProgressService: sending {} experience held since a failed report", held);
    IncreaseExperience(held);
}

void UserProgressService::OnUpdateExperience(const ExperienceUpdate& update) {
    if (update.Level > levelModel_.Level()) {
        levelModel_.SetCurrentLevelExperience(update.CurrentLevelExperience);
        levelModel_.SetNextLevelExperience(update.NextLevelExperience);
        levelModel_.SetLevel(update.Level);
        signalBus_.Fire(::Signals::UserLevelUpSignal(update.Level, update.RewardId));
        ::Signals::UI::ShowWindowSignal show;
        show.WindowType = NewLevelWindowType();
        show.LayerType = ::Core::Ui::Manager::LayerType::Window;
        show.WindowModel = std::make_shared<NewLevelWindowModel>(update.Level, update.RewardId);
        show.OpenImmediate = false;
        signalBus_.Fire(show);
    }
    levelModel_.SetExperience(update.Experience);
}

void UserProgressService::OnUpdateExperienceFail(int amount, const ClientApi::RequestError& error) {
    engine::log::Error("OnUpdateExperienceFail: {}", error.Message);
    if (error.HttpCode == 0) return;  // the backend refused it: not to be resent
    if (heldExperience_ > std::numeric_limits<int>::max() - amount) {
        engine::log::Error("UserProgressService: held experience would overflow; {} dropped", amount);
        return;
    }
    heldExperience_ += amount;
}

void UserProgressService::OnUpdateExperienceDropped(int amount) {
    engine::log::Warning("UserProgressService: experience report of {} dropped; held for the next load", amount);
    if (heldExperience_ > std::numeric_limits<int>::max() - amount) return;
    heldExperience_ += amount;
}

}  // namespace Services::Progression
