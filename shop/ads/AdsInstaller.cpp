/*
 * Wires the ads into two containers: the project container gets what lives as long as the game,
 * the map scene's container gets what depends on placements and the scene. Both halves share one
 * MediationAdsService, so analytics, store ads and the map facade listen to the same events. The
 * small classes at the top are glue that the containers run through the tick, initialize and
 * dispose interfaces. Factories use Resolve for what they need and TryResolve for what may be
 * absent, and many pass plain references on, so the container has to keep those objects alive.
 */
#include "shop/ads/AdsInstaller.hpp"

#include "app/time/ITimeProvider.hpp"
#include "backend/ads/AdsClientApi.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "data/economy/WalletService.hpp"
#include "engine/core/DevConsole.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Preferences.hpp"
#include "engine/di/Container.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/scene/SceneManager.hpp"
#include "goals/requirements/RequirementTrackers.hpp"
#include "platform/ads/AdsSdk.hpp"
#include "platform/ads/AdsService.hpp"
#include "shop/ads/AdsFacade.hpp"
#include "shop/ads/AdsTracking.hpp"
#include "shop/ads/PlacementAvailabilityService.hpp"
#include "shop/ads/RewardedAdOffer.hpp"
#include "shop/ads/StoreAds.hpp"
#include "engine/signals/SignalBus.hpp"
#include "telemetry/analytics/AnalyticsCore.hpp"

namespace Installers {

using engine::di::Container;

namespace {

// Advances the SDK's loads and the ad on screen with the loop's unscaled time.
class AdsSdkTicker final : public engine::di::ITickable {
public:
    AdsSdkTicker(std::shared_ptr<platform::ads::AdsSdk> sdk, std::shared_ptr<engine::FrameLoop> loop)
        : sdk_(std::move(sdk)), loop_(std::move(loop)) {}
    void Tick() override {
        // Without a frame loop the SDK gets no ticks from here. Unscaled time keeps ads advancing
        // when the game's time scale changes.
        if (sdk_ && loop_) sdk_->Tick(loop_->Time().unscaledTime);
    }

private:
    std::shared_ptr<platform::ads::AdsSdk> sdk_;
    std::shared_ptr<engine::FrameLoop> loop_;
};

// Built anew on each call: the library takes the whole config, while the analytics tracker reads
// only InterstitialPerformSteps, which is not set here and keeps AdsConfig's default. The "test"
// placement is the one AdsCheats shows, so the two names have to stay equal.
Torvane::Ads::Config::AdsConfig GameAdsConfig() {
    Torvane::Ads::Config::AdsConfig config;
    config.RewardedPlacements = Torvane::Ads::Config::AdPlacements({"timeSkip", "fireflies", "storeEnergy", "test"});
    config.InterstitialPlacements = Torvane::Ads::Config::AdPlacements({"interstitial"});
    config.BannerPlacements = Torvane::Ads::Config::AdPlacements({"banner"});
    return config;
}

// Lends the map scene's facade to the store's ad packs while the scene is loaded.
class StoreAdsLink final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    StoreAdsLink(std::shared_ptr<Ads::StoreAds> store, std::shared_ptr<Ads::AdsFacade> facade)
        : store_(std::move(store)), facade_(std::move(facade)) {}
    ~StoreAdsLink() override { Dispose(); }
    void Initialize() override {
        // Does nothing when no StoreAds is bound; the map scene then still loads with its facade.
        if (store_ && facade_) store_->Attach(*facade_);
    }
    // No flag guards this, so Detach can run twice for one facade: by an explicit Dispose and
    // again by the destructor.
    void Dispose() override {
        if (store_ && facade_) store_->Detach(*facade_);
    }

private:
    std::shared_ptr<Ads::StoreAds> store_;
    // Shared ownership keeps the facade alive until Detach has been given it.
    std::shared_ptr<Ads::AdsFacade> facade_;
};

#ifdef MERGE_DEVELOPMENT_BUILD
// The console's rewarded ad: shown through the library on "test"; its reward reaches the game
// through the facade and goes to the wallet.
class AdsCheats final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    // The name is also the key for removing the action, so registering and unregistering must use
    // the same constant.
    static constexpr const char* kAction = "Show Rewarded Ad";
    AdsCheats(std::shared_ptr<engine::DevConsole> console, std::shared_ptr<Torvane::Ads::Service::IAdsService> ads,
              std::shared_ptr<Ads::IAdsFacade> facade, std::shared_ptr<Services::Wallet::IWalletService> wallet)
        : console_(std::move(console)), ads_(std::move(ads)), facade_(std::move(facade)), wallet_(std::move(wallet)) {}
    ~AdsCheats() override { Dispose(); }

