/*
 * Sends out groups of fireflies on a timer, advances their flight each frame and pays for their
 * landings with a map item or a chosen ad reward. A firefly enters through CreateFirefly, which
 * listens to its events, and leaves through OnFireflyLifeEnd, which stops listening. The ad path
 * runs over several callbacks: tap, choice in the window, result of the ad, landing. They share
 * adFirefly_ and the chosen reward, and each way out of the path has to clear these, because a set
 * adFirefly_ blocks further ad taps. Initialize must run before the first tick, and Dispose undoes
 * its subscriptions.
 */
#include "features/fireflies/FirefliesService.hpp"

#include "app/signals/AppSignals.hpp"
#include "app/signals/EconomySignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/signals/ShopSignals.hpp"
#include "app/time/ITimeProvider.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "data/profile/DronesDataModel.hpp"
#include "data/profile/FirefliesDataModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/signals/SignalBus.hpp"
#include "features/drones/DroneService.hpp"
#include "features/midas/MidasTouch.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/ItemGeneratorService.hpp"
#include "shop/ads/AdsFacade.hpp"

#include <algorithm>

namespace Game::Fireflies {

namespace {
constexpr std::int64_t kTicksPerDay = 86'400LL * Core::kTicksPerSecond;
using Signals::LocalData::InitialLoadingFinishedSignal;
using ::Services::Fireflies::FireflyAdRewardSelectedSignal;
}  // namespace

FirefliesService::FirefliesService(Services services) : services_(std::move(services)) {}

// An earlier Dispose clears initialized_, so the second call made here does nothing.
FirefliesService::~FirefliesService() { Dispose(); }

// Without a time service the clock stands at MinValue, so a positive startup delay never runs out
// and no group sets off.
Core::DateTime FirefliesService::Now() const {
    return services_.Time != nullptr ? services_.Time->CurrentTime() : Core::DateTime::MinValue();
}

float FirefliesService::Draw(float min, float max) {
    return services_.Random != nullptr ? services_.Random->Range(min, max) : engine::Random::Shared().Range(min, max);
}

void FirefliesService::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    fireflies_.clear();
    if (services_.SignalBus != nullptr) {
        services_.SignalBus->Subscribe<InitialLoadingFinishedSignal>(this, &FirefliesService::OnInitialLoadingFinished);
        services_.SignalBus->Subscribe<FireflyAdRewardSelectedSignal>(this, &FirefliesService::OnFireflyAdRewardSelected);
    }
    if (services_.Midas != nullptr) {
        midasId_ = services_.Midas->StateChanged.Subscribe([this](bool active) { OnMidasModeStateChanged(active); });
    }
    if (services_.Ads != nullptr) {
        rewardId_ = services_.Ads->RewardedVideoAdReceivedReward.Subscribe(
            [this](const std::string& placement, const std::string&, int) { OnAdRewardReceived(placement); });
        failedId_ = services_.Ads->RewardedVideoAdShowFailed.Subscribe(
            [this](const std::string& placement, const std::string&) { OnAdNotRewarded(placement); });
    }
    if (services_.AdClosed != nullptr) {
        // A closed ad that was rewarded is left to the reward event; only an unrewarded one counts
        // as refused.
        closedId_ = services_.AdClosed->Subscribe([this](const std::string& placement, bool rewarded) {
            if (!rewarded) OnAdNotRewarded(placement);
        });
    }
    RequestAdRewards();
    // The first group waits for the startup delay; after that Tick sets the spawn interval.
    nextGeneration_ = Now() + Core::SecondsToTimeSpanRoundedToMilliseconds(StartupDelayInSecond);
}

