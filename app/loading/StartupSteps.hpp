#pragma once
// The first steps of the start-up run:
//   PrewarmStep             announces the start of loading, empties the player models that a
//                           previous run filled, and completes 100 ms later;
//   LoadConfigurationsStep  loads the design configuration; a failed load (logged by the
//                           provider) stops the loading there: the step asks for the
//                           network-error window, which the loading screen shows with its
//                           restart, and does not complete;
//   LoginStep               logs in with the id this device keeps (made once), takes the server
//                           time, creates a new player's data; a failed login is logged and tried
//                           again 1 s later, for as long as it takes; an id the backend refuses
//                           as such (a bad request) is replaced by a new one first.

#include "app/loading/LoadingStep.hpp"
#include "backend/BackendErrors.hpp"
#include "backend/LoginClientApi.hpp"

#include <string>

namespace engine {
class IPreferences;
class SignalBus;
}  // namespace engine
namespace Models {
class UserProfileModel;
}
namespace ConfigsData {
class ConfigurationProvider;
}
namespace Core {
class GameStateProvider;
namespace Services {
class IGuidGenerator;
class ServerTimeProvider;
}  // namespace Services
}  // namespace Core
namespace Handlers {
class CreateUserHandler;
}

namespace Core::Loading {

class PrewarmStep final : public LoadingStep {
public:
    PrewarmStep(engine::SignalBus& signalBus, Models::UserProfileModel& userProfileModel, float progress);

protected:
    void OnExecute() override;

private:
    engine::Task<void> CompleteLater();

    engine::SignalBus& signalBus_;
    Models::UserProfileModel& userProfileModel_;
};

class LoadConfigurationsStep final : public LoadingStep {
public:
    LoadConfigurationsStep(ConfigsData::ConfigurationProvider& configurationProvider, engine::SignalBus& signalBus,
                           float progress);

protected:
    void OnExecute() override;

private:
    engine::Task<void> Load();

    ConfigsData::ConfigurationProvider& configurationProvider_;
    engine::SignalBus& signalBus_;
};

class LoginStep final : public LoadingStep {
public:
    LoginStep(engine::SignalBus& signalBus, ClientApi::LoginClientApi& loginClientApi,
              Services::ServerTimeProvider& serverTimeProvider, Services::IGuidGenerator& guidGenerator,
              Handlers::CreateUserHandler& createUserHandler, GameStateProvider& gameStateProvider,
              engine::IPreferences& preferences, float progress);

    static constexpr double RetryDelaySeconds = 1.0;
    // The backend's answer to a login id it cannot take (empty or too long).
    static constexpr int RefusedLoginHttpCode = 400;

protected:
    void OnExecute() override;

private:
    std::string CreateCustomId();
    void Login();
    void OnLoginSuccess(const std::string& playerId, const ClientApi::LoginClientModel& response);
    void OnLoginFail(const ClientApi::RequestError& error);
    engine::Task<void> LoginLater();

    engine::SignalBus& signalBus_;
    ClientApi::LoginClientApi& loginClientApi_;
    Services::ServerTimeProvider& serverTimeProvider_;
    Services::IGuidGenerator& guidGenerator_;
    Handlers::CreateUserHandler& createUserHandler_;
    GameStateProvider& gameStateProvider_;
    engine::IPreferences& preferences_;
};

}  // namespace Core::Loading