    void Initialize() override {
        if (!console_ || !ads_) return;
        // The action holds its own pointer to the library and does not capture this. It goes past
        // the facade, so the placement's availability is not asked.
        console_->RegisterAction(kAction, [ads = ads_] { ads->ShowRewarded("test"); });
        registered_ = true;
        if (facade_) {
            rewardId_ = facade_->RewardedVideoAdReceivedReward.Subscribe(
                [this](const std::string& placement, const std::string& currency, int amount) {
                    // The facade relays rewards of every placement. Without this filter, a reward
                    // earned on another placement would be added to the wallet here too.
                    if (placement != "test" || !wallet_ || amount <= 0) return;
                    // Only "soft" gives soft currency; any other name counts as hard. A reward of
                    // 50 "soft" adds 50 soft, 50 of anything else adds 50 hard.
                    const auto type = currency == "soft" ? Models::CurrencyType::Soft : Models::CurrencyType::Hard;
                    wallet_->AddCurrency(type, amount);
                });
        }
    }
    void Dispose() override {
        if (registered_ && console_) console_->UnregisterAction(kAction);
        registered_ = false;
        // An id of 0 means not subscribed. Setting it back to 0 makes the second Dispose, from the
        // destructor, do nothing.
        if (facade_ && rewardId_ != 0) facade_->RewardedVideoAdReceivedReward.Unsubscribe(rewardId_);
        rewardId_ = 0;
    }

private:
    std::shared_ptr<engine::DevConsole> console_;
    std::shared_ptr<Torvane::Ads::Service::IAdsService> ads_;
    std::shared_ptr<Ads::IAdsFacade> facade_;
    std::shared_ptr<Services::Wallet::IWalletService> wallet_;
    bool registered_ = false;
    std::uint64_t rewardId_ = 0;
};
#endif

}  // namespace

// Adds bindings only; the factories run when the container builds the objects. InstallMapAds
// relies on these bindings, since it resolves MediationAdsService without binding it.
void InstallAds(Container& container) {
    container.Bind<platform::ads::AdsSdk>()
        .FromFactory([](Container& c) {
            auto sdk = std::make_shared<platform::ads::AdsSdk>();
            // The SDK receives a plain pointer to the scene manager's views, so the manager has to
            // outlive it. With no scene manager bound, no view tree is set.
            if (auto scenes = c.TryResolve<engine::SceneManager>()) sdk->SetViewTree(&scenes->PersistentViews());
            return sdk;
        })
        .AsSingle();
    container.BindInterfacesTo<AdsSdkTicker>()
        .FromFactory([](Container& c) {
            return std::make_shared<AdsSdkTicker>(c.Resolve<platform::ads::AdsSdk>(), c.TryResolve<engine::FrameLoop>());
        })
        .AsSingle();
    // One instance answers to its own type and to both interfaces, so a subscription made through
    // any of them reaches the same events.
    container.BindInterfacesAndSelfTo<Torvane::Ads::Service::MediationAdsService, Torvane::Ads::Service::IAdsService,
                                     Torvane::Ads::Service::IAdsRewarded>()
        .FromFactory([](Container& c) {
            return std::make_shared<Torvane::Ads::Service::MediationAdsService>(
                GameAdsConfig(), Torvane::Ads::Config::AdsKeysCollection{}, c.Resolve<platform::ads::AdsSdk>());
        })
        .AsSingle();
    container.Bind<Torvane::Ads::Analytics::IAdsAnalyticsTracker>()
        .To<Torvane::Ads::Analytics::CommonAdsAnalyticsTracker>()
        .FromFactory([](Container& c) {
            // Analytics goes in as a reference and the preferences as a plain pointer, so both
            // must outlive the tracker. With no preferences bound the pointer is null and the
            // counters read 0.
            return std::make_shared<Torvane::Ads::Analytics::CommonAdsAnalyticsTracker>(
                GameAdsConfig().InterstitialPerformSteps, *c.Resolve<Torvane::Analytics::Core::IAnalyticsService>(),
                Torvane::Ads::Utils::AdsPerformTracker(c.TryResolve<engine::IPreferences>().get()));
        })
        .AsSingle();
    // This service only listens and no factory here resolves it, so it is bound NonLazy; built on
    // demand only, it could miss the ad events.
    container.BindInterfacesTo<Torvane::Ads::Analytics::AdsAnalyticsService>()
        .FromFactory([](Container& c) {
            return std::make_shared<Torvane::Ads::Analytics::AdsAnalyticsService>(
                c.Resolve<Torvane::Ads::Analytics::IAdsAnalyticsTracker>(),
                *c.Resolve<Torvane::Ads::Service::MediationAdsService>());
        })
        .AsSingle()
        .NonLazy();
    container.BindInterfacesAndSelfTo<Ads::StoreAds, Services::Store::IStoreAds>()
        .FromFactory([](Container& c) {
            return std::make_shared<Ads::StoreAds>(c.Resolve<Torvane::Ads::Service::MediationAdsService>());
        })
        .AsSingle();
}

