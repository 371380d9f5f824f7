/*
 * Turns gameplay signals into experience reports and writes the backend's answers into the level
 * model. The signal handlers find an amount and pass it through IncreaseExperience to Send, whose
 * callbacks either update the model or park the gain in held_. The end of the initial loading is
 * the turning point: it sets loaded_, announces the level-ups collected until then and resends the
 * held gains. Initialize has to run before signals have an effect, and subscribed_ pairs it with
 * Dispose.
 */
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
    // A second call without a Dispose between would subscribe the handlers twice, and one merge
    // would then be reported as two gains.
    if (subscribed_) return;
    modelChangedId_ = levelModel_.ModelChangedEvent.Subscribe([this] { UserProgressionDataChanged.Raise(); });
    signalBus_.Subscribe<::Signals::Merge::MergeResponseSuccessSignal>(this, &UserProgressService::OnMerge);
    signalBus_.Subscribe<::Signals::MapItems::MapItemDegradeSignal>(this, &UserProgressService::OnDegrade);
    signalBus_.Subscribe<::Signals::MapItems::ChestOpenedSignal>(this, &UserProgressService::OnChestOpened);
    signalBus_.Subscribe<::Signals::MapItems::EndBuildSignal>(this, &UserProgressService::OnEndBuild);
    signalBus_.Subscribe<::Signals::LocalData::InitialLoadingFinishedSignal>(
        this, &UserProgressService::OnInitialLoadingFinished);
    // The token is captured by value, so the callback can test it without touching this, which may
    // be gone by the time an answer arrives.
    profileClientApi_.OnEarlierUpdate([this, alive = scope_.Token()](const ExperienceUpdate& update) {
        if (!alive.IsCancellationRequested()) OnEarlierUpdate(update);
    });
    subscribed_ = true;
}

void UserProgressService::Dispose() {
    // The destructor calls Dispose too, so after an explicit Dispose the second call ends here.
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
    // Handlers pass their amounts on unchecked, so a merge or a building worth 0 experience stops
    // here without a request.
    if (experience <= 0) return;
    // The id is fixed here, once per gain, and travels inside the HeldGain, so a resend through
    // Send reuses it instead of drawing a new one.
    Send({experience, profileClientApi_.NewRequestId()});
}

int UserProgressService::HeldExperience() const {
    // Summed in 64 bits and capped at the end: held gains of 2,000,000,000 and 500,000,000 give
    // 2,147,483,647 rather than a signed overflow, which would be undefined.
    long long total = 0;
    for (const auto& gain : held_) total += gain.Amount;
    return total > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(total);
}

// Used both for new gains and for resends. The fail and dropped callbacks each carry their own
// copy of the gain, so whichever runs can move it into held_ with amount and id intact.
void UserProgressService::Send(HeldGain gain) {
    const engine::CancellationToken alive = scope_.Token();
    const int amount = gain.Amount;
    const std::string requestId = gain.RequestId;
    profileClientApi_.AddUserExperience(
        amount,
        [this, alive](const ExperienceUpdate& update) {
            if (!alive.IsCancellationRequested()) OnUpdateExperience(update);
        },
        [this, alive, gain](const ClientApi::RequestError& error) {
            if (!alive.IsCancellationRequested()) OnUpdateExperienceFail(gain, error);
        },
        [this, alive, gain] {
            if (!alive.IsCancellationRequested()) OnUpdateExperienceDropped(gain);
        },
        requestId);
}

void UserProgressService::OnMerge(const ::Signals::Merge::MergeResponseSuccessSignal& signal) {
    IncreaseExperience(signal.MergeRewardXpAmount);
}

void UserProgressService::OnDegrade(const ::Signals::MapItems::MapItemDegradeSignal& signal) {
    IncreaseExperience(signal.XpReward);
}

