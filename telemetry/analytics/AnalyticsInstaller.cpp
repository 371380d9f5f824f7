/*
 * Registers the analytics objects in the container and wires them together through factories that
 * run when the container needs an object. The fan-out factory builds the destinations around one
 * shared consent object, adds the provider of common parameters and returns the finished service.
 * The handler factory wraps the clock, the item lookup and the device id in callbacks. The data
 * model is a single instance, so the provider and the handler work on the same session and merge
 * counters.
 */
#include "telemetry/analytics/AnalyticsInstaller.hpp"

#include "app/infrastructure/MonoEvents.hpp"
#include "app/localdata/LocalDataProvider.hpp"
#include "app/time/ITimeProvider.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/ItemExtensions.hpp"
#include "data/profile/EnergyDataModel.hpp"
#include "data/profile/WalletDataModel.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "engine/core/Preferences.hpp"
#include "engine/signals/SignalBus.hpp"
#include "telemetry/analytics/AnalyticsHandler.hpp"
#include "telemetry/ads/AdImpressionListener.hpp"
#include "platform/ads/AdsSdk.hpp"
#include "telemetry/analytics/AnalyticsNetworks.hpp"
#include "telemetry/analytics/AnalyticsService.hpp"
#include "telemetry/analytics/CommonParametersProvider.hpp"
#include "telemetry/DevelopmentBuild.hpp"

#include <random>

namespace Installers {

using engine::di::Container;
namespace A = Torvane::Analytics;
namespace Ad = Torvane::Analytics::Adapters;

namespace {

// The attribution stand-in's device id: made once per device and kept in the preferences.
std::string AttributionDeviceId(engine::IPreferences& preferences) {
    static constexpr const char* kKey = "AttributionDeviceId";
    std::string id = preferences.GetString(kKey);
    // An empty text counts as no id yet. The first call draws 16 hexadecimal digits: a draw of 27,
    // for example, gives 27 % 16 = 11 and the digit 'b'. Later calls return the stored text.
    if (id.empty()) {
        std::random_device random;
        static constexpr char kHex[] = "0123456789abcdef";
        for (int i = 0; i < 16; ++i) id += kHex[random() % 16];
        preferences.SetString(kKey, id);
    }
    return id;
}

}  // namespace

void InstallAnalytics(Container& container, const std::filesystem::path& dataDir) {
    container.Bind<A::AnalyticsConsent>().AsSingle();
    container.Bind<A::AnalyticsDataModel>().AsSingle();
    // Captures the directory by value because the factories below can run after this function has
    // returned. Each call makes a separate SDK object under its own name.
    auto sdk = [dataDir](const char* name) { return std::make_shared<platform::analytics::AnalyticsSdk>(dataDir, name); };
    // The app-analytics platform starts with the container, before the fan-out does.
    container.BindInterfacesAndSelfTo<Ad::AnalyticsPlatformService>()
        .FromFactory([sdk](Container&) { return std::make_shared<Ad::AnalyticsPlatformService>(sdk("app_analytics")); })
        .AsSingle()
        .NonLazy();
    container.Bind<A::Core::IAnalyticsService>().FromFactory([sdk](Container& c) {
        auto& consent = *c.Resolve<A::AnalyticsConsent>();
        std::vector<std::shared_ptr<A::Core::IAnalytics>> networks;
        // The first slot puts the log line ahead of the SDK writes. The enclosing lambda is no
        // template, so this branch must compile in release builds too.
        if constexpr (Telemetry::kDevelopmentBuild) networks.push_back(std::make_shared<Ad::DebugAnalyticsAdapter>());
        networks.push_back(std::make_shared<Ad::EventAnalyticsNetwork>(sdk("event_analytics"), consent));
        networks.push_back(std::make_shared<Ad::DeviceMetricsAnalyticsNetwork>(sdk("device_metrics"), consent));
        networks.push_back(std::make_shared<Ad::AttributionAnalyticsNetwork>(
            sdk("attribution"), consent, A::Core::AnalyticsPlacement({"day_1_retention"})));
        // The network keeps a bare pointer and uses it again in its destructor to unsubscribe, so
        // the event source has to outlive the network.
        networks.push_back(std::make_shared<Ad::SocialAppEventsAnalyticsNetwork>(sdk("social_app_events"), consent,
                                                                                 c.Resolve<Core::IMonoEvents>().get()));
        // This must be the single platform service started above: the network holds its events
        // until that very instance reports that it is up.
        networks.push_back(std::make_shared<Ad::AppAnalyticsNetwork>(c.Resolve<Ad::AnalyticsPlatformService>(), consent));
        auto time = c.Resolve<Core::Services::ITimeProvider>();
        // The provider stores references to the three models, so they must outlive it. The clock
        // is captured as a shared pointer and stays alive with the callback.
        auto parameters = std::make_shared<A::CommonParametersProvider>(
            *c.Resolve<Models::IWalletModel>(), *c.Resolve<Models::IEnergyModel>(), *c.Resolve<A::AnalyticsDataModel>(),
            [time] { return time->CurrentTime().ToUnixMilliseconds(); });
        struct Holder {
            std::shared_ptr<A::CommonParametersProvider> parameters;
            A::Core::AnalyticsService service;
        };
        // The returned pointer shares ownership of the holder but points at the service inside it,
        // so the last user releases the service and the provider together.
        auto holder = std::make_shared<Holder>(Holder{parameters, A::Core::AnalyticsService(std::move(networks), parameters)});
        return std::shared_ptr<A::Core::IAnalyticsService>(holder, &holder->service);
    });
    // The impression listener exists before the handler that subscribes to it.
    container.BindInterfacesAndSelfTo<Torvane::Ads::AdImpressionListener>()
        .FromFactory([](Container& c) {
            return std::make_shared<Torvane::Ads::AdImpressionListener>(c.TryResolve<platform::ads::AdsSdk>());
        })
        .AsSingle();
    container.BindInterfacesAndSelfTo<Handlers::Analytics::AnalyticsHandler>()
        .FromFactory([](Container& c) {
            auto time = c.Resolve<Core::Services::ITimeProvider>();
            auto configs = c.Resolve<ConfigsData::ConfigurationProvider>();
            auto titleData = c.Resolve<TitleData::TitleDataProvider>();
            auto preferences = c.Resolve<engine::IPreferences>();
            Handlers::Analytics::AnalyticsHandler::Sources sources;
            // The callbacks share ownership of what they read, so they stay valid for as long as
            // the handler keeps its sources.
            sources.itemType = [configs, titleData](const std::string& id) {
                return Models::Extensions::ItemExtensions::GetType(id, *configs, *titleData);
            };
            sources.nowUnixMs = [time] { return time->CurrentTime().ToUnixMilliseconds(); };
            sources.deviceId = [preferences] { return AttributionDeviceId(*preferences); };
            // This platform has no store: its install-referrer answer is an empty record.
            sources.installReferrer = [] { return std::optional<std::string>("{}"); };
            sources.impressions = c.TryResolve<Torvane::Ads::AdImpressionListener>();
            return std::make_shared<Handlers::Analytics::AnalyticsHandler>(
                *c.Resolve<engine::SignalBus>(), *c.Resolve<A::Core::IAnalyticsService>(),
                *c.Resolve<A::AnalyticsDataModel>(), *c.Resolve<Core::Data::IDataProvider>(), std::move(sources));
        })
        .AsSingle()
        .NonLazy();
}

}  // namespace Installers