void InstallMapAds(Container& container) {
    container.BindInterfacesAndSelfTo<Ads::PlacementAvailabilityService, Ads::IPlacementAvailabilityService>()
        .FromFactory([](Container& c) {
            // The list stays empty when there is no configuration provider or no placements file;
            // the availability service is built either way.
            std::vector<Ads::PlacementSettings> placements;
            if (auto configs = c.TryResolve<ConfigsData::ConfigurationProvider>()) {
                if (auto file = configs->GetConfiguration<Ads::AdPlacementsConfig>()) placements = file->Placements;
            }
            // The library is passed as a plain pointer, time and requirements as references; the
            // service does not share ownership of them through these arguments.
            return std::make_shared<Ads::PlacementAvailabilityService>(
                std::move(placements), c.Resolve<Torvane::Ads::Service::MediationAdsService>().get(),
                *c.Resolve<Core::Services::ITimeProvider>(), *c.Resolve<Requirements::Service::IRequirementsService>(),
                Ads::MakeAdsPlacementBackend(c.Resolve<ClientApi::AdsClientApi>()));
        })
        .AsSingle();
    container.BindInterfacesAndSelfTo<Ads::AdsFacade, Ads::IAdsFacade>()
        .FromFactory([](Container& c) {
            return std::make_shared<Ads::AdsFacade>(*c.Resolve<Torvane::Ads::Service::MediationAdsService>(),
                                                    *c.Resolve<Ads::PlacementAvailabilityService>());
        })
        .AsSingle();
    // A single instance per container, so everyone who reports offers shares one list of open
    // popups, and a new map container starts with an empty one.
    container.Bind<Ads::OfferTracker::IOfferTracker>()
        .To<Ads::OfferTracker::OfferTracker>()
        .FromFactory([](Container& c) {
            return std::make_shared<Ads::OfferTracker::OfferTracker>(*c.Resolve<Torvane::Analytics::Core::IAnalyticsService>());
        })
        .AsSingle();
    container.BindInterfacesAndSelfTo<Ads::RewardedAdOffer>()
        .FromFactory([](Container& c) {
            return std::make_shared<Ads::RewardedAdOffer>(*c.Resolve<Ads::AdsFacade>(),
                                                          *c.Resolve<Torvane::Ads::Service::MediationAdsService>(),
                                                          *c.Resolve<engine::SignalBus>());
        })
        .AsSingle();
    // Resolved by no other factory here, hence NonLazy: the link has to exist for the store's ad
    // packs to get the facade at all.
    container.BindInterfacesTo<StoreAdsLink>()
        .FromFactory([](Container& c) {
            return std::make_shared<StoreAdsLink>(c.TryResolve<Ads::StoreAds>(), c.Resolve<Ads::AdsFacade>());
        })
        .AsSingle()
        .NonLazy();
#ifdef MERGE_DEVELOPMENT_BUILD
    // Console and wallet are optional. Without a console neither the action nor the reward handler
    // is set up; without a wallet the ad can be shown but its reward is dropped.
    container.BindInterfacesTo<AdsCheats>()
        .FromFactory([](Container& c) {
            return std::make_shared<AdsCheats>(c.TryResolve<engine::DevConsole>(),
                                               c.Resolve<Torvane::Ads::Service::MediationAdsService>(),
                                               c.Resolve<Ads::AdsFacade>(), c.TryResolve<Services::Wallet::IWalletService>());
        })
        .AsSingle();
#endif
}

}  // namespace Installers
