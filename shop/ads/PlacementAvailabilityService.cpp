/*
 * Tracks for each placement id whether a rewarded ad may be offered, and notifies listeners after
 * a backend answer. The service creates a PlacementAvailability the first time an id is asked
 * about; that object requests the next allowed time, joins it with the progress conditions into
 * one requirement and latches available_ once the requirement is fulfilled. A reward report from
 * the ads side drops the latch and starts the next round with a watch request. Rewards are heard
 * after Initialize, and Dispose cancels whatever requirements are still waiting.
 */
#include "shop/ads/PlacementAvailabilityService.hpp"

#include "app/time/ITimeProvider.hpp"
#include "backend/ads/AdsClientApi.hpp"
#include "engine/core/Log.hpp"
#include "goals/requirements/RequirementTrackers.hpp"
#include "platform/ads/AdsService.hpp"

#include <chrono>
#include <stdexcept>

namespace Ads {

namespace {

// Adapts the client API to the two calls used here, so that PlacementAvailability handles plain
// times and not API models.
class ClientApiPlacementBackend final : public IAdsPlacementBackend {
public:
    explicit ClientApiPlacementBackend(std::shared_ptr<::ClientApi::AdsClientApi> api) : api_(std::move(api)) {}

    void GetAdsPlacement(const std::string& placementId, TimeCallback success, FailCallback fail) override {
        api_->GetAdsPlacement(
            placementId,
            [success = std::move(success)](const ::ClientApi::Models::AdsPlacementClientModel& model) {
                // Just the next allowed time is passed on; the watch call below needs no such
                // unpacking, as its callback already takes a time.
                success(model.NextAvailable);
            },
            std::move(fail));
    }
    void WatchAd(const std::string& placementId, TimeCallback success, FailCallback fail) override {
        api_->WatchAds(placementId, std::move(success), std::move(fail));
    }

private:
    std::shared_ptr<::ClientApi::AdsClientApi> api_;
};

}  // namespace

std::shared_ptr<IAdsPlacementBackend> MakeAdsPlacementBackend(std::shared_ptr<::ClientApi::AdsClientApi> api) {
    return std::make_shared<ClientApiPlacementBackend>(std::move(api));
}

using Requirements::IRequirement;
using Requirements::RequirementPtr;
namespace Impl = Requirements::Implementation;

PlacementAvailability::PlacementAvailability(std::string placementId, std::optional<PlacementSettings> settings,
                                             const Core::Services::ITimeProvider& time,
                                             Requirements::Service::IRequirementsService& requirements,
                                             std::shared_ptr<IAdsPlacementBackend> backend)
    : placementId_(std::move(placementId)),
      settings_(std::move(settings)),
      time_(time),
      requirements_(requirements),
      backend_(std::move(backend)) {}

PlacementAvailability::~PlacementAvailability() { Dispose(); }

// Asking has a side effect: with no latch and no waiting condition it builds one, which may send a
// request. Once true, the answer stays true without another evaluation until OnAdWasWatched.
bool PlacementAvailability::Available() {
    if (disposed_) {
        engine::log::Error("Trying to manipulate with disposed PlacementAvailability");
        return false;
    }
    if (!settings_) return false;
    if (available_) return true;
    if (pending_) return false;
    BuildCondition();
    // Registering the condition may fulfil it on the spot, so the flag is read again here.
    return available_;
}

// Cancel reaches OnConditionCancelled, which moves pending_ away; the local copy keeps the
// requirement alive meanwhile. The last two lines give the same end state whether or not that
// handler ran: pending_ empty, the requirement in retired_.
void PlacementAvailability::CancelPending() {
    if (!pending_) return;
    // Its cancel notification clears it (into retired_, which keeps it alive).
    std::shared_ptr<IRequirement> keep = pending_;
    keep->Cancel();
    pending_.reset();
    retired_ = std::move(keep);
}

void PlacementAvailability::BuildCondition() {
    CancelPending();
    // MaxValue means the backend has not given a time yet. A request under way or a resend timer
    // will bring one, so asking again would only duplicate it.
    if (nextAvailable_ == Core::DateTime::MaxValue() && !requestInProgress_ && !resendTimer_) Send(Request::GetModel);
    std::vector<RequirementPtr> parts;
    // The time part is present in every condition; the others join when configured. With
    // RequiredPlayerLevel 5 and the three ids empty there are two parts, and with level 0 just
    // this one. Until an answer arrives it waits for MaxValue, which keeps the composite
    // unfulfilled.
    parts.push_back(std::make_shared<Impl::WaitTillTimeRequirement>(nextAvailable_));
    if (settings_->RequiredPlayerLevel > 0)
        parts.push_back(std::make_shared<Impl::PlayerLevelRequirement>(settings_->RequiredPlayerLevel));
    if (!settings_->RequiredFinishedQuestId.empty())
        parts.push_back(std::make_shared<Impl::StoryQuestCompletedRequirement>(settings_->RequiredFinishedQuestId));
    if (!settings_->RequiredUnlockedItemDesignId.empty())
        parts.push_back(std::make_shared<Impl::UnlockDiscoveryItemRequirement>(settings_->RequiredUnlockedItemDesignId));
    if (!settings_->RequiredTutorialStepId.empty())
        parts.push_back(std::make_shared<Impl::TutorialStepCompletedRequirement>(settings_->RequiredTutorialStepId));
    auto composite = std::make_shared<Impl::CompositeRequirement>(parts);
    // pending_ and both subscriptions are set before registration, because a notification raised
    // during RegisterRequirement is compared with pending_ and would be rejected if it were not
    // yet stored.
    pending_ = composite;
    fulfilId_ = composite->FulfilEvent().Subscribe([this](IRequirement& r) { OnConditionFulfilled(r); });
    cancelId_ = composite->CancelEvent().Subscribe([this](IRequirement& r) { OnConditionCancelled(r); });
    requirements_.RegisterRequirement(composite);
}

// Latches availability and empties pending_. No UpdateEvent is raised here, so a condition met
// later, for instance when its time comes, shows up at the next call of Available.
void PlacementAvailability::OnConditionFulfilled(IRequirement& requirement) {
    if (&requirement != pending_.get()) {
        engine::log::Error("Please, check the requirements' subscription/unsubscription logic!");
        return;
    }
    available_ = true;
    // Kept until the next condition: it is still raising this notification.
    retired_ = std::move(pending_);
    retired_->FulfilEvent().Unsubscribe(fulfilId_);
    retired_->CancelEvent().Unsubscribe(cancelId_);
}

// Leaves available_ as it is; with pending_ empty, the next call of Available can build a new
// condition.
void PlacementAvailability::OnConditionCancelled(IRequirement& requirement) {
    if (&requirement != pending_.get()) {
        engine::log::Error("Please, check the requirements' subscription/unsubscription logic!");
        return;
    }
    retired_ = std::move(pending_);
    retired_->FulfilEvent().Unsubscribe(fulfilId_);
    retired_->CancelEvent().Unsubscribe(cancelId_);
}

// One request at a time: a call made while another is in progress is dropped, not queued. Without
// a backend nothing is sent and nextAvailable_ keeps its value.
void PlacementAvailability::Send(Request kind) {
    if (requestInProgress_ || !backend_) return;
    requestInProgress_ = true;
    // The token is captured by value, so a late callback can test it before it touches this
    // object, which may be gone by then.
    const engine::CancellationToken alive = scope_.Token();
    auto success = [this, alive](const Core::DateTime& next) {
        if (alive.IsCancellationRequested()) return;
        OnAnswer(next);
    };
    auto fail = [this, alive, kind](const ::ClientApi::RequestError& error) {
        if (alive.IsCancellationRequested()) return;
        OnFailure(kind, error);
    };
    if (kind == Request::GetModel) {
        backend_->GetAdsPlacement(placementId_, std::move(success), std::move(fail));
    } else {
        backend_->WatchAd(placementId_, std::move(success), std::move(fail));
    }
}

// The time is stored and the in-progress flag cleared before BuildCondition reads them. A
// successful answer also gives the next failure a full set of resends. After Dispose, or while an
// ad is already available, the values are kept but no condition is built.
void PlacementAvailability::OnAnswer(const Core::DateTime& next) {
    nextAvailable_ = next;
    requestInProgress_ = false;
    resendRequestAttempts_ = 0;
    if (available_ || disposed_) return;
    BuildCondition();
    // Raised after the rebuild, so a listener that calls Available sees the new condition's
    // result, which may still be false.
    UpdateEvent.Raise(*this);
}

void PlacementAvailability::OnAdWasWatched() {
    if (disposed_) {
        engine::log::Error("Trying to manipulate with disposed PlacementAvailability");
        return;
    }
    // The old time no longer applies once the ad has been paid out. MaxValue keeps the placement
    // closed until the backend answers the watch report.
    available_ = false;
    nextAvailable_ = Core::DateTime::MaxValue();
    Send(Request::WatchAd);
}

void PlacementAvailability::OnFailure(Request kind, const ::ClientApi::RequestError& error) {
    requestInProgress_ = false;
    engine::log::Error("Ads Placement '{}' {} request error: {}", placementId_,
                       kind == Request::GetModel ? "'Get Model'" : "'Watch Ad'", error.Message);
    Resend(kind);
}

// Waits on a requirement as a timer and then repeats the same kind of request, so a failed watch
// report is not replaced by a model query. The counter goes 0, 1, 2, 3 over the first three
// failures; the fourth finds 3 and stops, which makes four sends in a row at most.
void PlacementAvailability::Resend(Request kind) {
    if (disposed_) return;
    if (resendRequestAttempts_ >= RequestResendMaxAttempts) {
        engine::log::Error("Resend request attempts reached it's limit.");
        return;
    }
    CancelResendTimer();
    const Core::DateTime at = time_.CurrentTime() + std::chrono::duration_cast<Core::TimeSpan>(
                                                        std::chrono::duration<double>(RequestResentInterval));
    auto timer = std::make_shared<Impl::WaitTillTimeRequirement>(at);
    resendTimer_ = timer;
    ++resendRequestAttempts_;
    const engine::CancellationToken alive = scope_.Token();
    // The raw pointer identifies the timer without making it own itself through its own callback.
    // A timer that has since been cancelled or replaced no longer matches resendTimer_ and does
    // nothing.
    timer->FulfilEvent().Subscribe([this, alive, kind, raw = timer.get()](IRequirement&) {
        if (alive.IsCancellationRequested() || resendTimer_.get() != raw) return;
        retiredTimer_ = std::move(resendTimer_);  // still raising this notification
        retiredTimer_->Cancel();
        Send(kind);
    });
    requirements_.RegisterRequirement(timer);
}

void PlacementAvailability::CancelResendTimer() {
    if (!resendTimer_) return;
    retiredTimer_ = std::move(resendTimer_);
    retiredTimer_->Cancel();
}

void PlacementAvailability::Dispose() {
    if (disposed_) return;
    // Set before the cancellations, so that an answer or failure arriving between Dispose and
    // destruction neither builds a condition nor starts a timer.
    disposed_ = true;
    CancelPending();
    CancelResendTimer();
}

// --- the service -----------------------------------------------------------------------------

PlacementAvailabilityService::PlacementAvailabilityService(std::vector<PlacementSettings> placements,
                                                           Torvane::Ads::Service::IAdsRewarded* ads,
                                                           const Core::Services::ITimeProvider& time,
                                                           Requirements::Service::IRequirementsService& requirements,
                                                           std::shared_ptr<IAdsPlacementBackend> backend)
    : ads_(ads), time_(time), requirements_(requirements), backend_(std::move(backend)) {
    for (auto& placement : placements) {
        // For a repeated id the first entry wins. The map gets a copy first, since the entry is
        // then moved into order_, which keeps the configured order for Initialize.
        if (settings_.count(placement.PlacementId) != 0) continue;
        settings_.emplace(placement.PlacementId, placement);
        order_.push_back(std::move(placement));
    }
}

PlacementAvailabilityService::~PlacementAvailabilityService() { Dispose(); }

void PlacementAvailabilityService::Initialize() {
    for (const auto& placement : order_) {
        // The result is ignored: the call is made to create the tracker and start its first
        // request. Empty ids are skipped because they would throw.
        if (!placement.PlacementId.empty()) IsPlacementAvailable(placement.PlacementId);
    }
    if (ads_ != nullptr) {
        rewardId_ = ads_->RewardedVideoAdReceivedReward.Subscribe(
            [this](const std::string& placement, const std::string&, int) { OnReward(placement); });
    }
}

void PlacementAvailabilityService::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    if (ads_ != nullptr) ads_->RewardedVideoAdReceivedReward.Unsubscribe(rewardId_);
    for (auto& [id, placement] : placements_) {
        placement->UpdateEvent.Unsubscribe(updateIds_[id]);
        placement->Dispose();
    }
}

