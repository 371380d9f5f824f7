#pragma once
// The steps that bring the player's server state into memory.
//
// LoadUserProfileStep (start-up): wait 1000 ms, start the server session (its answer may carry
// the revision settings), reload the title data, fetch the profile, fill every player model,
// read the device's own settings and apply the player's language. A failed session start is
// logged and the attempt begins again (with its wait); a failed profile fetch or title-data
// update is logged and the whole attempt repeats 1 s later, unless the request queue has opened
// the network-error or update-required window, whose button restarts the game.
//
// RefreshUserProfileStep (in game, after a long absence): the same sequence with a 500 ms wait,
// refilling only what can change on the server while the game is away (level, energy, wallet,
// locations, tutorials, discoveries, fireflies). Wallet and energy differences are sent just
// before the profile is asked for and held until the fill, so the answer includes them. A failed
// or dropped fetch releases them and leaves the step waiting for the network-error window; when
// the queue opened none (an error answer rather than a transport failure) the step asks for it.
// The refresh window stands on layer Extra: while the step runs, the windows the queue asks for
// there (an expired session, an update required) go on Debug above it, and the step ends at any
// system window instead of starting the session again behind it.

#include "app/loading/LoadingStep.hpp"
#include "backend/BackendErrors.hpp"
#include "backend/profile/ProfileClientModels.hpp"
#include "engine/signals/SignalBus.hpp"

#include <optional>

namespace ClientApi {
class ApiRequestQueue;
class UserProfileClientApi;
class ICurrencyClientApi;
}  // namespace ClientApi
namespace Models {
class UserProfileModel;
}
namespace ConfigsData {
class ConfigurationProvider;
}
namespace TitleData {
class TitleDataProvider;
}
namespace Core::Services {
class ITimeProvider;
class IGuidGenerator;
}  // namespace Core::Services
namespace Services::Localization {
class ILocalizationService;
}
namespace Handlers {
class LocalLoadHandler;
}
namespace Game::Map {
class IFieldConfiguration;
}
namespace platform::backend {
struct ExecuteFunctionResult;
struct BackendFailure;
}  // namespace platform::backend

namespace Core::Loading {

// The session, title data and profile sequence both profile steps share.
class ProfileRequestStep : public LoadingStep {
public:
    struct Services {
        ClientApi::ApiRequestQueue& Queue;
        ClientApi::UserProfileClientApi& UserProfileClientApi;
        Models::UserProfileModel& UserProfileModel;
        ConfigsData::ConfigurationProvider& ConfigurationProvider;
        TitleData::TitleDataProvider& TitleDataProvider;
        Core::Services::ITimeProvider& TimeProvider;
        engine::SignalBus& SignalBus;
    };

    ProfileRequestStep(Services services, double sessionDelaySeconds, float progress);
    ~ProfileRequestStep() override;

protected:
    void OnExecute() override { GetUserProfile(); }

    void GetUserProfile();
    virtual void BeforeProfileRequest() {}
    virtual void OnGetUserProfileSuccess(const ClientApi::Models::UserProfileClientModel& model) = 0;
    virtual void OnGetUserProfileFail(const ClientApi::RequestError& error) = 0;
    // The queue dropped the profile request (another request failed for good before it ran).
    virtual void OnGetUserProfileDropped() {}
    // After a failed title-data update that opened no system window.
    virtual void OnTitleDataFail() = 0;
    // True when the step stops at a system window the queue asked for (its button restarts the
    // game or leads to the store) instead of starting the session again.
    virtual bool StopsAtSystemWindow() const { return false; }
    // True once the request queue asked for the network-error or update-required window during
    // this step.
    bool SystemWindowRequested() const { return systemWindowRequested_; }
    engine::Task<void> RetryLater(double seconds);

    Services s_;

private:
    engine::Task<void> StartSessionLater();
    void OnSessionStartSuccess(const platform::backend::ExecuteFunctionResult& result);
    void OnSessionStartFail(const std::string& message);
    engine::Task<void> GetTitleDataModel();

    double sessionDelaySeconds_;
    bool systemWindowRequested_ = false;
    engine::ScopedConnection windowConnection_;
};

class LoadUserProfileStep final : public ProfileRequestStep {
public:
    LoadUserProfileStep(Services services, ::Services::Localization::ILocalizationService& localizationService,
                        Handlers::LocalLoadHandler& localLoadHandler,
                        const Game::Map::IFieldConfiguration& fieldConfiguration,
                        Core::Services::IGuidGenerator& guidGenerator, float progress);

    static constexpr double SessionDelaySeconds = 1.0;
    static constexpr double RetryDelaySeconds = 1.0;

private:
    void OnGetUserProfileSuccess(const ClientApi::Models::UserProfileClientModel& model) override;
    void OnGetUserProfileFail(const ClientApi::RequestError& error) override;
    void OnGetUserProfileDropped() override;
    void OnTitleDataFail() override;
    void SetApplicationLanguage();

    ::Services::Localization::ILocalizationService& localizationService_;
    Handlers::LocalLoadHandler& localLoadHandler_;
    const Game::Map::IFieldConfiguration& fieldConfiguration_;
    Core::Services::IGuidGenerator& guidGenerator_;
};

class RefreshUserProfileStep final : public ProfileRequestStep {
public:
    RefreshUserProfileStep(Services services, ClientApi::ICurrencyClientApi& currencyClientApi, float progress);
    ~RefreshUserProfileStep() override;

    static constexpr double SessionDelaySeconds = 0.5;

private:
    void OnExecute() override;
    void BeforeProfileRequest() override;
    void OnGetUserProfileSuccess(const ClientApi::Models::UserProfileClientModel& model) override;
    void OnGetUserProfileFail(const ClientApi::RequestError& error) override;
    void OnGetUserProfileDropped() override;
    void OnTitleDataFail() override;
    bool StopsAtSystemWindow() const override { return true; }
    void ReleaseFlushes();
    void AskForNetworkErrorWindow();

    ClientApi::ICurrencyClientApi& currencyClientApi_;
};

}  // namespace Core::Loading
