/*
 * Puts placements, config switches and automatic loading on top of the ads SDK. Initialize
 * subscribes to the SDK's events, and each handler updates the flags and placement kept here
 * before raising the service's own event. A show call stores its placement first, and the later
 * opened, reward and closed events report it until a close or a play failure clears it. With
 * automatic loading on, a used-up interstitial or rewarded ad is followed by a request for the
 * next one. Banners are loaded only on request.
 */
#include "platform/ads/AdsService.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Torvane::Ads::Config {

// An empty name is refused even if the config lists one; other names must match exactly.
bool AdPlacements::HasPlacement(const std::string& placement) const {
    if (placement.empty()) return false;
    return std::find(placements_.begin(), placements_.end(), placement) != placements_.end();
}

}  // namespace Torvane::Ads::Config

namespace Torvane::Ads::Service {

using platform::ads::AdFormat;

// Returns the index of the nearest entry in kSizes, measured as the height difference plus the
// width difference. An entry with a width below 1 is compared by height alone. For a request of
// 320 x 60, an entry of 320 x 50 would be 0 + 10 = 10 away. On a tie the earlier entry wins,
// because only a strictly smaller distance replaces the best one.
int MediationBannerSizeConverter::Convert(int width, int height) {
    int best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        long distance = std::labs(static_cast<long>(height) - kSizes[i].height);
        if (kSizes[i].width >= 1) distance += std::labs(static_cast<long>(width) - kSizes[i].width);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

MediationAdsService::MediationAdsService(Config::AdsConfig config, Config::AdsKeysCollection keys,
                                         std::shared_ptr<platform::ads::AdsSdk> sdk)
    : config_(std::move(config)), keys_(std::move(keys)), sdk_(std::move(sdk)) {}

MediationAdsService::~MediationAdsService() { Dispose(); }

void MediationAdsService::Initialize(bool shareAdsDataStatus) {
    if (!sdk_ || sdk_->IsInitialized() || started_) return;
    started_ = true;
    shareAdsDataStatus_ = shareAdsDataStatus;
    // Subscribing after this call misses nothing, since the SDK raises Initialized only from its
    // next Tick.
    sdk_->Initialize();
    loadedId_ = sdk_->Loaded.Subscribe([this](AdFormat f) { OnLoaded(f); });
    loadFailedId_ = sdk_->LoadFailed.Subscribe([this](AdFormat f, const std::string& e) { OnLoadFailed(f, e); });
    shownId_ = sdk_->Shown.Subscribe([this](AdFormat f) { OnShown(f); });
    playFailedId_ = sdk_->PlayFailed.Subscribe([this](AdFormat f, const std::string& e) { OnPlayFailed(f, e); });
    rewardId_ = sdk_->RewardReceived.Subscribe([this](const std::string& l, double a) { OnReward(l, a); });
    closedId_ = sdk_->Closed.Subscribe([this](AdFormat f) { OnClosed(f); });
    initializedId_ = sdk_->Initialized.Subscribe([this] { OnInitialized(); });
}

// The handlers capture this object while the SDK is shared and may outlive it, so they have to be
// removed before this object goes. The destructor calls this as well, possibly after an explicit
// call; the ids are zeroed for that second run.
void MediationAdsService::Dispose() {
    if (!sdk_) return;
    sdk_->Initialized.Unsubscribe(initializedId_);
    sdk_->Loaded.Unsubscribe(loadedId_);
    sdk_->LoadFailed.Unsubscribe(loadFailedId_);
    sdk_->Shown.Unsubscribe(shownId_);
    sdk_->PlayFailed.Unsubscribe(playFailedId_);
    sdk_->RewardReceived.Unsubscribe(rewardId_);
    sdk_->Closed.Unsubscribe(closedId_);
    initializedId_ = loadedId_ = loadFailedId_ = shownId_ = playFailedId_ = rewardId_ = closedId_ = 0;
}

void MediationAdsService::OnInitialized() {
    // The consent is passed on before the first ad is requested.
    sdk_->SetPartnerConsent(shareAdsDataStatus_);
    engine::log::Info("Ads service is initialized.");
    // The format's switch is tested here because LoadInterstitial reports a failure event for a
    // disabled format, and a format that is simply off should not raise one at startup.
    if (config_.IsInterstitialEnabled) AutoLoad(AdFormat::Interstitial);
    if (config_.IsRewardedEnabled) AutoLoad(AdFormat::Rewarded);
}

void MediationAdsService::AutoLoad(AdFormat format) {
    if (!config_.IsAutoLoadingEnabled) return;
    if (format == AdFormat::Interstitial) LoadInterstitial();
    if (format == AdFormat::Rewarded) LoadRewarded();
}

// Returns a reference, so the fallback text is a static that outlives the call. The result can
// refer to rewardedPlacement_ itself: copy it before clearing that field.
const std::string& MediationAdsService::RewardedPlacementOrLoading() const {
    static const std::string loading = Config::AdsConfig::AdLoadingPlacement;
    return rewardedPlacement_.empty() ? loading : rewardedPlacement_;
}

// --- banners ---------------------------------------------------------------------------------

bool MediationAdsService::IsBannerReady() const {
    return config_.IsBannerEnabled && sdk_ && sdk_->IsInitialized() && bannerLoaded_;
}

void MediationAdsService::LoadBanner(BannerPosition position, int width, int height) {
    if (!config_.IsBannerEnabled) {
        BannerAdLoadFailed.Raise(Config::AdsConfig::AdLoadingPlacement, "Banners are OFF in the config!");
        return;
    }
    if (!sdk_ || !sdk_->IsInitialized()) return;
    bannerLoaded_ = false;
    // The position and the size code go only into this log line; the request below carries just
    // the unit id.
    engine::log::Info("Ads: banner requested at the {} with size code {}", position == BannerPosition::Top ? "top" : "bottom",
                      MediationBannerSizeConverter::Convert(width, height));
    sdk_->RequestBanner(keys_.BannerUnitId);
}

void MediationAdsService::ShowBanner(const std::string& placement) {
    if (!config_.IsBannerEnabled || !sdk_ || !sdk_->IsInitialized() || bannerShown_) return;
    if (!config_.BannerPlacements.HasPlacement(placement)) {
        BannerAdLoadFailed.Raise(placement, "No '" + placement + "' banner placement in the config!");
        return;
    }
    bannerPlacement_ = placement;
    // Records that the banner is wanted, even if it is not loaded yet; OnLoaded then shows it.
    // HideBanner withdraws the wish, and while it stands, further calls return early and keep the
    // first placement.
    bannerShown_ = true;
    if (bannerLoaded_) sdk_->ShowBanner(true);
}

void MediationAdsService::HideBanner() {
    if (!sdk_ || !sdk_->IsInitialized() || !bannerShown_) return;
    sdk_->ShowBanner(false);
    bannerShown_ = false;
}

void MediationAdsService::DestroyBanner() {
    if (!sdk_) return;
    if (bannerShown_) sdk_->ShowBanner(false);
    bannerLoaded_ = bannerShown_ = false;
    bannerPlacement_.clear();
    // The SDK also forgets a banner load still under way, so a late Loaded cannot bring the banner
    // back.
    sdk_->DestroyBanner();
}

// --- interstitials ---------------------------------------------------------------------------

bool MediationAdsService::IsInterstitialReady() const {
    return config_.IsInterstitialEnabled && sdk_ && sdk_->IsInterstitialReady();
}

void MediationAdsService::LoadInterstitial() {
    if (!config_.IsInterstitialEnabled) {
        InterstitialAdFailed.Raise(Config::AdsConfig::AdLoadingPlacement, "Interstitials are OFF in the config!");
        return;
    }
    // One request at a time: the loading flag is cleared when the SDK reports the load as done or
    // failed.
    if (interstitialLoading_ || !sdk_ || !sdk_->IsInitialized()) return;
    interstitialLoading_ = true;
    sdk_->RequestInterstitial(keys_.InterstitialUnitId);
}

void MediationAdsService::ShowInterstitial(const std::string& placement) {
    if (!config_.IsInterstitialEnabled) return;
    if (!config_.InterstitialPlacements.HasPlacement(placement)) {
        InterstitialAdFailed.Raise(placement, "No '" + placement + "' interstitial placement in the config!");
        return;
    }
    // Stored before the SDK call, because the SDK raises Shown or PlayFailed from within it and
    // those handlers read the placement.
    interstitialPlacement_ = placement;
    if (IsInterstitialReady()) sdk_->ShowInterstitial();
}

// --- rewarded videos -------------------------------------------------------------------------

bool MediationAdsService::IsRewardedReady() const {
    return config_.IsRewardedEnabled && sdk_ && sdk_->HasRewarded();
}

void MediationAdsService::LoadRewarded() {
    if (!config_.IsRewardedEnabled) {
        RewardedVideoAdShowFailed.Raise(RewardedPlacementOrLoading(), "Rewared ads are OFF in the config!");
        return;
    }
    if (rewardedLoading_ || !sdk_ || !sdk_->IsInitialized()) return;
    rewardedLoading_ = true;
    sdk_->RequestRewarded(keys_.RewardedUnitId);
}

void MediationAdsService::ShowRewarded(const std::string& placement) {
    if (!config_.IsRewardedEnabled) return;
    if (!config_.RewardedPlacements.HasPlacement(placement)) {
        RewardedVideoAdShowFailed.Raise(placement, "No '" + placement + "' rewarded placement in the config!");
        return;
    }
    // Cleared for each new show; otherwise a reward from an earlier video would make an early
    // close of this one count as rewarded.
    rewardReceived_ = false;
    rewardedPlacement_ = placement;
    if (IsRewardedReady()) sdk_->ShowRewarded();
}

// --- SDK notifications -----------------------------------------------------------------------

void MediationAdsService::OnLoaded(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            bannerLoaded_ = true;
            // Applies a wish made before the load ended. The SDK marks the banner as loaded before
            // raising Loaded, so the call takes effect here.
            sdk_->ShowBanner(bannerShown_);
            BannerAdLoaded.Raise(Config::AdsConfig::AdLoadingPlacement);
            break;
        case AdFormat::Interstitial:
            interstitialLoading_ = false;
            InterstitialAdLoaded.Raise(Config::AdsConfig::AdLoadingPlacement);
            break;
        case AdFormat::Rewarded:
            rewardedLoading_ = false;
            RewardedVideoAvailabilityChanged.Raise(Config::AdsConfig::AdLoadingPlacement, true);
            break;
    }
}

void MediationAdsService::OnLoadFailed(AdFormat format, const std::string& error) {
    switch (format) {
        case AdFormat::Banner: BannerAdLoadFailed.Raise(Config::AdsConfig::AdLoadingPlacement, error); break;
        case AdFormat::Interstitial:
            interstitialLoading_ = false;
            InterstitialAdFailed.Raise(Config::AdsConfig::AdLoadingPlacement, error);
            break;
        case AdFormat::Rewarded:
            rewardedLoading_ = false;
            RewardedVideoAdShowFailed.Raise(RewardedPlacementOrLoading(), error);
            break;
    }
}

void MediationAdsService::OnPlayFailed(AdFormat format, const std::string& error) {
    if (format == AdFormat::Rewarded) {
        rewardedLoading_ = false;
        // A copy is needed: the function may return a reference to the very field cleared on the
        // next line. Clearing before the event keeps a placement that a handler sets through a new
        // show call.
        const std::string placement = RewardedPlacementOrLoading();
        rewardedPlacement_.clear();
        RewardedVideoAdShowFailed.Raise(placement, error);
        // The video is used up: the next one loads as after a shown ad.
        AutoLoad(AdFormat::Rewarded);
    } else if (format == AdFormat::Interstitial) {
        const std::string placement = interstitialPlacement_.empty() ? Config::AdsConfig::AdLoadingPlacement : interstitialPlacement_;
        interstitialPlacement_.clear();
        InterstitialAdFailed.Raise(placement, error);
        AutoLoad(AdFormat::Interstitial);
    }
}

void MediationAdsService::OnShown(AdFormat format) {
    if (format == AdFormat::Rewarded) RewardedVideoAdOpened.Raise(rewardedPlacement_);
    if (format == AdFormat::Interstitial) InterstitialAdOpened.Raise(interstitialPlacement_);
}

void MediationAdsService::OnReward(const std::string& label, double amount) {
    rewardReceived_ = true;
    // Truncated toward zero; out of range or NaN gives nothing.
    int whole = 0;
    // The range is tested before the cast because converting a double that does not fit an int is
    // undefined. 10.0 gives 10, 2.9 gives 2, -2.9 gives -2, and 3e9 leaves 0.
    if (std::isfinite(amount) && std::fabs(amount) < 2147483647.0) whole = static_cast<int>(std::trunc(amount));
    // Raised even when the amount came out as 0; the placement is still set, as the close that
    // clears it comes later.
    RewardedVideoAdReceivedReward.Raise(rewardedPlacement_, label, whole);
    AutoLoad(AdFormat::Rewarded);
}

void MediationAdsService::OnClosed(AdFormat format) {
    if (format == AdFormat::Rewarded) {
        const std::string placement = rewardedPlacement_;
        rewardedPlacement_.clear();
        // Read before the event, since a handler that calls ShowRewarded resets the flag. After a
        // reward OnReward has already asked for the next video, so only an unrewarded close loads
        // one here.
        const bool rewarded = rewardReceived_;
        RewardedVideoAdClosed.Raise(placement, rewarded);
        // A video closed early is used up too: without a new load no rewarded ad would come back.
        if (!rewarded) AutoLoad(AdFormat::Rewarded);
    } else if (format == AdFormat::Interstitial) {
        const std::string placement = interstitialPlacement_;
        // Cleared before the event and the new load, so the next interstitial does not inherit
        // this placement.
        interstitialPlacement_.clear();
        InterstitialAdClosed.Raise(placement);
        AutoLoad(AdFormat::Interstitial);
    }
}

}  // namespace Torvane::Ads::Service
