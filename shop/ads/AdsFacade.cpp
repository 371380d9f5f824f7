/*
 * Gates rewarded shows on the ads library and the placement service together, and relays the
 * library's results through the facade's own events. Initialize hooks the events of both sources
 * and Dispose unhooks them. Availability notices from either side meet in OnAvailability, which
 * works out the combined answer and raises an event only when it differs from the one kept in
 * reported_.
 */
#include "shop/ads/AdsFacade.hpp"

#include "engine/core/Log.hpp"
#include "platform/ads/AdsService.hpp"
#include "shop/ads/PlacementAvailabilityService.hpp"

namespace Ads {

AdsFacade::AdsFacade(Torvane::Ads::Service::IAdsRewarded& ads, IPlacementAvailabilityService& placements)
    : ads_(ads), placements_(placements) {}

// The handlers capture this, so they must be gone before the members are. Both sources are held by
// reference and have to outlive the facade.
AdsFacade::~AdsFacade() { Dispose(); }

void AdsFacade::Initialize() {
    // A second round of subscriptions would overwrite the ids, and the first round could no longer
    // be removed.
    if (subscribed_) return;
    subscribed_ = true;
    failedId_ = ads_.RewardedVideoAdShowFailed.Subscribe([this](const std::string& placement, const std::string& error) {
        Remember(placement, "failed: " + error);
        RewardedVideoAdShowFailed.Raise(placement, error);
    });
    rewardId_ = ads_.RewardedVideoAdReceivedReward.Subscribe(
        [this](const std::string& placement, const std::string& currency, int amount) {
            Remember(placement, "rewarded");
            RewardedVideoAdReceivedReward.Raise(placement, currency, amount);
        });
    availabilityId_ = ads_.RewardedVideoAvailabilityChanged.Subscribe(
        [this](const std::string& placement, bool available) { OnAvailability(placement, available); });
    updatedId_ = placements_.AvailabilityUpdated.Subscribe(
        [this](const std::string& placement, bool available) { OnAvailability(placement, available); });
    // Only for the list of last ads: a close without reward is a skipped ad.
    closedId_ = ads_.RewardedVideoAdClosed.Subscribe([this](const std::string& placement, bool rewarded) {
        if (!rewarded) Remember(placement, "closed");
    });
}

void AdsFacade::Dispose() {
    if (!subscribed_) return;
    subscribed_ = false;
    ads_.RewardedVideoAdShowFailed.Unsubscribe(failedId_);
    ads_.RewardedVideoAdReceivedReward.Unsubscribe(rewardId_);
    ads_.RewardedVideoAvailabilityChanged.Unsubscribe(availabilityId_);
    placements_.AvailabilityUpdated.Unsubscribe(updatedId_);
    ads_.RewardedVideoAdClosed.Unsubscribe(closedId_);
}

bool AdsFacade::IsPlacementAvailable(const std::string& placementId) {
    if (!ads_.IsRewardedReady()) return false;
    return placements_.IsPlacementAvailable(placementId);
}

void AdsFacade::ShowRewarded(const std::string& placementId) {
    if (IsPlacementAvailable(placementId)) {
        ads_.ShowRewarded(placementId);
        return;
    }
    // The library is not called for a refused show, so the facade records and raises the failure
    // itself.
    Remember(placementId, "failed: Placement is not ready!");
    RewardedVideoAdShowFailed.Raise(placementId, "Placement is not ready!");
}

// A true flag is only a hint and is checked against both sources; a false one is taken as it is.
// If the library reports true while the placement service still refuses, now stays false, equals
// last and nothing is raised. A placement not seen before counts as false, so a first false notice
// is silent as well.
void AdsFacade::OnAvailability(const std::string& placementId, bool available) {
    const auto found = reported_.find(placementId);
    const bool last = found != reported_.end() && found->second;
    bool now = false;
    if (available && !placementId.empty()) now = IsPlacementAvailable(placementId);
    if (now == last) return;
    // Stored before raising, so a handler that calls ReportedAvailability already gets the new
    // value.
    reported_[placementId] = now;
    AdAvailabilityChanged.Raise(placementId, now);
}

bool AdsFacade::ReportedAvailability(const std::string& placementId) const {
    const auto found = reported_.find(placementId);
    return found != reported_.end() && found->second;
}

// The newest entry is at the back; with a limit of 8, the ninth pushes out the first.
void AdsFacade::Remember(std::string placement, std::string outcome) {
    lastAds_.push_back({std::move(placement), std::move(outcome)});
    while (lastAds_.size() > kRememberedAds) lastAds_.pop_front();
}

}  // namespace Ads
