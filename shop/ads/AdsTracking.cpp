/*
 * Turns ad events and offer popups into analytics events. AdsAnalyticsService subscribes to the
 * ads library and forwards each event to a tracker, which chooses the event name and parameters.
 * The common tracker also reads counters kept in the preferences to send milestone events.
 * OfferTracker stands apart: its callers report popups directly, and its list of open ones keeps
 * each report from being sent twice.
 */
#include "shop/ads/AdsTracking.hpp"

#include "engine/core/Preferences.hpp"
#include "platform/ads/AdsService.hpp"
#include "telemetry/analytics/AnalyticsCore.hpp"

#include <algorithm>

namespace Torvane::Ads::Utils {

namespace {
// These keys name stored values; renaming one makes its count start again from 0 for existing
// players.
constexpr const char* kInterstitial = "interstitial_perform_count";
constexpr const char* kRewarded = "rewarded_perform_count";
constexpr const char* kBanner = "banner_perform_count";
}  // namespace

// A key never written also reads as 0, the same as having no preferences.
int AdsPerformTracker::Get(const char* key) const { return preferences_ != nullptr ? preferences_->GetInt(key, 0) : 0; }
void AdsPerformTracker::Increment(const char* key) {
    if (preferences_ != nullptr) preferences_->SetInt(key, Get(key) + 1);
}
int AdsPerformTracker::InterstitialCounter() const { return Get(kInterstitial); }
int AdsPerformTracker::RewardedCounter() const { return Get(kRewarded); }
int AdsPerformTracker::BannerCounter() const { return Get(kBanner); }
void AdsPerformTracker::TrackInterstitialShown() { Increment(kInterstitial); }
void AdsPerformTracker::TrackRewardedShown() { Increment(kRewarded); }
void AdsPerformTracker::TrackBannerShown() { Increment(kBanner); }

}  // namespace Torvane::Ads::Utils

