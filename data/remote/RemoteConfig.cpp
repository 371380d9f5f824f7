/*
 * Fills settings fields from a key/value provider and refreshes them after a fetch. Construct
 * stores the provider and runs Initialize, which applies the values the provider already has and
 * then starts a fetch in the background. A successful fetch applies the values again, this time
 * marked as coming from the server, while a failed one is retried within a limited budget. Each
 * pass ends by telling the subclass first and the subscribers second.
 */
#include "data/remote/RemoteConfig.hpp"

#include "engine/assets/SharedFiles.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/Awaitables.hpp"

#include <cmath>
#include <limits>

namespace RemoteConfig {

// The stored values are replaced only after the whole text has parsed as an object, so any failure
// leaves the previous ones in force.
engine::Task<bool> LocalRemoteConfigProvider::FetchFromServerAsync() {
    // Only a regular file of a sane size: a pipe or a device there would block or never end.
    engine::files::ReadFailure failure{};
    const auto text = engine::files::ReadRegularFile(file_, kMaxFileBytes, &failure);
    if (!text) {
        // A missing file is an ordinary case and is not logged, though the fetch still counts as
        // failed.
        if (failure != engine::files::ReadFailure::Absent)
            engine::log::Error("RemoteConfig: {} is {}", file_.string(), engine::files::Describe(failure));
        co_return false;
    }
    // With exceptions turned off, a syntax error gives a discarded value, which the next check
    // catches.
    nlohmann::json values = nlohmann::json::parse(*text, nullptr, false);
    if (values.is_discarded() || !values.is_object()) {
        engine::log::Error("RemoteConfig: {} is not a JSON object of remote keys", file_.string());
        co_return false;
    }
    values_ = std::move(values);
    co_return true;
}

bool LocalRemoteConfigProvider::HasKey(std::string_view key) const { return values_.contains(key); }

std::optional<RemoteValue> LocalRemoteConfigProvider::GetValue(std::string_view key, FieldType type) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    const nlohmann::json& v = *it;
    switch (type) {
        // Text accepts any JSON value: a string comes back without quotes, anything else as its
        // JSON text, so 5 becomes "5" and an array keeps its brackets.
        case FieldType::Text:
            if (v.is_string()) return RemoteValue(v.get<std::string>());
            return RemoteValue(v.dump());
        case FieldType::Int32:
        case FieldType::Int64: {
            if (!v.is_number()) return std::nullopt;
            const double d = v.get<double>();
            // The range is tested before narrowing: 3000000000 gives no value instead of a wrapped
            // one. A fraction within range is cut, so 2.7 becomes 2.
            if (type == FieldType::Int32) {
                if (d < std::numeric_limits<std::int32_t>::min() || d > std::numeric_limits<std::int32_t>::max())
                    return std::nullopt;
                return RemoteValue(static_cast<std::int32_t>(v.get<std::int64_t>()));
            }
            return RemoteValue(v.get<std::int64_t>());
        }
        case FieldType::Single:
            if (!v.is_number()) return std::nullopt;
            return RemoteValue(static_cast<float>(v.get<double>()));
        case FieldType::Double:
            if (!v.is_number()) return std::nullopt;
            return RemoteValue(v.get<double>());
        // Only a JSON true or false is accepted; 1 or "true" gives no value.
        case FieldType::Boolean:
            if (!v.is_boolean()) return std::nullopt;
            return RemoteValue(v.get<bool>());
    }
    return std::nullopt;
}

// The provider is kept as a plain pointer, so it must outlive this object. An empty isReachable is
// replaced because the fetch loop calls it without testing it.
void BaseRemoteConfig::Construct(IRemoteConfigProvider& configProvider, std::function<bool()> isReachable) {
    configProvider_ = &configProvider;
    isReachable_ = isReachable ? std::move(isReachable) : [] { return true; };
    Initialize();
}

// Takes effect once, and only when a provider is set. It cannot move into the base constructor,
// because PropertyMetas is pure virtual and needs the finished subclass.
void BaseRemoteConfig::Initialize() {
    if (initialized_ || configProvider_ == nullptr) return;
    initialized_ = true;
    propertyMetas_ = PropertyMetas();
    UpdateFields(false);
    fetches_.Spawn(FetchFromServerAsync(0));
}