void UserProgressService::OnChestOpened(const ::Signals::MapItems::ChestOpenedSignal& signal) {
    const auto config = chestsConfigProvider_.GetChestsConfig();
    // A config that is not there and an unknown id end the same way: the pointer is null, the id
    // is logged and no request goes out.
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

void UserProgressService::OnEarlierUpdate(const ExperienceUpdate& update) {
    // Once the loading has finished, a late answer is treated like that of a current gain. Before
    // that, one without a reward id is discarded, since it announces no new level.
    if (loaded_) {
        OnUpdateExperience(update);
        return;
    }
    // The profile on its way holds the level already: the level-up waits for the loading's end.
    if (!update.RewardId.empty()) earlierLevelUps_.push_back(update);
}

void UserProgressService::OnInitialLoadingFinished() {
    // Set before the loop, so an earlier run's answer that comes in from here on is applied
    // directly and not added to a list nobody would read until another loading ends.
    loaded_ = true;
    std::vector<ExperienceUpdate> levelUps;
    // Swapping empties the member first: signals fired in the loop may lead back into this class
    // without disturbing the list being walked, and a later loading does not announce the same
    // levels again.
    levelUps.swap(earlierLevelUps_);
    for (const ExperienceUpdate& update : levelUps) {
        engine::log::Info("UserProgressService: level {} reached by a gain of an earlier run", update.Level);
        AnnounceLevelUp(update);
    }
    if (held_.empty()) return;
    std::vector<HeldGain> held;
    // A resend that fails puts its gain back into held_. Walking a separate list keeps that
    // push_back from invalidating the loop and leaves the gain waiting for the next loading.
    held.swap(held_);
    engine::log::Info("UserProgressService: sending {} experience held since a failed report", [&] {
        long long total = 0;
        for (const auto& gain : held) total += gain.Amount;
        return total;
    }());
    // Each under the id of its first send: one the backend applied already is not applied again.
    for (auto& gain : held) Send(std::move(gain));
}

void UserProgressService::OnUpdateExperience(const ExperienceUpdate& update) {
    // The comparison must come before the model changes. With local level 4, an answer of level 5,
    // bounds 500 and 800 and experience 520 first stores 500, 800 and 5 and announces, then stores
    // 520. An answer still at level 4 stores only the experience, leaving the bounds alone.
    if (update.Level > levelModel_.Level()) AnnounceLevelUp(update);
    levelModel_.SetExperience(update.Experience);
}

void UserProgressService::AnnounceLevelUp(const ExperienceUpdate& update) {
    // Keeps an older level-up from lowering the model. If the profile loaded at level 7 and
    // earlier answers for 6 and 7 were waiting, 6 is only announced, while 7 also writes its
    // bounds; both fire the signal and ask for a window.
    if (update.Level >= levelModel_.Level()) {
        levelModel_.SetCurrentLevelExperience(update.CurrentLevelExperience);
        levelModel_.SetNextLevelExperience(update.NextLevelExperience);
        levelModel_.SetLevel(update.Level);
    }
    signalBus_.Fire(::Signals::UserLevelUpSignal(update.Level, update.RewardId));
    ::Signals::UI::ShowWindowSignal show;
    show.WindowType = NewLevelWindowType();
    show.LayerType = ::Core::Ui::Manager::LayerType::Window;
    // The window gets the level and reward id of this update, not of the model, so several
    // level-ups announced in a row keep their own rewards.
    show.WindowModel = std::make_shared<NewLevelWindowModel>(update.Level, update.RewardId);
    show.OpenImmediate = false;
    signalBus_.Fire(show);
}

void UserProgressService::OnUpdateExperienceFail(HeldGain gain, const ClientApi::RequestError& error) {
    engine::log::Error("OnUpdateExperienceFail: {}", error.Message);
    // Resending a refused gain would repeat a request the backend has already turned down, so the
    // gain ends here and is not counted by HeldExperience.
    if (error.Refusal) return;  // the backend answered with an error: not to be resent
    held_.push_back(std::move(gain));
}

void UserProgressService::OnUpdateExperienceDropped(HeldGain gain) {
    engine::log::Warning("UserProgressService: experience report of {} dropped; held for the next load", gain.Amount);
    held_.push_back(std::move(gain));
}

}  // namespace Services::Progression
