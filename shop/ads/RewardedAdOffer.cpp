/*
 * Pays a reward for one watched ad at a time. Offer notes the placement and reward id, then has
 * the facade show the ad; the listeners set up by Initialize end the offer with a grant, a failure
 * or an early close. A non-empty placement_ marks an offer under way, and reports for other
 * placements are ignored. Initialize has to run before Offer, or no report can end it.
 */
#include "shop/ads/RewardedAdOffer.hpp"

#include "app/signals/EconomySignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "platform/ads/AdsService.hpp"
#include "shop/ads/AdsFacade.hpp"

namespace Ads {

RewardedAdOffer::RewardedAdOffer(IAdsFacade& facade, Torvane::Ads::Service::IAdsRewarded& ads, engine::SignalBus& signalBus)
    : facade_(facade), ads_(ads), signalBus_(signalBus) {}

void RewardedAdOffer::Initialize() {
    if (subscribed_) return;
    subscribed_ = true;
    rewardSubscription_ = facade_.RewardedVideoAdReceivedReward.Subscribe([this](const std::string& placement, const std::string&, int) {
        if (placement_.empty() || placement != placement_) return;
        // The offer is cleared before the signal is fired, so a repeated report pays nothing and a
        // signal handler can already make a new offer.
        const std::string reward = rewardId_;
        placement_.clear();
        rewardId_.clear();
        engine::log::Info("RewardedAdOffer: the ad on \"{}\" was watched; granting \"{}\"", placement, reward);
        signalBus_.Fire(::Signals::RewardCollectedSignal{reward, std::nullopt});
    });
    failedId_ = facade_.RewardedVideoAdShowFailed.Subscribe([this](const std::string& placement, const std::string& error) {
        if (placement_.empty() || placement != placement_) return;
        engine::log::Info("RewardedAdOffer: the ad on \"{}\" failed ({}); nothing is granted", placement, error);
        placement_.clear();
        rewardId_.clear();
    });
    closedId_ = ads_.RewardedVideoAdClosed.Subscribe([this](const std::string& placement, bool rewarded) {
        // A close marked as rewarded is left to the reward listener, so the order of the two
        // reports does not matter.
        if (rewarded || placement_.empty() || placement != placement_) return;
        engine::log::Info("RewardedAdOffer: the ad on \"{}\" was closed early; nothing is granted", placement);
        placement_.clear();
        rewardId_.clear();
    });
}

void RewardedAdOffer::Dispose() {
    if (!subscribed_) return;
    subscribed_ = false;
    facade_.RewardedVideoAdReceivedReward.Unsubscribe(rewardSubscription_);
    facade_.RewardedVideoAdShowFailed.Unsubscribe(failedId_);
    ads_.RewardedVideoAdClosed.Unsubscribe(closedId_);
}

bool RewardedAdOffer::Offer(const std::string& placement, const std::string& rewardId) {
    if (Pending()) {
        engine::log::Warning("RewardedAdOffer: an ad on \"{}\" is still playing", placement_);
        return false;
    }
    // Empty input is refused without a log entry; an empty placement would also read as no offer
    // pending.
    if (placement.empty() || rewardId.empty()) return false;
    if (!facade_.IsPlacementAvailable(placement)) {
        engine::log::Warning("RewardedAdOffer: no ad can be offered on \"{}\" now", placement);
        return false;
    }
    // Stored before the ad is shown, so a report raised inside ShowRewarded finds its offer.
    placement_ = placement;
    rewardId_ = rewardId;
    facade_.ShowRewarded(placement);
    return true;
}

}  // namespace Ads