namespace Torvane::Ads::Analytics {

using Torvane::Analytics::Core::Parameters;

CommonAdsAnalyticsTracker::CommonAdsAnalyticsTracker(std::vector<int> interstitialPerformSteps,
                                                     Torvane::Analytics::Core::IAnalyticsService& analytics,
                                                     Utils::AdsPerformTracker counters)
    : steps_(std::move(interstitialPerformSteps)), analytics_(analytics), counters_(counters) {}

void CommonAdsAnalyticsTracker::TrackPlacement(const char* event, const std::string& placement) {
    analytics_.Track(event, Parameters{{CommonAdsParameters::PLACEMENT, placement}});
}

// Besides the start event, sends a milestone when interstitials and rewarded ads together hit one
// of the steps exactly. With steps 5 and 10, counters of 3 and 2 give a total of 5 and send
// "ad_performed_inter_5"; a total of 6 sends nothing. The ad now starting is not added to the
// total, and an empty step list sends no milestone.
void CommonAdsAnalyticsTracker::TrackInterstitialStart(const std::string& placement) {
    TrackPlacement(CommonAdsEvents::AD_INTERSTITIAL_START, placement);
    const int total = counters_.InterstitialCounter() + counters_.RewardedCounter();
    if (std::find(steps_.begin(), steps_.end(), total) != steps_.end())
        analytics_.Track(std::string(CommonAdsEvents::AD_PERFORMED_INTER) + std::to_string(total));
}

void CommonAdsAnalyticsTracker::TrackInterstitialShow(const std::string& placement) {
    TrackPlacement(CommonAdsEvents::AD_INTERSTITIAL_SHOW, placement);
}

void CommonAdsAnalyticsTracker::TrackInterstitialFail(const std::string& placement, const std::string& error) {
    analytics_.Track(CommonAdsEvents::AD_INTERSTITIAL_FAIL,
                     Parameters{{CommonAdsParameters::PLACEMENT, placement}, {CommonAdsParameters::FAIL_REASON, error}});
}

void CommonAdsAnalyticsTracker::TrackRewardedStart(const std::string& placement) {
    TrackPlacement(CommonAdsEvents::AD_REWARDED_START, placement);
}

void CommonAdsAnalyticsTracker::TrackRewardedCancel(const std::string& placement) {
    TrackPlacement(CommonAdsEvents::AD_REWARDED_CANCEL, placement);
}

void CommonAdsAnalyticsTracker::TrackRewardedFail(const std::string& placement, const std::string& error) {
    analytics_.Track(CommonAdsEvents::AD_REWARDED_FAIL,
                     Parameters{{CommonAdsParameters::PLACEMENT, placement}, {CommonAdsParameters::FAIL_REASON, error}});
}

void CommonAdsAnalyticsTracker::TrackRewardedShow(const std::string& placement) {
    TrackPlacement(CommonAdsEvents::AD_REWARDED_SHOW, placement);
}

AdsAnalyticsService::AdsAnalyticsService(std::shared_ptr<IAdsAnalyticsTracker> tracker, Service::IAdsService& ads)
    : tracker_(std::move(tracker)), ads_(ads) {}

AdsAnalyticsService::~AdsAnalyticsService() { Dispose(); }

void AdsAnalyticsService::Initialize() {
    // A filled list means the hooks are already in place; hooking again would report every ad
    // twice.
    if (!unsubscribe_.empty() || !tracker_) return;
    // The handlers use a plain pointer. That holds because tracker_ is released only after the
    // destructor has called Dispose.
    IAdsAnalyticsTracker* t = tracker_.get();
    // The events have different argument lists, so their handlers and ids cannot share one list
    // directly. The generic lambda wraps each pair in a plain function for Dispose. It keeps the
    // event by reference, so the library must outlive this service.
    auto hook = [this](auto& event, auto handler) {
        const auto id = event.Subscribe(std::move(handler));
        unsubscribe_.push_back([&event, id] { event.Unsubscribe(id); });
    };
    hook(ads_.InterstitialAdOpened, [t](const std::string& p) { t->TrackInterstitialStart(p); });
    // An interstitial is reported as started when it opens and as shown only when it closes.
    hook(ads_.InterstitialAdClosed, [t](const std::string& p) { t->TrackInterstitialShow(p); });
    hook(ads_.InterstitialAdFailed, [t](const std::string& p, const std::string& e) { t->TrackInterstitialFail(p, e); });
    hook(ads_.RewardedVideoAdOpened, [t](const std::string& p) { t->TrackRewardedStart(p); });
    // For rewarded ads the reward is what counts as shown; the currency and amount are not
    // reported.
    hook(ads_.RewardedVideoAdReceivedReward, [t](const std::string& p, const std::string&, int) { t->TrackRewardedShow(p); });
    hook(ads_.RewardedVideoAdClosed, [t](const std::string& p, bool rewarded) {
        // A close with a reward is left out, because the reward event reports that case as a show.
        if (!rewarded) t->TrackRewardedCancel(p);
    });
    hook(ads_.RewardedVideoAdShowFailed, [t](const std::string& p, const std::string& e) { t->TrackRewardedFail(p, e); });
}

void AdsAnalyticsService::Dispose() {
    for (auto& unsubscribe : unsubscribe_) unsubscribe();
    // Emptying the list makes a second Dispose harmless and lets Initialize subscribe again.
    unsubscribe_.clear();
}

}  // namespace Torvane::Ads::Analytics

namespace Ads::OfferTracker {

using Torvane::Analytics::Core::Parameters;

// Reports a popup once while it is open. Two calls for "fireflies" send one event; after Accept or
// Skip has closed it, the next Show is reported again.
void OfferTracker::Show(const std::string& placement) {
    if (std::find(shown_.begin(), shown_.end(), placement) != shown_.end()) return;
    shown_.push_back(placement);
    analytics_.Track("offer_show_popup", Parameters{{"popup_name", placement}});
}

// Closes an open popup and tells whether there was one. Accept and Skip both depend on it, so the
// first of them sends its event and the other then finds nothing, as does either without a Show
// before it.
bool OfferTracker::Resolve(const std::string& placement) {
    const auto found = std::find(shown_.begin(), shown_.end(), placement);
    if (found == shown_.end()) return false;
    shown_.erase(found);
    return true;
}

void OfferTracker::Accept(const std::string& placement) {
    if (Resolve(placement)) analytics_.Track("offer_accept_popup", Parameters{{"popup_name", placement}});
}

void OfferTracker::Skip(const std::string& placement) {
    if (Resolve(placement)) analytics_.Track("offer_skip_popup", Parameters{{"popup_name", placement}});
}

}  // namespace Ads::OfferTracker
