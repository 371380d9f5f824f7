#pragma once
// The game's one entry for showing a rewarded ad on a placement: an ad is offered only when the
// ads library has a rewarded video loaded and the placement's availability allows it. A refused
// show is reported as a failed one ("Placement is not ready!"); the library's reward and failure
// notifications are passed on for every placement, whoever showed the ad. Also remembers the last
// ads that ended (the state dump). Lives with the map scene; main thread only.

#include "engine/core/Event.hpp"
#include "engine/di/Lifecycle.hpp"

#include <deque>
#include <map>
#include <string>

namespace Torvane::Ads::Service {
class IAdsRewarded;
}

namespace Ads {

class IPlacementAvailabilityService;

class IAdsFacade {
public:
    virtual ~IAdsFacade() = default;
    virtual bool IsPlacementAvailable(const std::string& placementId) = 0;
    virtual void ShowRewarded(const std::string& placementId) = 0;
    engine::Event<std::string, bool> AdAvailabilityChanged;
    engine::Event<std::string, std::string, int> RewardedVideoAdReceivedReward;
    engine::Event<std::string, std::string> RewardedVideoAdShowFailed;
};

class AdsFacade final : public IAdsFacade, public engine::di::IInitializable, public engine::di::IDisposable {
public:
    static constexpr std::size_t kRememberedAds = 8;
    struct ShownAd {
        std::string placement;
        std::string outcome;  // "rewarded", "closed", "failed: <error>"
    };

    AdsFacade(Torvane::Ads::Service::IAdsRewarded& ads, IPlacementAvailabilityService& placements);
    ~AdsFacade() override;

    void Initialize() override;
    void Dispose() override;
    bool IsPlacementAvailable(const std::string& placementId) override;
    void ShowRewarded(const std::string& placementId) override;

    const std::deque<ShownAd>& LastAds() const { return lastAds_; }
    bool ReportedAvailability(const std::string& placementId) const;

private:
    void OnAvailability(const std::string& placementId, bool available);
    void Remember(std::string placement, std::string outcome);

    Torvane::Ads::Service::IAdsRewarded& ads_;
    IPlacementAvailabilityService& placements_;
    std::map<std::string, bool> reported_;
    std::deque<ShownAd> lastAds_;
    engine::Event<std::string, std::string>::Id failedId_ = 0;
    engine::Event<std::string, std::string, int>::Id rewardId_ = 0;
    engine::Event<std::string, bool>::Id availabilityId_ = 0, closedId_ = 0, updatedId_ = 0;
    bool subscribed_ = false;
};

}  // namespace Ads
