/*
 * Two separate chains end in the same analytics interface. Ad events come from IAdsService, pass
 * through AdsAnalyticsService, which only subscribes and forwards, and reach an
 * IAdsAnalyticsTracker, which decides what is sent. Offer popups have no event source here: their
 * callers must report Show first and then Accept or Skip with the same placement string. Services
 * held by reference or plain pointer are not owned and must outlive the classes that hold them.
 */
#pragma once
// Ad and offer activity as analytics events, all through IAnalyticsService:
//   AdsAnalyticsService + CommonAdsAnalyticsTracker  starts, shows, cancels and failures of ads
//                                                    ("ad_rewarded_start", "ad_rewarded_show", ...)
//   AdsPerformTracker                                the shown-ad counters in the preferences
//   OfferTracker                                     offer popups shown, accepted or skipped; a
//                                                    popup is reported shown once until resolved

#include "engine/core/Event.hpp"
#include "engine/di/Lifecycle.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class IPreferences;
}
namespace Torvane::Analytics::Core {
class IAnalyticsService;
}
namespace Torvane::Ads::Service {
class IAdsService;
}

namespace Torvane::Ads::Utils {

// Holds nothing but a pointer, so it is cheap to copy and all copies over the same preferences see
// the same counts. CommonAdsAnalyticsTracker keeps such a copy.
class AdsPerformTracker {
public:
    // Null is allowed: the counters then read 0 and increments are dropped.
    explicit AdsPerformTracker(engine::IPreferences* preferences) : preferences_(preferences) {}
    int InterstitialCounter() const;
    int RewardedCounter() const;
    int BannerCounter() const;
    // Banners are left out: 3 interstitials, 2 rewarded ads and 7 banners give 5.
    int TotalVideoAdsCounter() const { return InterstitialCounter() + RewardedCounter(); }
    void TrackInterstitialShown();
    void TrackRewardedShown();
    void TrackBannerShown();

private:
    int Get(const char* key) const;
    void Increment(const char* key);
    engine::IPreferences* preferences_;
};

}  // namespace Torvane::Ads::Utils

namespace Torvane::Ads::Analytics {

// The names exactly as sent to analytics; a changed string shows up there as a different event.
struct CommonAdsEvents {
    static constexpr const char* AD_INTERSTITIAL_START = "ad_interstitial_start";
    static constexpr const char* AD_INTERSTITIAL_SHOW = "ad_interstitial_show";
    static constexpr const char* AD_INTERSTITIAL_FAIL = "ad_interstitial_fail";
    static constexpr const char* AD_REWARDED_START = "ad_rewarded_start";
    static constexpr const char* AD_REWARDED_SHOW = "ad_rewarded_show";
    static constexpr const char* AD_REWARDED_FAIL = "ad_rewarded_fail";
    static constexpr const char* AD_REWARDED_CANCEL = "ad_rewarded_cancel";
    // A prefix, not a whole name: the total is appended, so 10 ads give "ad_performed_inter_10".
    static constexpr const char* AD_PERFORMED_INTER = "ad_performed_inter_";
};
struct CommonAdsParameters {
    static constexpr const char* PLACEMENT = "placement";
    static constexpr const char* FAIL_REASON = "fail_reason";
};

// What the ads service reports to, kept apart from the event names so that another tracker can be
// bound. Start means the ad opened. Show means it was completed: an interstitial was closed, or a
// rewarded ad gave its reward. Cancel exists only for rewarded ads, for a close without reward.
class IAdsAnalyticsTracker {
public:
    virtual ~IAdsAnalyticsTracker() = default;
    virtual void TrackInterstitialStart(const std::string& placement) = 0;
    virtual void TrackInterstitialShow(const std::string& placement) = 0;
    virtual void TrackInterstitialFail(const std::string& placement, const std::string& error) = 0;
    virtual void TrackRewardedStart(const std::string& placement) = 0;
    virtual void TrackRewardedCancel(const std::string& placement) = 0;
    virtual void TrackRewardedFail(const std::string& placement, const std::string& error) = 0;
    virtual void TrackRewardedShow(const std::string& placement) = 0;
};

// Sends each report straight on and keeps no state per ad, so it relies on being called once per
// ad event.
class CommonAdsAnalyticsTracker final : public IAdsAnalyticsTracker {
public:
    CommonAdsAnalyticsTracker(std::vector<int> interstitialPerformSteps, Torvane::Analytics::Core::IAnalyticsService& analytics,
                              Utils::AdsPerformTracker counters);
    void TrackInterstitialStart(const std::string& placement) override;
    void TrackInterstitialShow(const std::string& placement) override;
    void TrackInterstitialFail(const std::string& placement, const std::string& error) override;
    void TrackRewardedStart(const std::string& placement) override;
    void TrackRewardedCancel(const std::string& placement) override;
    void TrackRewardedFail(const std::string& placement, const std::string& error) override;
    void TrackRewardedShow(const std::string& placement) override;

private:
    void TrackPlacement(const char* event, const std::string& placement);
    // Totals of interstitial and rewarded ads that trigger a milestone. They are compared for
    // equality, so their order does not matter, and a total that jumps past a step sends nothing
    // for it.
    std::vector<int> steps_;
    Torvane::Analytics::Core::IAnalyticsService& analytics_;
    Utils::AdsPerformTracker counters_;
};

// Links the library's events to the tracker between Initialize and Dispose; ads outside that span
// are not tracked. The destructor also disposes, so no handler is left behind in the library.
class AdsAnalyticsService final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    AdsAnalyticsService(std::shared_ptr<IAdsAnalyticsTracker> tracker, Service::IAdsService& ads);
    ~AdsAnalyticsService() override;
    void Initialize() override;
    void Dispose() override;

private:
    std::shared_ptr<IAdsAnalyticsTracker> tracker_;
    Service::IAdsService& ads_;
    // One entry per hooked event. Being non-empty also serves as the mark that Initialize has run.
    std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace Torvane::Ads::Analytics

namespace Ads::OfferTracker {

// Reports the life of an offer popup, named by its placement: Show when it appears, then either
// Accept or Skip.
class IOfferTracker {
public:
    virtual ~IOfferTracker() = default;
    virtual void Show(const std::string& placement) = 0;
    virtual void Accept(const std::string& placement) = 0;
    virtual void Skip(const std::string& placement) = 0;
};

// Sends at most one accept or skip for each reported Show, so callers may repeat a call, for
// example when a popup is redrawn or closed after accepting.
class OfferTracker final : public IOfferTracker {
public:
    explicit OfferTracker(Torvane::Analytics::Core::IAnalyticsService& analytics) : analytics_(analytics) {}
    void Show(const std::string& placement) override;
    void Accept(const std::string& placement) override;
    void Skip(const std::string& placement) override;

private:
    bool Resolve(const std::string& placement);
    Torvane::Analytics::Core::IAnalyticsService& analytics_;
    // Placements shown and not yet accepted or skipped, without duplicates. It lives in memory
    // only, so a new tracker reports a popup as shown again.
    std::vector<std::string> shown_;
};

}  // namespace Ads::OfferTracker
