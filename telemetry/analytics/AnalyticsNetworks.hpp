#pragma once
// The game's analytics destinations, in their registration order (the order of every fan-out):
//   DebugAnalyticsAdapter            the engine log; development builds only
//   EventAnalyticsNetwork            every event, parameters unchanged
//   DeviceMetricsAnalyticsNetwork    every event but "bi_install" and "ad_impression_show_mopub"
//   AttributionAnalyticsNetwork      only its placement's events, every value as text
//   SocialAppEventsAnalyticsNetwork  every event; held until its SDK is up
//   AppAnalyticsNetwork              every event, texts and numbers only; held until the
//                                    platform's InitializeEvent
// Each writes through its SDK stand-in (platform/analytics) and only what consent allows: the
// attribution and social destinations are covered by the advertisement flag, the others by the
// analytics-and-support flag.

#include "engine/core/Event.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "platform/analytics/AnalyticsSdk.hpp"
#include "telemetry/analytics/AnalyticsConsent.hpp"
#include "telemetry/analytics/AnalyticsCore.hpp"

#include <functional>
#include <memory>
#include <sstream>

namespace Core {
class IMonoEvents;
}

namespace Torvane::Analytics::Adapters {

using Core::IAnalytics;
using Core::Parameters;
using platform::analytics::AnalyticsSdk;

// The parameter map as JSON: texts and numbers as they are, an enumeration as its member name.
nlohmann::ordered_json ToJson(const Parameters& parameters);

class DebugAnalyticsAdapter final : public IAnalytics {
public:
    void Initialize() override { initialized_ = true; }
    using IAnalytics::Track;
    void Track(const std::string& eventName, Parameters parameters) override;
    const char* Name() const override { return "DebugAnalyticsAdapter"; }

    // The text of one event as it is logged.
    static std::string Format(const std::string& eventName, const Parameters& parameters);

private:
    bool initialized_ = false;
};

// The base of the SDK-backed destinations: writes through the SDK when consent allows it.
class SdkNetwork : public IAnalytics {
public:
    SdkNetwork(std::shared_ptr<AnalyticsSdk> sdk, AnalyticsConsent& consent, ConsentKind kind)
        : sdk_(std::move(sdk)), consent_(consent), kind_(kind) {}
    const AnalyticsSdk& Sdk() const { return *sdk_; }

protected:
    void Write(const std::string& eventName, nlohmann::ordered_json parameters);

    std::shared_ptr<AnalyticsSdk> sdk_;
    AnalyticsConsent& consent_;
    ConsentKind kind_;
};

class EventAnalyticsNetwork final : public SdkNetwork {
public:
    EventAnalyticsNetwork(std::shared_ptr<AnalyticsSdk> sdk, AnalyticsConsent& consent)
        : SdkNetwork(std::move(sdk), consent, ConsentKind::AnalyticsAndSupport) {}
    void Initialize() override { sdk_->Initialize(); }
    using IAnalytics::Track;
    void Track(const std::string& eventName, Parameters parameters) override;
    const char* Name() const override { return "EventAnalyticsNetwork"; }
};

class DeviceMetricsAnalyticsNetwork final : public SdkNetwork {
public:
    DeviceMetricsAnalyticsNetwork(std::shared_ptr<AnalyticsSdk> sdk, AnalyticsConsent& consent)
        : SdkNetwork(std::move(sdk), consent, ConsentKind::AnalyticsAndSupport) {
        // This SDK is activated by its own configuration, not by the game.
        sdk_->Initialize();
    }
    void Initialize() override {}
    using IAnalytics::Track;
    void Track(const std::string& eventName, Parameters parameters) override;
    const char* Name() const override { return "DeviceMetricsAnalyticsNetwork"; }
};

class AttributionAnalyticsNetwork final : public SdkNetwork {
public:
    AttributionAnalyticsNetwork(std::shared_ptr<AnalyticsSdk> sdk, AnalyticsConsent& consent,
                                Core::AnalyticsPlacement placement)
        : SdkNetwork(std::move(sdk), consent, ConsentKind::Advertisement), _analyticsPlacement(std::move(placement)) {}
    void Initialize() override { sdk_->Initialize(); }
    using IAnalytics::Track;
    void Track(const std::string& eventName, Parameters parameters) override;
    const char* Name() const override { return "AttributionAnalyticsNetwork"; }

private:
    Core::AnalyticsPlacement _analyticsPlacement;
};

class SocialAppEventsAnalyticsNetwork final : public SdkNetwork {
public:
    SocialAppEventsAnalyticsNetwork(std::shared_ptr<AnalyticsSdk> sdk, AnalyticsConsent& consent,
                                    ::Core::IMonoEvents* monoEvents);
    ~SocialAppEventsAnalyticsNetwork() override;
    void Initialize() override;
    using IAnalytics::Track;
    void Track(const std::string& eventName, Parameters parameters) override;
    const char* Name() const override { return "SocialAppEventsAnalyticsNetwork"; }
    std::size_t Buffered() const { return _buffer.Size(); }

private:
    void Activate();

    Core::EventBuffer _buffer;
    ::Core::IMonoEvents* monoEvents_;
    engine::Event<bool>::Id pauseHandle_ = 0;
    bool subscribed_ = false;
};

// The app-analytics platform's start-up: it comes up after its dependency check, then raises
// InitializeEvent once. Subscribing after that calls the handler at once.
class AnalyticsPlatformService final : public engine::di::IInitializable {
public:
    explicit AnalyticsPlatformService(std::shared_ptr<AnalyticsSdk> sdk) : sdk_(std::move(sdk)) {}
    void Initialize() override;
    bool IsInitialized() const { return isInitialized_; }
    void SubscribeInitialize(std::function<void()> handler);
    bool LogEvent(const std::string& eventName, nlohmann::ordered_json parameters);
    AnalyticsSdk& Sdk() { return *sdk_; }

private:
    void SetInitialized(bool value);

    std::shared_ptr<AnalyticsSdk> sdk_;
    bool isInitialized_ = false;
    std::vector<std::function<void()>> handlers_;
};

class AppAnalyticsNetwork final : public SdkNetwork {
public:
    AppAnalyticsNetwork(std::shared_ptr<AnalyticsPlatformService> service, AnalyticsConsent& consent);
    void Initialize() override;
    using IAnalytics::Track;
    void Track(const std::string& eventName, Parameters parameters) override;
    const char* Name() const override { return "AppAnalyticsNetwork"; }
    std::size_t Buffered() const { return _buffer.Size(); }

    // Texts and numbers only (floats widened), in map order; other kinds are left out.
    static nlohmann::ordered_json Convert(const Parameters& parameters);

private:
    Core::EventBuffer _buffer;
    std::shared_ptr<AnalyticsPlatformService> _service;
    // Its token tells the callbacks this owner started that it is gone.
    engine::TaskScope scope_{"AnalyticsNetworks"};
};

}  // namespace Torvane::Analytics::Adapters
