#pragma once
// Remote settings: settings objects whose fields carry a remote key and take the remote
// configuration's value after a fetch. Bound in the root container; nothing in the game requests
// them yet. The provider here is a local stand-in over a JSON object of key -> value.

#include "engine/core/Event.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tasks/TaskScope.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace RemoteConfig {

enum class FieldType { Text, Int32, Int64, Single, Double, Boolean };
using RemoteValue = std::variant<std::string, std::int32_t, std::int64_t, float, double, bool>;

class IRemoteConfigProvider {
public:
    virtual ~IRemoteConfigProvider() = default;
    // Fetches and activates the current values; true when both worked.
    virtual engine::Task<bool> FetchFromServerAsync() = 0;
    // The key's value read as the field type; none when the key is unknown or the type is not
    // readable from it.
    virtual std::optional<RemoteValue> GetValue(std::string_view key, FieldType type) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
};

// The local stand-in: a JSON object file of remote keys; a fetch (re)reads the file.
class LocalRemoteConfigProvider final : public IRemoteConfigProvider {
public:
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    explicit LocalRemoteConfigProvider(std::filesystem::path file) : file_(std::move(file)) {}
    engine::Task<bool> FetchFromServerAsync() override;
    std::optional<RemoteValue> GetValue(std::string_view key, FieldType type) const override;
    bool HasKey(std::string_view key) const override;
    // Activates values directly (tests, composition).
    void SetValues(nlohmann::json values) { values_ = std::move(values); }

private:
    std::filesystem::path file_;
    nlohmann::json values_ = nlohmann::json::object();
};

// One overridable field: its remote key and where the value goes.
struct RemotePropertyMeta {
    std::string name;
    std::variant<std::string*, std::int32_t*, std::int64_t*, float*, double*, bool*> info;
};

struct RemoteSetupData {
    bool isUpdateFinished = false;
    bool fromServer = false;
};

class BaseRemoteConfig {
public:
    virtual ~BaseRemoteConfig() = default;

    int requeryAttemptsCount = 3;
    int exponentialBackoffCoefficient = 2;

    // Injection entry: stores the provider and initializes. `isReachable` tells whether the
    // device has network reachability (checked between failed attempts).
    void Construct(IRemoteConfigProvider& configProvider, std::function<bool()> isReachable = [] { return true; });
    void Initialize();
    void UpdateFields(bool fromServer);
    engine::Task<void> FetchFromServerAsync(int attemptsCount);
    void FireOnUpdatedEvent(bool fromServer);

    // Added after an update has finished, a handler is called at once with the last fromServer.
    engine::Event<bool>::Id SubscribeOnUpdated(std::function<void(bool)> handler);
    bool UnsubscribeOnUpdated(engine::Event<bool>::Id id) { return onUpdated_.Unsubscribe(id); }

    const RemoteSetupData& SetupData() const { return remoteSetupData_; }

protected:
    // The class's remote fields in declaration order.
    virtual std::vector<RemotePropertyMeta> PropertyMetas() = 0;
    virtual void OnUpdatedCalled() {}

private:
    IRemoteConfigProvider* configProvider_ = nullptr;
    std::function<bool()> isReachable_;
    engine::Event<bool> onUpdated_;
    RemoteSetupData remoteSetupData_;
    std::vector<RemotePropertyMeta> propertyMetas_;
    bool initialized_ = false;
    engine::TaskScope fetches_{"RemoteConfig"};
};

class GameAdsRemoteConfig final : public BaseRemoteConfig {
public:
    std::string minimalAppVersion;
    std::int32_t interTimeoutAfterInter = 0;
    std::int32_t interTimeoutAfterReward = 0;
    std::int32_t interTimeoutAfterOpenApp = 0;
    std::string interPlacements;
    std::int32_t interMinLevel = 0;
    bool interEnabled = false;
    std::string rewardedPlacements;
    bool rewardedEnabled = false;
    std::string bannerPlacements;
    std::int32_t bannerMinLevel = 0;
    bool bannerEnabled = false;

protected:
    std::vector<RemotePropertyMeta> PropertyMetas() override;
};

class RateUsRemoteConfig final : public BaseRemoteConfig {
public:
    std::int32_t rateUsFirstShow = 0;
    std::int32_t rateUsFrequency = 0;

protected:
    std::vector<RemotePropertyMeta> PropertyMetas() override;
};

}  // namespace RemoteConfig