void FirefliesService::Dispose() {
    if (!initialized_) return;
    initialized_ = false;
    // Cancels the token that the reward request's callbacks check, so a late answer no longer
    // touches this object.
    scope_.Dispose();
    if (services_.SignalBus != nullptr) {
        services_.SignalBus->TryUnsubscribe<InitialLoadingFinishedSignal>(this, &FirefliesService::OnInitialLoadingFinished);
        services_.SignalBus->TryUnsubscribe<FireflyAdRewardSelectedSignal>(this, &FirefliesService::OnFireflyAdRewardSelected);
    }
    if (services_.Midas != nullptr) services_.Midas->StateChanged.Unsubscribe(midasId_);
    if (services_.Ads != nullptr) {
        services_.Ads->RewardedVideoAdReceivedReward.Unsubscribe(rewardId_);
        services_.Ads->RewardedVideoAdShowFailed.Unsubscribe(failedId_);
    }
    if (services_.AdClosed != nullptr) services_.AdClosed->Unsubscribe(closedId_);
    // Others may still hold a firefly, and its events call back into this service, so each one is
    // unsubscribed before the lists are dropped.
    for (auto& [firefly, ids] : listening_) {
        firefly->FireflyGenerateItemEvent.Unsubscribe(ids.generate);
        firefly->FireflyLifeEndEvent.Unsubscribe(ids.end);
        firefly->AdFireflyClickEvent.Unsubscribe(ids.ad);
    }
    listening_.clear();
    fireflies_.clear();
    ended_.clear();
    adFirefly_.reset();
}

void FirefliesService::RequestAdRewards() {
    if (services_.Backend == nullptr) return;
    // The callbacks carry their own copy of the token and test it before using the service, which
    // may be gone when the answer comes. A failure leaves adRewardIds_ as it was; while it has no
    // value, no ad firefly is sent.
    const engine::CancellationToken alive = scope_.Token();
    services_.Backend->GetAdsFirefliesRewards(
        [this, alive](const std::vector<std::string>& ids) {
            if (!alive.IsCancellationRequested()) adRewardIds_ = ids;
        },
        [alive] {
            if (!alive.IsCancellationRequested()) engine::log::Error("FirefliesService: could not get ads rewards.");
        });
}

void FirefliesService::OnInitialLoadingFinished() {
    if (services_.Counters == nullptr) return;
    const Core::DateTime now = Now();
    if (services_.Counters->NextResetDate <= now) {
        // Cuts the time down to the start of its day and adds one day: on day 5 at 14:00 the next
        // reset is day 6 at 0:00. Exactly at midnight the remainder is 0, so the reset still moves
        // a full day ahead.
        services_.Counters->NextResetDate = Core::DateTime::FromTicks(now.Ticks() - now.Ticks() % kTicksPerDay + kTicksPerDay);
        services_.Counters->CatchFirefliesInDay = 0;
    }
    // The session count starts again at each finished loading, whether or not the day has changed.
    services_.Counters->CatchFirefliesInSession = 0;
}

// Tick relies on a true result to mean that the configuration exists, and then uses it unchecked.
bool FirefliesService::CanGenerateFireflies() const {
    if (services_.Midas != nullptr && services_.Midas->IsActive()) return false;
    if (Now() < nextGeneration_) return false;
    const auto config = services_.Config ? services_.Config() : nullptr;
    if (config == nullptr || services_.Counters == nullptr) return false;
    const auto& settings = config->FirefliesSettings;
    const int level = services_.PlayerLevel ? services_.PlayerLevel() : 0;
    if (level < settings.RequiredLevel) return false;
    // With a limit of 3, counts of 0 to 2 pass and 3 stops new groups. The counts grow as
    // fireflies land, and the limits are tested per group, not per firefly.
    if (!(static_cast<float>(services_.Counters->CatchFirefliesInSession) < settings.AvailableAmountInSession)) return false;
    if (!(static_cast<float>(services_.Counters->CatchFirefliesInDay) < settings.AvailableAmountInDay)) return false;
    if (services_.Field == nullptr || services_.Field->FreeCellsCount() == 0) return false;
    return true;
}

