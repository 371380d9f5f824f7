#include "telemetry/gdpr/GdprInstaller.hpp"

#include "app/signals/UiSignals.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Preferences.hpp"
#include "engine/signals/SignalBus.hpp"
#include "platform/backend/IBackendClient.hpp"
#include "telemetry/analytics/AnalyticsConsent.hpp"
#include "telemetry/gdpr/GdprWindowView.hpp"

#include "platform/ads/AdsService.hpp"

namespace Installers {

using engine::di::Container;

namespace {

// Joins the two sharing announcements (advertisement first) into one analytics decision.
struct ConsentLink {
    bool ads = false;
};

}  // namespace

void InstallConsent(Container& sceneContainer, Handlers::Gdpr::GdprWindowView& view) {
    Handlers::Gdpr::GdprWindowView* window = &view;
    sceneContainer.BindInterfacesAndSelfTo<GDPR::GdprController>()
        .FromFactory([window](Container& c) {
            auto loop = c.Resolve<engine::FrameLoop>();
            auto backend = c.Resolve<platform::backend::IBackendClient>();
            auto task = std::make_unique<GDPR::WWWTask>(
                [backend](double timeout, std::function<void(int, std::string)> done) {
                    backend->LookupRegion(timeout, std::move(done));
                },
                [loop] { return static_cast<double>(loop->Time().deltaTime); });
            auto controller = std::make_shared<GDPR::GdprController>(
                std::make_unique<GDPR::PreferencesDataStorage>(*c.Resolve<engine::IPreferences>()), std::move(task));
            if (auto consent = c.TryResolve<Torvane::Analytics::AnalyticsConsent>()) {
                auto link = std::make_shared<ConsentLink>();
                controller->ShareAdvertisementDataValueSet.Subscribe([link](bool ads) { link->ads = ads; });
                controller->ShareAnalyticsDataValueSet.Subscribe(
                    [link, consent](bool analytics) { consent->SetDecision(link->ads, analytics); });
            }
            // The ads start once the gate has decided, with its advertising decision.
            if (auto ads = c.TryResolve<Torvane::Ads::Service::IAdsService>()) {
                controller->ShareAdvertisementDataValueSet.Subscribe([ads](bool share) { ads->Initialize(share); });
            }
            auto bus = c.Resolve<engine::SignalBus>();
            window->SetShownCallback([bus] { bus->Fire(Signals::UI::GdprWindowShowSignal{}); });
            window->SetStateSource(controller);
            return controller;
        })
        .AsSingle()
        .NonLazy();
}

}  // namespace Installers
