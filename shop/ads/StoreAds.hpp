#pragma once
// The store's rewarded ads (ad packs) over the ads facade. The store lives with the project and
// the facade with the map scene, so the map scene attaches its facade while it is loaded; with
// none attached no ad is ready. One ad at a time: its end is reported exactly once, as
// Rewarded (the facade reported the reward for the pack's placement), Closed (the ad was closed
// before its end) or Failed (the show failed, or the map scene went away while it played).
// Main thread only.

#include "shop/store/StoreService.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Torvane::Ads::Service {
class IAdsRewarded;
}

namespace Ads {

class IAdsFacade;

class StoreAds final : public Services::Store::IStoreAds {
public:
    explicit StoreAds(std::shared_ptr<Torvane::Ads::Service::IAdsRewarded> ads);
    ~StoreAds() override;

    void Attach(IAdsFacade& facade);
    // Only the attached facade detaches; an ad still playing ends as Failed.
    void Detach(IAdsFacade& facade);

    bool IsRewardedReady(const std::string& placement) const override;
    void ShowRewarded(const std::string& placement, std::function<void(Outcome)> done) override;
    bool Playing() const { return static_cast<bool>(done_); }

private:
    void Finish(const std::string& placement, Outcome outcome);
    void Unsubscribe();

    std::shared_ptr<Torvane::Ads::Service::IAdsRewarded> ads_;
    IAdsFacade* facade_ = nullptr;
    std::string placement_;
    std::function<void(Outcome)> done_;
    std::uint64_t rewardId_ = 0, failedId_ = 0, closedId_ = 0;
};

}  // namespace Ads