void FirefliesService::Tick() {
    // Fireflies that ended in the last frame are let go here, when the calls that ended them have
    // returned.
    ended_.clear();
    const float delta = services_.FrameDelta ? services_.FrameDelta() : 0.0f;
    // The flight: a copy, since a firefly's end changes the list.
    for (const FireflyPtr& firefly : std::vector<FireflyPtr>(fireflies_)) {
        if (firefly->View() != nullptr) firefly->View()->Advance(delta);
    }
    // Flight comes before this test, so fireflies already in the air move on while new groups are
    // held back.
    if (!CanGenerateFireflies()) return;
    const auto config = services_.Config();
    // The interval counts from now, not from the missed date, so a long pause brings one group and
    // no backlog. A negative interval becomes 0.
    nextGeneration_ = Now() + Core::SecondsToTimeSpanRoundedToMilliseconds(
                                  std::max(0.0f, config->FirefliesSettings.SpawnIntervalInSeconds));
    GenerateFirefliesGroup();
}

void FirefliesService::GenerateFirefliesGroup() {
    const auto config = services_.Config ? services_.Config() : nullptr;
    if (config == nullptr) return;
    const auto& s = config->FirefliesSettings;
    const int n = services_.Random != nullptr ? services_.Random->Range(s.MinFirefliesInGroup, s.MaxFirefliesInGroup)
                                              : engine::Random::Shared().Range(s.MinFirefliesInGroup, s.MaxFirefliesInGroup);
    const engine::Vector3 start{s.SpawnPoint.X, s.SpawnPoint.Y, 0.0f};
    const engine::Vector3 finish{s.FinishPoint.X, s.FinishPoint.Y, 0.0f};
    ++groups_;
    for (int i = 0; i < n; ++i) CreateFirefly(start, finish, s.SpawnScatter, false);
    // One ad firefly at a time, on top of the n usual ones, and only while reward ids are loaded
    // and an ad can be shown.
    const bool adFlying = std::any_of(fireflies_.begin(), fireflies_.end(), [](const FireflyPtr& f) { return f->IsAdFirefly(); });
    if (!adFlying && adRewardIds_.has_value() && services_.Ads != nullptr && services_.Ads->IsPlacementAvailable(kPlacement)) {
        CreateFirefly(start, finish, s.SpawnScatter, true);
    }
}

void FirefliesService::CreateFirefly(engine::Vector3 start, engine::Vector3 finish, float scatter, bool ad) {
    const auto config = services_.Config ? services_.Config() : nullptr;
    if (config == nullptr || !services_.CreateFirefly) return;
    const auto& s = config->FirefliesSettings;
    const engine::Vector3 c = services_.CameraPosition ? services_.CameraPosition() : engine::Vector3{};
    // The point to fly towards lies around the camera: with a scatter of 4 and the camera at x =
    // 10, it falls between 8 and 12.
    const float dx = Draw(-scatter / 2.0f, scatter / 2.0f);
    const float dy = Draw(-scatter / 2.0f, scatter / 2.0f);
    FireflyModel model;
    model.Speed = Draw(s.MinFireflySpeed, s.MaxFireflySpeed);
    model.StartPoint = start;
    model.FinishPoint = finish;
    model.DirectionPoint = {c.x + dx, c.y + dy, c.z};
    model.UseAd = ad;
    FireflyPtr firefly = services_.CreateFirefly(std::move(model));
    if (!firefly) return;
    FireflyController* raw = firefly.get();
    Listening ids;
    // The callback holds a bare pointer, since a shared one stored in the firefly's own event
    // would keep the firefly alive forever.
    ids.generate = firefly->FireflyGenerateItemEvent.Subscribe(
        [this, raw](std::optional<Map::CellCoordinates> cell) { OnGenerateReward(raw, cell); });
    ids.end = firefly->FireflyLifeEndEvent.Subscribe([this](FireflyPtr f) { OnFireflyLifeEnd(f); });
    ids.ad = firefly->AdFireflyClickEvent.Subscribe([this](FireflyPtr f) { OnAdFireflyClick(f); });
    listening_.emplace_back(firefly, ids);
    fireflies_.push_back(firefly);
    // Init comes after subscribing and listing, so an event raised during it is heard and
    // OnFireflyLifeEnd finds the firefly in the list.
    firefly->Init();
    NewFireflyCreateEvent.Raise(firefly);
}

