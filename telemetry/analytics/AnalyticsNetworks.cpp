/*
 * Converts events into the form each destination takes and passes them to its SDK. An SDK-backed
 * Track filters or converts first, then calls Write, which submits the SDK call to the consent
 * filter under the destination's kind. The social and app destinations add a step in front: until
 * their SDK or platform is up, Track puts events into a buffer, and the start-up path flushes it.
 * Readiness has to be set before that flush, or the events would be held again.
 */
#include "telemetry/analytics/AnalyticsNetworks.hpp"

#include "app/infrastructure/MonoEvents.hpp"
#include "engine/core/Log.hpp"

#include <exception>

namespace Torvane::Analytics::Adapters {

namespace {

nlohmann::ordered_json ValueJson(const Core::ParameterValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::ordered_json {
            using V = std::decay_t<decltype(v)>;
            // An enumeration has no JSON form of its own here, so its name is written. The
            // explicit return type of the lambda gives both branches the one type that std::visit
            // requires.
            if constexpr (std::is_same_v<V, Models::Locations::ItemType>) return Core::ItemTypeName(v);
            else return v;
        },
        value);
}

}  // namespace

nlohmann::ordered_json ToJson(const Parameters& parameters) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [name, value] : parameters) out[name] = ValueJson(value);
    return out;
}

std::string DebugAnalyticsAdapter::Format(const std::string& eventName, const Parameters& parameters) {
    std::string text = "DEBUG_ANALYTICS_LOG: " + eventName;
    // With a parameter "coins" of 5 the line "coins : 5 ;" follows the event name; without
    // parameters the text stays on one line.
    if (!parameters.Empty()) {
        text += "\n";
        for (const auto& [name, value] : parameters) text += name + " : " + Core::ValueText(value) + " ;\n";
    }
    return text;
}

void DebugAnalyticsAdapter::Track(const std::string& eventName, Parameters parameters) {
    // The text goes in as an argument, not as the format string, so braces inside a parameter are
    // printed as they are.
    engine::log::Info("{}", Format(eventName, parameters));
}

void SdkNetwork::Write(const std::string& eventName, nlohmann::ordered_json parameters) {
    // The callback owns a copy of the SDK pointer and of the event's data and does not capture
    // this network, so it stays valid whenever the consent filter runs it.
    std::shared_ptr<AnalyticsSdk> sdk = sdk_;
    consent_.Submit(kind_, [sdk, eventName, parameters = std::move(parameters)]() mutable {
        sdk->LogEvent(eventName, std::move(parameters));
    });
}

void EventAnalyticsNetwork::Track(const std::string& eventName, Parameters parameters) {
    Write(eventName, ToJson(parameters));
}

void DeviceMetricsAnalyticsNetwork::Track(const std::string& eventName, Parameters parameters) {
    if (eventName == "bi_install" || eventName == "ad_impression_show_mopub") return;
    Write(eventName, ToJson(parameters));
}

void AttributionAnalyticsNetwork::Track(const std::string& eventName, Parameters parameters) {
    if (!_analyticsPlacement.Contain(eventName)) return;
    nlohmann::ordered_json texts = nlohmann::ordered_json::object();
    for (const auto& [name, value] : parameters) texts[name] = Core::ValueText(value);
    Write(eventName, std::move(texts));
}

SocialAppEventsAnalyticsNetwork::SocialAppEventsAnalyticsNetwork(std::shared_ptr<AnalyticsSdk> sdk,
                                                                 AnalyticsConsent& consent,
                                                                 ::Core::IMonoEvents* monoEvents)
    : SdkNetwork(std::move(sdk), consent, ConsentKind::Advertisement), monoEvents_(monoEvents) {}

SocialAppEventsAnalyticsNetwork::~SocialAppEventsAnalyticsNetwork() {
    // The pause callback captures this object, so it must be removed before the object goes away.
    if (subscribed_ && monoEvents_) monoEvents_->ApplicationPauseEvent().Unsubscribe(pauseHandle_);
}

void SocialAppEventsAnalyticsNetwork::Initialize() {
    Activate();
    if (monoEvents_ && !subscribed_) {
        // The flag keeps a second Initialize from subscribing twice. The subscription stays even
        // if the first activation failed, because each return from pause tries again.
        subscribed_ = true;
        pauseHandle_ = monoEvents_->ApplicationPauseEvent().Subscribe([this](bool paused) {
            if (!paused) Activate();
        });
    }
}

