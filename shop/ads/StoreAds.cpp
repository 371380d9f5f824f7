/*
 * Turns events from two sources into one callback per show: the ads service supplies the early
 * close, the attached facade the reward and the failure. ShowRewarded stores the placement and the
 * callback, and the first event that reaches Finish with that placement uses them up, so later
 * events find nothing to end. The stored callback doubles as the busy flag.
 */
#include "shop/ads/StoreAds.hpp"

#include "engine/core/Log.hpp"
#include "platform/ads/AdsService.hpp"
#include "shop/ads/AdsFacade.hpp"

namespace Ads {

using Outcome = Services::Store::IStoreAds::Outcome;

StoreAds::StoreAds(std::shared_ptr<Torvane::Ads::Service::IAdsRewarded> ads) : ads_(std::move(ads)) {
    if (!ads_) return;
    closedId_ = ads_->RewardedVideoAdClosed.Subscribe([this](const std::string& placement, bool rewarded) {
        // A close with a reward is skipped, as the facade's reward event ends that show.
        if (!rewarded) Finish(placement, Outcome::Closed);
    });
}

StoreAds::~StoreAds() {
    if (ads_) ads_->RewardedVideoAdClosed.Unsubscribe(closedId_);
    Unsubscribe();
}

void StoreAds::Attach(IAdsFacade& facade) {
    if (facade_ == &facade) return;
    if (facade_ != nullptr) Detach(*facade_);
    facade_ = &facade;
    rewardId_ = facade.RewardedVideoAdReceivedReward.Subscribe(
        [this](const std::string& placement, const std::string&, int) { Finish(placement, Outcome::Rewarded); });
    failedId_ = facade.RewardedVideoAdShowFailed.Subscribe([this](const std::string& placement, const std::string& error) {
        if (done_ && placement == placement_) engine::log::Info("Store ad on \"{}\" failed: {}", placement, error);
        Finish(placement, Outcome::Failed);
    });
}

void StoreAds::Detach(IAdsFacade& facade) {
    if (facade_ != &facade) return;
    // Needs facade_ still set, so the pointer is cleared only afterwards.
    Unsubscribe();
    facade_ = nullptr;
    Finish(placement_, Outcome::Failed);
}

void StoreAds::Unsubscribe() {
    if (facade_ == nullptr) return;
    facade_->RewardedVideoAdReceivedReward.Unsubscribe(rewardId_);
    facade_->RewardedVideoAdShowFailed.Unsubscribe(failedId_);
    rewardId_ = failedId_ = 0;
}

bool StoreAds::IsRewardedReady(const std::string& placement) const {
    return facade_ != nullptr && !done_ && facade_->IsPlacementAvailable(placement);
}

void StoreAds::ShowRewarded(const std::string& placement, std::function<void(Outcome)> done) {
    if (!done) return;
    if (done_ || facade_ == nullptr) {
        engine::log::Warning("Store ad on \"{}\" refused: {}", placement, done_ ? "another ad plays" : "no ads here");
        done(Outcome::Failed);
        return;
    }
    // Stored before the facade is called, because a failure raised inside that call must already
    // find them.
    placement_ = placement;
    done_ = std::move(done);
    // A refused show is reported at once through the failure event.
    facade_->ShowRewarded(placement);
}

void StoreAds::Finish(const std::string& placement, Outcome outcome) {
    if (!done_ || placement != placement_) return;
    // Moved out and reset before the call, so the callback may start the next ad itself.
    auto done = std::move(done_);
    done_ = nullptr;
    placement_.clear();
    done(outcome);
}

}  // namespace Ads