void FirefliesService::OnGenerateReward(FireflyController* firefly, std::optional<Map::CellCoordinates> cell) {
    // Each landing is reported and counted first, even one that then leaves no item.
    if (services_.Backend != nullptr) services_.Backend->CollectFireflies();
    if (services_.Counters != nullptr) {
        ++services_.Counters->CatchFirefliesInDay;
        ++services_.Counters->CatchFirefliesInSession;
    }
    // The chosen ad reward is the ad firefly's own: only its landing pays it.
    if (adFirefly_ && adFirefly_.get() == firefly && (chosenReward_ || chosenItem_)) {
        // The choice is copied and cleared before any signal is fired, so a handler that leads
        // back here cannot have it paid twice. The ids are dropped too, which holds back the next
        // ad firefly until new ones arrive.
        const auto reward = chosenReward_;
        const auto item = chosenItem_;
        chosenReward_.reset();
        chosenItem_.reset();
        adRewardIds_.reset();
        RequestAdRewards();
        if (!reward) {
            // Energy, currencies and the like are collected as they are.
            if (services_.SignalBus != nullptr) services_.SignalBus->Fire(Signals::RewardItemCollectedSignal(item));
            return;
        }
        // An amount below 1 pays one item. An amount of 3 gives three equal ids to spawn around
        // the cell or, without a cell, one drone entry with amount 3.
        const int amount = std::max(1, reward->Amount);
        if (cell) {
            // Every one of them: what finds no room on the field goes by drone.
            if (services_.SignalBus != nullptr)
                services_.SignalBus->Fire(Signals::Map::SpawnItemsSignal{
                    *cell, std::vector<std::string>(static_cast<std::size_t>(amount), reward->MapItemId),
                    Map::SpawnItemPlacement::Fireflies});
        } else if (services_.Drones != nullptr) {
            services_.Drones->CreateFieldDroneWithItem({reward->MapItemId, amount}, Map::SpawnItemPlacement::AdFireflies);
        }
        return;
    }
    // An ad firefly that lands with no chosen reward also comes this way and leaves a generated
    // item like the others.
    const auto config = services_.Config ? services_.Config() : nullptr;
    if (config == nullptr || !config->GenerationRules || services_.Generator == nullptr) {
        engine::log::Error("FirefliesService: no generation rules; the firefly leaves nothing");
        return;
    }
    const std::vector<std::string> ids = services_.Generator->GenerateItemsIds(*config->GenerationRules, 1, -1);
    if (ids.empty() || ids.front().empty()) {
        engine::log::Error("FirefliesService: the generation rules gave no item; the firefly leaves nothing");
        return;
    }
    if (!cell) {
        engine::log::Error("FirefliesService: a firefly landed without a cell; its item {} is not placed", ids.front());
        return;
    }
    if (services_.SignalBus != nullptr)
        services_.SignalBus->Fire(Signals::Map::SpawnItemsSignal{*cell, {ids.front()}, Map::SpawnItemPlacement::Fireflies});
}

void FirefliesService::OnFireflyLifeEnd(const FireflyPtr& firefly) {
    const auto it = std::find(fireflies_.begin(), fireflies_.end(), firefly);
    // A firefly no longer listed has already been ended, so a repeated event stops here.
    if (it == fireflies_.end()) return;
    fireflies_.erase(it);
    // The entry erased here holds a shared pointer to the firefly. The reference passed in must
    // therefore not point into listening_ or fireflies_; the event callbacks pass their own copy.
    for (auto l = listening_.begin(); l != listening_.end(); ++l) {
        if (l->first != firefly) continue;
        firefly->FireflyGenerateItemEvent.Unsubscribe(l->second.generate);
        firefly->FireflyLifeEndEvent.Unsubscribe(l->second.end);
        firefly->AdFireflyClickEvent.Unsubscribe(l->second.ad);
        listening_.erase(l);
        break;
    }
    // Ends the ad path with its firefly. The generate event has to come before the end event:
    // after this the choice is gone and the service no longer listens.
    if (adFirefly_ == firefly) {
        adFirefly_.reset();
        chosenReward_.reset();
        chosenItem_.reset();
    }
    // Raised before Dispose, so listeners still meet a firefly that is not yet disposed.
    FireflyLifeEndEvent.Raise(firefly);
    firefly->Dispose();
    ended_.push_back(firefly);  // kept until the next frame: its landing may still be running
}