void BaseRemoteConfig::UpdateFields(bool fromServer) {
    for (RemotePropertyMeta& meta : propertyMetas_) {
        // A field whose key is absent keeps its present value, which is its default until
        // something overrides it.
        if (!configProvider_->HasKey(meta.name)) continue;
        // The pointer type held in the meta decides how the value is read; std::string is the one
        // type left for the Text default.
        std::visit(
            [&](auto* field) {
                using Field = std::remove_pointer_t<decltype(field)>;
                FieldType type = FieldType::Text;
                if constexpr (std::is_same_v<Field, std::int32_t>) type = FieldType::Int32;
                else if constexpr (std::is_same_v<Field, std::int64_t>) type = FieldType::Int64;
                else if constexpr (std::is_same_v<Field, float>) type = FieldType::Single;
                else if constexpr (std::is_same_v<Field, double>) type = FieldType::Double;
                else if constexpr (std::is_same_v<Field, bool>) type = FieldType::Boolean;
                const auto value = configProvider_->GetValue(meta.name, type);
                // An unreadable value also leaves the field alone: "yes" for ad_inter_enabled does
                // not change interEnabled.
                if (value && std::holds_alternative<Field>(*value)) *field = std::get<Field>(*value);
            },
            meta.info);
    }
    // Set before the notifications, so a handler that reads SetupData sees the state of this
    // update.
    remoteSetupData_.fromServer = fromServer;
    remoteSetupData_.isUpdateFinished = true;
    OnUpdatedCalled();
    FireOnUpdatedEvent(fromServer);
}

// The argument is the number of attempts already used. With the default limit of 3 and a reachable
// network, fetches run for 0, 1 and 2, and the task started with 3 returns at once.
engine::Task<void> BaseRemoteConfig::FetchFromServerAsync(int attemptsCount) {
    int n = attemptsCount;
    if (n >= requeryAttemptsCount) co_return;
    auto fetch = configProvider_->FetchFromServerAsync();
    const bool fetched = co_await fetch;
    if (fetched) {
        UpdateFields(true);
        co_return;
    }
    for (;;) {
        if (isReachable_()) {
            // When the network is reachable the next attempt starts without a delay, as a new task
            // in the same scope.
            fetches_.Spawn(FetchFromServerAsync(n + 1));
            co_return;
        }
        // Each offline round uses up an attempt too. Starting from 0 with the default coefficient
        // of 2, the waits are 1 and then 2; the third offline check reaches the limit and gives
        // up.
        const double wait = std::pow(static_cast<double>(exponentialBackoffCoefficient), n);
        ++n;
        if (n >= requeryAttemptsCount) co_return;
        auto delay = engine::Delay(wait, fetches_.Token());
        co_await delay;
    }
}

void BaseRemoteConfig::FireOnUpdatedEvent(bool fromServer) { onUpdated_.Raise(fromServer); }

// Construct already finishes one update, so a handler added later is called at once, and again
// after a successful fetch. The handler is copied into the event because it is still needed for
// that immediate call.
engine::Event<bool>::Id BaseRemoteConfig::SubscribeOnUpdated(std::function<void(bool)> handler) {
    const auto id = onUpdated_.Subscribe(handler);
    if (remoteSetupData_.isUpdateFinished && handler) handler(remoteSetupData_.fromServer);
    return id;
}

// The pointers refer to this object's own fields and are kept after Initialize, so the object must
// stay at its address from then on.
std::vector<RemotePropertyMeta> GameAdsRemoteConfig::PropertyMetas() {
    return {
        {"minimal_app_version", &minimalAppVersion},
        {"ad_inter_timeout", &interTimeoutAfterInter},
        {"ad_reward_timeout", &interTimeoutAfterReward},
        {"ad_interstitial_mintime", &interTimeoutAfterOpenApp},
        {"ad_inter_placements", &interPlacements},
        {"ad_interstitial_minlevel", &interMinLevel},
        {"ad_inter_enabled", &interEnabled},
        {"ad_rewarded_placements", &rewardedPlacements},
        {"ad_rewarded_enabled", &rewardedEnabled},
        {"ad_banner_placements", &bannerPlacements},
        {"ad_banner_minlevel", &bannerMinLevel},
        {"ad_banner_enabled", &bannerEnabled},
    };
}

std::vector<RemotePropertyMeta> RateUsRemoteConfig::PropertyMetas() {
    return {{"rateus_firstshow", &rateUsFirstShow}, {"rateus_frequency", &rateUsFrequency}};
}

}  // namespace RemoteConfig