void SocialAppEventsAnalyticsNetwork::Activate() {
    try {
        if (sdk_->IsInitialized()) return;
        sdk_->Initialize();
        if (!sdk_->IsInitialized()) {
            engine::log::Error("SocialAppEventsAnalyticsNetwork: the SDK failed to initialize");
            return;
        }
        // Reached once the SDK reports that it is up, so flushed events pass the check in Track.
        // They keep the common parameters they got when they were tracked, including the original
        // timestamp.
        _buffer.FlushEvents(*this);
    } catch (const std::exception& e) {
        engine::log::Info("{}", e.what());
    }
}

void SocialAppEventsAnalyticsNetwork::Track(const std::string& eventName, Parameters parameters) {
    if (!sdk_->IsInitialized()) {
        _buffer.Add(eventName, std::move(parameters));
        return;
    }
    Write(eventName, ToJson(parameters));
}

void AnalyticsPlatformService::Initialize() {
    // The stand-in's dependency check always finds the platform available.
    sdk_->Initialize();
    const bool available = sdk_->IsInitialized();
    if (!available) engine::log::Error("AnalyticsPlatformService: dependencies unresolved: Unavailable");
    SetInitialized(available);
}

void AnalyticsPlatformService::SetInitialized(bool value) {
    if (value == isInitialized_) return;
    isInitialized_ = value;
    if (value) {
        // Iterates over a copy because a handler may subscribe another one and make the vector
        // reallocate. The flag is already set by then, so SubscribeInitialize calls the newcomer
        // at once, and the copy does not call it a second time.
        auto handlers = handlers_;
        for (auto& handler : handlers) handler();
    }
}

void AnalyticsPlatformService::SubscribeInitialize(std::function<void()> handler) {
    handlers_.push_back(handler);
    if (isInitialized_) handler();
}

bool AnalyticsPlatformService::LogEvent(const std::string& eventName, nlohmann::ordered_json parameters) {
    return sdk_->LogEvent(eventName, std::move(parameters));
}

// The base class gets a pointer to the service's SDK that shares ownership of the whole service.
// Bases are initialized before members, so the parameter is still intact there and is moved from
// afterwards.
AppAnalyticsNetwork::AppAnalyticsNetwork(std::shared_ptr<AnalyticsPlatformService> service, AnalyticsConsent& consent)
    : SdkNetwork(std::shared_ptr<AnalyticsSdk>(service, &service->Sdk()), consent, ConsentKind::AnalyticsAndSupport),
      _service(std::move(service)) {}

void AppAnalyticsNetwork::Initialize() {
    const engine::CancellationToken alive = scope_.Token();
    _service->SubscribeInitialize([this, alive] {
        // The service keeps its handlers and can outlive this network, so the token is checked
        // before any member is touched.
        if (alive.IsCancellationRequested()) return;
        if (_service->IsInitialized()) _buffer.FlushEvents(*this);
    });
}

nlohmann::ordered_json AppAnalyticsNetwork::Convert(const Parameters& parameters) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [name, value] : parameters) {
        // A value of another kind, such as an item type, matches no branch and its name is left
        // out too. Widening keeps the float's exact value: 0.5f stays 0.5, while 0.1f shows as
        // about 0.10000000149.
        if (const auto* text = std::get_if<std::string>(&value)) out[name] = *text;
        else if (const auto* i32 = std::get_if<std::int32_t>(&value)) out[name] = static_cast<std::int64_t>(*i32);
        else if (const auto* i64 = std::get_if<std::int64_t>(&value)) out[name] = *i64;
        else if (const auto* f = std::get_if<float>(&value)) out[name] = static_cast<double>(*f);
        else if (const auto* d = std::get_if<double>(&value)) out[name] = *d;
    }
    return out;
}

void AppAnalyticsNetwork::Track(const std::string& eventName, Parameters parameters) {
    if (!_service->IsInitialized()) {
        _buffer.Add(eventName, std::move(parameters));
        return;
    }
    try {
        Write(eventName, Convert(parameters));
    } catch (const std::exception& e) {
        engine::log::Error("AppAnalyticsNetwork: {}", e.what());
    }
}

}  // namespace Torvane::Analytics::Adapters