void FirefliesService::PauseAll(bool pause) {
    // Walks the live list, not a copy, so PauseMovement must not end a firefly.
    for (const FireflyPtr& firefly : fireflies_) firefly->PauseMovement(pause);
}

void FirefliesService::OnAdFireflyClick(const FireflyPtr& firefly) {
    // A second ad firefly tap is ignored until the first one's path has ended.
    if (adFirefly_) return;
    adFirefly_ = firefly;
    PauseAll(true);
    std::vector<RewardItemPtr> rewards;
    if (adRewardIds_ && services_.RewardData) {
        for (const std::string& id : *adRewardIds_) {
            const ConfigsData::RewardData* reward = services_.RewardData(id);
            // An unknown reward, or one without items, cannot be offered.
            if (reward == nullptr || reward->RewardItems.empty() || !reward->RewardItems.front()) {
                engine::log::Warning("FirefliesService: ad reward {} cannot be offered", id);
                continue;
            }
            // Only the first item of each reward is offered.
            rewards.push_back(reward->RewardItems.front());
        }
    }
    if (services_.ShowRewardWindow) services_.ShowRewardWindow(std::move(rewards));
}

void FirefliesService::OnFireflyAdRewardSelected(const FireflyAdRewardSelectedSignal& signal) {
    chosenReward_ = signal.Reward;
    chosenItem_ = signal.Item;
    if (services_.CloseRewardWindow) services_.CloseRewardWindow();
    // With a choice made, the flock stays paused and adFirefly_ stays set until the ad reports its
    // result. A signal with neither reward nor item means declined.
    if ((chosenReward_ || chosenItem_) && adFirefly_ && services_.Ads != nullptr) {
        services_.Ads->ShowRewarded(kPlacement);
        return;
    }
    // Declined: everything flies on, and the ad firefly can be tapped again.
    chosenReward_.reset();
    chosenItem_.reset();
    adFirefly_.reset();
    PauseAll(false);
}

void FirefliesService::OnAdRewardReceived(const std::string& placement) {
    // Other placements raise the same event, and a reward without a waiting ad firefly has nobody
    // to pay it.
    if (placement != kPlacement || !adFirefly_) return;
    PauseAll(false);
    // Landing may lead to OnFireflyLifeEnd, which resets adFirefly_, so a local pointer keeps the
    // firefly alive during the call.
    const FireflyPtr firefly = adFirefly_;
    const bool free = services_.Field != nullptr && services_.Field->FreeCellsCount() > 0;
    firefly->FireflyLanding(free);
}

void FirefliesService::OnAdNotRewarded(const std::string& placement) {
    // Once the firefly is landing the reward is earned, and a late failure or close must not take
    // it away. If both events come for one refused ad, the second finds no ad firefly and stops.
    if (placement != kPlacement || !adFirefly_ || adFirefly_->Landing()) return;
    chosenReward_.reset();
    chosenItem_.reset();
    adFirefly_.reset();
    PauseAll(false);
}

// Pauses and hides the flock while the mode is active and brings it back afterwards.
// CanGenerateFireflies holds back new groups in the meantime.
void FirefliesService::OnMidasModeStateChanged(bool active) {
    for (const FireflyPtr& firefly : fireflies_) {
        firefly->PauseMovement(active);
        firefly->Show(!active);
    }
}

}  // namespace Game::Fireflies
