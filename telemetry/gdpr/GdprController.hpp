#pragma once
// The consent decision of each start. GetGdprState answers whether the consent dialog must be
// shown: not when the player already agreed on this device; otherwise the region lookup decides
// (a dialog when the answer names a dialog type other than "none" for a country other than
// "none"). A lookup that fails, times out (5 s of frame time) or answers anything but the
// expected small JSON object gives the fallback answer: no dialog, and nothing is shared until a
// later lookup succeeds.
//
// The decision's sharing flags are announced through ShareAdvertisementDataValueSet and
// ShareAnalyticsDataValueSet (advertisement first); the analytics consent listens to them.

#include "engine/core/Event.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/di/Lifecycle.hpp"
#include "telemetry/gdpr/GdprModel.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace GDPR {

struct GdprResponse {
    std::string country;
    int minAge = 0;
    std::string dialogType;
    bool offline = false;

    static GdprResponse Fallback() { return GdprResponse{"none", 16, "gdpr", true}; }
};

// The region answer body: a JSON object of at most 16 KB whose "country" and "dialogType" are
// texts and "minAge" an integer when present ("offline" is ignored). None for anything else.
std::optional<GdprResponse> ParseGdprResponse(const std::string& body);

// Runs the region lookup with its 5-second limit, counted in frame time.
class WWWTask {
public:
    static constexpr double kWaitLimitSeconds = 5.0;
    // Starts the lookup; `done(status, body)` is called once (status 0: not reached).
    using Lookup = std::function<void(double timeoutSeconds, std::function<void(int, std::string)> done)>;
    using FrameDelta = std::function<double()>;

    WWWTask(Lookup lookup, FrameDelta frameDelta) : lookup_(std::move(lookup)), frameDelta_(std::move(frameDelta)) {}
    ~WWWTask() { scope_.Dispose(); }

    void WebRequest(std::function<void(GdprResponse)> onResponse);

private:
    engine::Task<void> Run(std::function<void(GdprResponse)> onResponse);

    Lookup lookup_;
    FrameDelta frameDelta_;
    engine::TaskScope scope_{"WWWTask"};
};

// What the consent window asks of the consent module.
class IGdprStateSource {
public:
    virtual ~IGdprStateSource() = default;
    virtual engine::Task<bool> GetGdprState() = 0;
    // The player's answer in the window (agree: both true).
    virtual void AcceptPrivacyPolicy(bool shareAdvertisementData, bool shareAnalyticsData) { (void)shareAdvertisementData, (void)shareAnalyticsData; }
};

class GdprController final : public IGdprStateSource, public engine::di::IInitializable, public engine::di::IDisposable {
public:
    GdprController(std::unique_ptr<IDataStorage> storage, std::unique_ptr<WWWTask> task);
    ~GdprController() override;

    void Initialize() override;
    void Dispose() override;

    engine::Task<bool> GetGdprState() override;
    void AcceptPrivacyPolicy(bool shareAdvertisementData, bool shareAnalyticsData) override;
    bool SettingsAvailable() const { return model_.DialogShown() && model_.AcceptPrivacyPolicy(); }
    GdprModel& Model() { return model_; }

    engine::Event<> PrivacyPolicyAccepted;
    engine::Event<bool> ShareAdvertisementDataValueSet;
    engine::Event<bool> ShareAnalyticsDataValueSet;

private:
    struct Pending;
    void RequestRegion(std::shared_ptr<Pending> pending);
    void OnPrivacyPolicyResponse(const std::shared_ptr<Pending>& pending, const GdprResponse& response);
    void OnUserZoneResponse(const GdprResponse& response);
    void OnPrivacyPolicyAccepted(bool shareAds, bool shareAnalytics);
    void Announce(bool ads, bool analytics);

    std::unique_ptr<IDataStorage> storage_;
    GdprModel model_;
    std::unique_ptr<WWWTask> task_;
    std::shared_ptr<Pending> pending_;
    // Its token tells the callbacks this owner started that it is gone.
    engine::TaskScope scope_{"GdprController"};
    engine::Event<bool>::Id adsChanged_ = 0;
    engine::Event<bool>::Id analyticsChanged_ = 0;
};

}  // namespace GDPR
