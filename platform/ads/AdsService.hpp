#pragma once
// The game's one layer over the ads mediation SDK (AdsSdk): rewarded videos, interstitials and
// banners behind IAdsService. Every format can be switched off in AdsConfig, every show names a
// placement that must be listed for its format, and every notification carries the placement it
// concerns: the placement of the ad being shown, or "ad_loading" for what happens while loading.
//
// Refusals go through the format's failure notification with a text ("Rewared ads are OFF in the
// config!", "No 'P' rewarded placement in the config!", ...); such a failure names the placement
// that was asked for. A show while no ad is ready shows and reports nothing: callers test
// readiness first.
//
// Main thread only; the SDK's notifications arrive from its Tick.

#include "engine/core/Event.hpp"
#include "platform/ads/AdsSdk.hpp"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Torvane::Ads::Config {

// Allowed placements of one format.
class AdPlacements {
public:
    AdPlacements() = default;
    explicit AdPlacements(std::vector<std::string> placements) : placements_(std::move(placements)) {}
    bool HasPlacement(const std::string& placement) const;
    const std::vector<std::string>& All() const { return placements_; }

private:
    std::vector<std::string> placements_;
};

struct AdsConfig {
    static constexpr const char* AdLoadingPlacement = "ad_loading";
    bool IsBannerEnabled = true;
    bool IsInterstitialEnabled = true;
    bool IsRewardedEnabled = true;
    bool IsAutoLoadingEnabled = true;
    AdPlacements BannerPlacements;
    AdPlacements InterstitialPlacements;
    AdPlacements RewardedPlacements;
    std::vector<int> InterstitialPerformSteps;
};

struct AdsKeysCollection {
    std::string AppKey;
    std::string BannerUnitId = "banner-unit";
    std::string InterstitialUnitId = "interstitial-unit";
    std::string RewardedUnitId = "rewarded-unit";
};

}  // namespace Torvane::Ads::Config

namespace Torvane::Ads::Service {

enum class BannerPosition { Top = 0, Bottom = 1 };

class IAdsBanner {
public:
    virtual ~IAdsBanner() = default;
    virtual bool IsBannerReady() const = 0;
    virtual void LoadBanner(BannerPosition position, int width, int height) = 0;
    virtual void ShowBanner(const std::string& placement) = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;
    engine::Event<std::string> BannerAdLoaded;
    engine::Event<std::string, std::string> BannerAdLoadFailed;
    engine::Event<std::string> BannerAdClicked;
};

class IAdsInterstitial {
public:
    virtual ~IAdsInterstitial() = default;
    virtual bool IsInterstitialReady() const = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowInterstitial(const std::string& placement) = 0;
    engine::Event<std::string> InterstitialAdLoaded;
    engine::Event<std::string, std::string> InterstitialAdFailed;
    engine::Event<std::string> InterstitialAdOpened;
    engine::Event<std::string> InterstitialAdClosed;
};

class IAdsRewarded {
public:
    virtual ~IAdsRewarded() = default;
    virtual bool IsRewardedReady() const = 0;
    virtual void LoadRewarded() = 0;
    virtual void ShowRewarded(const std::string& placement) = 0;
    engine::Event<std::string> RewardedVideoAdOpened;
    engine::Event<std::string, bool> RewardedVideoAdClosed;  // (placement, rewardReceived)
    engine::Event<std::string, bool> RewardedVideoAvailabilityChanged;
    engine::Event<std::string, std::string, int> RewardedVideoAdReceivedReward;  // (placement, currency, amount)
    engine::Event<std::string, std::string> RewardedVideoAdShowFailed;  // (placement, error)
};

class IAdsService : public IAdsBanner, public IAdsInterstitial, public IAdsRewarded {
public:
    // Starts the SDK; the first loads happen once it reports itself initialized. Our SDK needs
    // no scene component to wait for, so this never waits.
    virtual void Initialize(bool shareAdsDataStatus) = 0;
};

// The SDK's banner size codes: the first entry nearest to a requested size.
class MediationBannerSizeConverter {
public:
    struct Size {
        int width;  // 0: the full screen width
        int height;
    };
    static constexpr std::array<Size, 12> kSizes{{{300, 50}, {300, 250}, {320, 50}, {336, 280}, {468, 60}, {728, 90},
                                                  {970, 90}, {970, 250}, {0, 50}, {0, 90}, {0, 250}, {0, 280}}};
    static int Convert(int width, int height);
};

class MediationAdsService final : public IAdsService {
public:
    MediationAdsService(Config::AdsConfig config, Config::AdsKeysCollection keys, std::shared_ptr<platform::ads::AdsSdk> sdk);
    ~MediationAdsService() override;

    void Initialize(bool shareAdsDataStatus) override;
    void Dispose();

    bool IsBannerReady() const override;
    void LoadBanner(BannerPosition position, int width, int height) override;
    void ShowBanner(const std::string& placement) override;
    void HideBanner() override;
    void DestroyBanner() override;

    bool IsInterstitialReady() const override;
    void LoadInterstitial() override;
    void ShowInterstitial(const std::string& placement) override;

    bool IsRewardedReady() const override;
    void LoadRewarded() override;
    void ShowRewarded(const std::string& placement) override;

    const Config::AdsConfig& Settings() const { return config_; }
    platform::ads::AdsSdk& Sdk() { return *sdk_; }

private:
    void OnInitialized();
    void OnLoaded(platform::ads::AdFormat format);
    void OnLoadFailed(platform::ads::AdFormat format, const std::string& error);
    void OnShown(platform::ads::AdFormat format);
    void OnPlayFailed(platform::ads::AdFormat format, const std::string& error);
    void OnReward(const std::string& label, double amount);
    void OnClosed(platform::ads::AdFormat format);
    const std::string& RewardedPlacementOrLoading() const;
    void AutoLoad(platform::ads::AdFormat format);

    Config::AdsConfig config_;
    Config::AdsKeysCollection keys_;
    std::shared_ptr<platform::ads::AdsSdk> sdk_;
    bool started_ = false;
    bool shareAdsDataStatus_ = false;
    std::string bannerPlacement_;
    bool bannerLoaded_ = false, bannerShown_ = false;
    std::string interstitialPlacement_;
    bool interstitialLoading_ = false;
    std::string rewardedPlacement_;
    bool rewardedLoading_ = false, rewardReceived_ = false;
    engine::Event<>::Id initializedId_ = 0;
    engine::Event<platform::ads::AdFormat>::Id loadedId_ = 0, shownId_ = 0, closedId_ = 0;
    engine::Event<platform::ads::AdFormat, std::string>::Id loadFailedId_ = 0, playFailedId_ = 0;
    engine::Event<std::string, double>::Id rewardId_ = 0;
};

}  // namespace Torvane::Ads::Service
