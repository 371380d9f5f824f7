#pragma once
// Whether a rewarded ad may be offered on a placement now. The backend decides how often
// ("getAdsPlacement" answers the next allowed time, "watchAd" reports a paid-out ad and answers the
// next one); AdPlacements.json adds progress conditions (player level, a finished story quest, a
// completed tutorial step, a discovered item). Each placement asked about gets a
// PlacementAvailability that waits for all of them as one composite requirement.
//
// Failed requests are logged and resent after 3 s, at most three times in a row; a placement
// without settings is never available and never contacts the backend. Main thread only.

#include "app/time/DateTime.hpp"
#include "backend/BackendErrors.hpp"
#include "engine/core/Event.hpp"
#include "engine/di/Lifecycle.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "goals/requirements/Requirements.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Core::Services {
class ITimeProvider;
}
namespace Requirements::Service {
class IRequirementsService;
}
namespace Torvane::Ads::Service {
class IAdsRewarded;
}
namespace ClientApi {
class AdsClientApi;
}

namespace Ads {

// The two backend calls, as PlacementAvailability uses them (AdsClientApi in the game).
class IAdsPlacementBackend {
public:
    using TimeCallback = std::function<void(const Core::DateTime&)>;
    using FailCallback = std::function<void(const ::ClientApi::RequestError&)>;
    virtual ~IAdsPlacementBackend() = default;
    virtual void GetAdsPlacement(const std::string& placementId, TimeCallback success, FailCallback fail) = 0;
    virtual void WatchAd(const std::string& placementId, TimeCallback success, FailCallback fail) = 0;
};

// Over AdsClientApi; answers that arrive after this adapter is gone are dropped.
std::shared_ptr<IAdsPlacementBackend> MakeAdsPlacementBackend(std::shared_ptr<::ClientApi::AdsClientApi> api);

class PlacementAvailability {
public:
    static constexpr double RequestResentInterval = 3.0;
    static constexpr int RequestResendMaxAttempts = 3;

    PlacementAvailability(std::string placementId, std::optional<PlacementSettings> settings,
                          const Core::Services::ITimeProvider& time, Requirements::Service::IRequirementsService& requirements,
                          std::shared_ptr<IAdsPlacementBackend> backend);
    ~PlacementAvailability();
    PlacementAvailability(const PlacementAvailability&) = delete;
    PlacementAvailability& operator=(const PlacementAvailability&) = delete;

    const std::string& PlacementId() const { return placementId_; }
    bool Available();
    // The flag as it stands, without evaluating (the state dump).
    bool AvailableFlag() const { return available_; }
    Core::DateTime NextAvailable() const { return nextAvailable_; }
    bool RequestInProgress() const { return requestInProgress_; }
    int ResendRequestAttempts() const { return resendRequestAttempts_; }
    void OnAdWasWatched();
    void Dispose();

    engine::Event<PlacementAvailability&> UpdateEvent;

private:
    enum class Request { GetModel, WatchAd };
    void BuildCondition();
    void CancelPending();
    void OnConditionFulfilled(Requirements::IRequirement& requirement);
    void OnConditionCancelled(Requirements::IRequirement& requirement);
    void Send(Request kind);
    void OnAnswer(const Core::DateTime& next);
    void OnFailure(Request kind, const ::ClientApi::RequestError& error);
    void Resend(Request kind);
    void CancelResendTimer();

    std::string placementId_;
    std::optional<PlacementSettings> settings_;
    const Core::Services::ITimeProvider& time_;
    Requirements::Service::IRequirementsService& requirements_;
    std::shared_ptr<IAdsPlacementBackend> backend_;
    bool available_ = false;
    Core::DateTime nextAvailable_ = Core::DateTime::MaxValue();
    std::shared_ptr<Requirements::IRequirement> pending_;
    engine::Event<Requirements::IRequirement&>::Id fulfilId_ = 0, cancelId_ = 0;
    bool requestInProgress_ = false;
    int resendRequestAttempts_ = 0;
    std::shared_ptr<Requirements::Implementation::WaitTillTimeRequirement> resendTimer_;
    // The last condition and timer that ended: kept alive until replaced, since they end from
    // inside their own notifications.
    std::shared_ptr<Requirements::IRequirement> retired_;
    std::shared_ptr<Requirements::Implementation::WaitTillTimeRequirement> retiredTimer_;
    bool disposed_ = false;
    // Its token tells the callbacks this owner started that it is gone.
    engine::TaskScope scope_{"PlacementAvailabilityService"};
};

class IPlacementAvailabilityService {
public:
    virtual ~IPlacementAvailabilityService() = default;
    engine::Event<std::string, bool> AvailabilityUpdated;
    virtual bool IsPlacementAvailable(const std::string& placementId) = 0;
    virtual Core::DateTime GetNextAvailableTime(const std::string& placementId) = 0;
};

class PlacementAvailabilityService final : public IPlacementAvailabilityService,
                                           public engine::di::IInitializable,
                                           public engine::di::IDisposable {
public:
    PlacementAvailabilityService(std::vector<PlacementSettings> placements, Torvane::Ads::Service::IAdsRewarded* ads,
                                 const Core::Services::ITimeProvider& time,
                                 Requirements::Service::IRequirementsService& requirements,
                                 std::shared_ptr<IAdsPlacementBackend> backend);
    ~PlacementAvailabilityService() override;

    void Initialize() override;
    void Dispose() override;
    // Throws std::invalid_argument for an empty id.
    bool IsPlacementAvailable(const std::string& placementId) override;
    Core::DateTime GetNextAvailableTime(const std::string& placementId) override;

    // The placements asked about, in id order (the state dump).
    std::vector<const PlacementAvailability*> Placements() const;

private:
    void OnReward(const std::string& placement);

    std::vector<PlacementSettings> order_;
    std::map<std::string, PlacementSettings> settings_;
    std::map<std::string, std::unique_ptr<PlacementAvailability>> placements_;
    std::map<std::string, engine::Event<PlacementAvailability&>::Id> updateIds_;
    Torvane::Ads::Service::IAdsRewarded* ads_;
    const Core::Services::ITimeProvider& time_;
    Requirements::Service::IRequirementsService& requirements_;
    std::shared_ptr<IAdsPlacementBackend> backend_;
    engine::Event<std::string, std::string, int>::Id rewardId_ = 0;
    bool disposed_ = false;
};

}  // namespace Ads
