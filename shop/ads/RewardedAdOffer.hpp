#pragma once
// A reward offered for watching a rewarded ad on a placement: Offer(placement, rewardId) shows
// the ad through the ads facade; when the facade reports the reward for that placement the reward
// is granted once (RewardCollectedSignal: it pays through the wallet's and energy's own reports,
// never through the backend), and an ad that fails or is closed early grants nothing. One offer
// at a time; a second offer while one plays is refused. The headless driver's `ad reward`
// command and the developer console's rewarded ad use it.

#include "engine/di/Lifecycle.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class SignalBus;
}
namespace Torvane::Ads::Service {
class IAdsRewarded;
}

namespace Ads {

class IAdsFacade;

class RewardedAdOffer final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    RewardedAdOffer(IAdsFacade& facade, Torvane::Ads::Service::IAdsRewarded& ads, engine::SignalBus& signalBus);
    ~RewardedAdOffer() override { Dispose(); }
    void Initialize() override;
    void Dispose() override;

    // False (logged) when an offer is already playing or the ad cannot be offered now.
    bool Offer(const std::string& placement, const std::string& rewardId);
    bool Pending() const { return !placement_.empty(); }

private:
    IAdsFacade& facade_;
    Torvane::Ads::Service::IAdsRewarded& ads_;
    engine::SignalBus& signalBus_;
    std::string placement_, rewardId_;
    std::uint64_t rewardSubscription_ = 0, failedId_ = 0, closedId_ = 0;
    bool subscribed_ = false;
};

}  // namespace Ads