// An id without settings still gets a tracker, which answers false. Trackers are not removed while
// the service lives, so each one is subscribed to once.
bool PlacementAvailabilityService::IsPlacementAvailable(const std::string& placementId) {
    if (placementId.empty()) throw std::invalid_argument("Placement ID can't be NULL or empty string!");
    auto found = placements_.find(placementId);
    if (found == placements_.end()) {
        std::optional<PlacementSettings> settings;
        if (auto s = settings_.find(placementId); s != settings_.end()) settings = s->second;
        auto placement = std::make_unique<PlacementAvailability>(placementId, std::move(settings), time_, requirements_, backend_);
        updateIds_[placementId] = placement->UpdateEvent.Subscribe(
            [this](PlacementAvailability& p) { AvailabilityUpdated.Raise(p.PlacementId(), p.Available()); });
        found = placements_.emplace(placementId, std::move(placement)).first;
    }
    return found->second->Available();
}

// Does not create a tracker. MaxValue comes back both for an id not asked about before and for one
// still waiting for the backend.
Core::DateTime PlacementAvailabilityService::GetNextAvailableTime(const std::string& placementId) {
    if (placementId.empty()) throw std::invalid_argument("Placement ID can't be NULL or empty string!");
    if (auto found = placements_.find(placementId); found != placements_.end()) return found->second->NextAvailable();
    engine::log::Error("Next availability time asked for '{}' placement, but it doesn't exist!", placementId);
    return Core::DateTime::MaxValue();
}

void PlacementAvailabilityService::OnReward(const std::string& placement) {
    auto found = placements_.find(placement);
    if (found == placements_.end()) {
        engine::log::Warning("The ad with placement '{}' was watched, but never checked for availability!", placement);
        return;
    }
    found->second->OnAdWasWatched();
}

// The pointers are not owning; the service keeps the objects until it is destroyed.
std::vector<const PlacementAvailability*> PlacementAvailabilityService::Placements() const {
    std::vector<const PlacementAvailability*> list;
    for (const auto& [id, placement] : placements_) list.push_back(placement.get());
    return list;
}

}  // namespace Ads
