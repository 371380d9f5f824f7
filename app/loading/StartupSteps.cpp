/*
 * Runs three loading steps on one pattern: OnExecute() starts the work and returns, and Complete()
 * is reached later, from a coroutine or a callback, only on the path where the work succeeded. The
 * coroutines run on the step's Scope(), and their delays take its token. Login is a loop through
 * callbacks: Login() leads to OnLoginSuccess(), which completes, or to OnLoginFail(), which spawns
 * LoginLater(), which calls Login() again. The methods of that loop pass no id to each other: it
 * lives in the preferences, and each try reads it from there.
 */
#include "app/loading/StartupSteps.hpp"

#include "app/handlers/ProfileHandlers.hpp"
#include "app/infrastructure/GameStateProvider.hpp"
#include "app/localdata/GuidGenerator.hpp"
#include "app/signals/AppSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "backend/SystemWindowTypes.hpp"
#include "app/time/ServerTimeProvider.hpp"
#include "backend/DeviceLoginId.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Preferences.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Awaitables.hpp"

namespace Core::Loading {

PrewarmStep::PrewarmStep(engine::SignalBus& signalBus, Models::UserProfileModel& userProfileModel, float progress)
    : LoadingStep(progress), signalBus_(signalBus), userProfileModel_(userProfileModel) {}

void PrewarmStep::OnExecute() {
    signalBus_.Fire(Signals::StartLoadingSignal{});
    // The reset runs here, before the spawned wait, so the model is already reset when Complete()
    // is reached.
    userProfileModel_.ResetForLoading();
    Scope().Spawn(CompleteLater());
}

engine::Task<void> PrewarmStep::CompleteLater() {
    co_await engine::Delay(0.1, Scope().Token(), true);
    Complete();
}

LoadConfigurationsStep::LoadConfigurationsStep(ConfigsData::ConfigurationProvider& configurationProvider,
                                               engine::SignalBus& signalBus, float progress)
    : LoadingStep(progress), configurationProvider_(configurationProvider), signalBus_(signalBus) {}

void LoadConfigurationsStep::OnExecute() { Scope().Spawn(Load()); }

engine::Task<void> LoadConfigurationsStep::Load() {
    // A failed load is logged by the provider, which keeps what it had. Nothing after this step
    // can run without the design data: the loading stops with the error shown.
    const bool loaded = co_await configurationProvider_.LoadConfigs();
    if (!loaded) {
        engine::log::Error("LoadConfigurationsStep: the design configuration could not be loaded; loading stops");
        Signals::UI::ShowWindowSignal signal;
        signal.WindowType = ClientApi::SystemWindows::NetworkErrorWindow();
        signal.LayerType = Ui::Manager::LayerType::Debug;
        signalBus_.Fire(signal);
        co_return;
    }
    // Reached only with the configuration loaded; a failure path has to leave before this line.
    Complete();
}

LoginStep::LoginStep(engine::SignalBus& signalBus, ClientApi::LoginClientApi& loginClientApi,
                     Services::ServerTimeProvider& serverTimeProvider, Services::IGuidGenerator& guidGenerator,
                     Handlers::CreateUserHandler& createUserHandler, GameStateProvider& gameStateProvider,
                     engine::IPreferences& preferences, float progress)
    : LoadingStep(progress),
      signalBus_(signalBus),
      loginClientApi_(loginClientApi),
      serverTimeProvider_(serverTimeProvider),
      guidGenerator_(guidGenerator),
      createUserHandler_(createUserHandler),
      gameStateProvider_(gameStateProvider),
      preferences_(preferences) {}

void LoginStep::OnExecute() {
    // The returned id is not used here, as Login() reads it back from the preferences. A device
    // that already holds an id keeps it.
    if (preferences_.GetString(ClientApi::kUserIdPreference).empty()) CreateCustomId();
    // The id is this player's only credential: it goes to no console variable and no log line.
    Login();
}

std::string LoginStep::CreateCustomId() { return ClientApi::GetOrCreateLoginId(preferences_, guidGenerator_); }

void LoginStep::Login() {
    const std::string userId = preferences_.GetString(ClientApi::kUserIdPreference);
    // Both callbacks hold a bare `this`, so the step has to be alive when the answer arrives.
    loginClientApi_.Login(
        userId, [this](const std::string& playerId, const ClientApi::LoginClientModel& model) { OnLoginSuccess(playerId, model); },
        [this](const ClientApi::RequestError& error) { OnLoginFail(error); });
}

// Complete() comes last, so the server time, the player id and a new player's data are handled
// before the step reports that it is done.
void LoginStep::OnLoginSuccess(const std::string& playerId, const ClientApi::LoginClientModel& response) {
    serverTimeProvider_.SetServerTime(response.ServerTime);
    gameStateProvider_.UpdateBackendPlayerId(playerId);
    if (response.NewUser) {
        engine::log::Info("Create new user.");
        createUserHandler_.CreateUserData();
        signalBus_.Fire(Signals::CreateUserSignal{});
    }
    Complete();
}

void LoginStep::OnLoginFail(const ClientApi::RequestError& error) {
    engine::log::Warning("Could not login. ({})", error.Message);
    // Only code 400 gives up the id. Another failure, say 500, keeps it, so the retry asks for the
    // same account.
    if (error.HttpCode == RefusedLoginHttpCode) {
        // The backend refuses the id itself (not the moment): it would be refused for ever. The
        // device takes a new id, which is a new account.
        engine::log::Error("Login: the backend refuses this device's login id; a new one is made");
        // The old id is removed first, so CreateCustomId() finds none stored, as on a first start.
        preferences_.DeleteKey(ClientApi::kUserIdPreference);
        CreateCustomId();
    }
    Scope().Spawn(LoginLater());
}

// Each wait is a fresh coroutine that ends after one call of Login(). The wait also applies after
// a 400, although the id is already a new one by then.
engine::Task<void> LoginStep::LoginLater() {
    co_await engine::Delay(RetryDelaySeconds, Scope().Token(), true);
    Login();
}

}  // namespace Core::Loading
