/*
 * Runs one chain for both profile steps: wait, session start, title data, profile request, then a
 * handler the derived step supplies. GetUserProfile is the single entry, and each retry goes back
 * through it, so a new attempt repeats the wait, the session and the title data. The chain moves
 * on partly by tasks spawned in the step's scope and partly by callbacks from the request queue
 * and the profile API. A flag set from the signal bus records that a system window was asked for,
 * and several branches read it to decide between going on and stopping. Only the success handlers
 * call Complete; the other paths either retry or leave the step pending.
 */
#include "app/loading/ProfileSteps.hpp"

#include "app/handlers/ProfileHandlers.hpp"
#include "app/loading/ProfileFill.hpp"
#include "app/localization/LocalizationService.hpp"
#include "app/signals/UiSignals.hpp"
#include "backend/ApiRequestQueue.hpp"
#include "backend/StartPlayerSession.hpp"
#include "backend/SystemWindowTypes.hpp"
#include "backend/profile/ProfileClientApis.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/Awaitables.hpp"

namespace Core::Loading {

namespace {

// Builds the text for the log out of the parts that are present. With neither a result nor an
// error it gives an empty object, which is logged as {}.
nlohmann::json AnswerAsJson(const platform::backend::ExecuteFunctionResult& result) {
    nlohmann::json answer = nlohmann::json::object();
    if (result.FunctionResult) answer["FunctionResult"] = *result.FunctionResult;
    if (result.Error) answer["Error"] = {{"Error", result.Error->Error}, {"Message", result.Error->Message}};
    return answer;
}

}  // namespace

// Listens from construction, so a window asked for at any point of the run is noticed, whoever
// fired the signal. The flag is never cleared: once set it holds for the rest of this step's life,
// across its retries too.
ProfileRequestStep::ProfileRequestStep(Services services, double sessionDelaySeconds, float progress)
    : LoadingStep(progress), s_(services), sessionDelaySeconds_(sessionDelaySeconds) {
    windowConnection_ = s_.SignalBus.Connect<Signals::UI::ShowWindowSignal>([this](const Signals::UI::ShowWindowSignal& s) {
        if (s.WindowType == ClientApi::SystemWindows::NetworkErrorWindow() ||
            s.WindowType == ClientApi::SystemWindows::UpdateRequiredWindow()) {
            systemWindowRequested_ = true;
        }
    });
}

ProfileRequestStep::~ProfileRequestStep() = default;

// Returns at once; the work goes on in the spawned task. That lets callbacks such as
// OnSessionStartFail call it again without waiting inside the callback.
void ProfileRequestStep::GetUserProfile() { Scope().Spawn(StartSessionLater()); }

engine::Task<void> ProfileRequestStep::StartSessionLater() {
    co_await engine::Delay(sessionDelaySeconds_, Scope().Token(), true);
    // The queue asks for its window after the failure's callback: looked at once the wait is over.
    if (StopsAtSystemWindow() && systemWindowRequested_) {
        engine::log::Error("{}: the session is not started again; waiting for the player at the system window", Name());
        co_return;
    }
    // Both callbacks use this step, so it has to be alive when the queue runs them.
    s_.Queue.ExecuteCloudScript(
        ClientApi::MakeStartPlayerSessionRequest(),
        [this](const platform::backend::ExecuteFunctionResult& result) { OnSessionStartSuccess(result); },
        [this](const platform::backend::BackendFailure& failure) { OnSessionStartFail(failure.errorMessage); });
}

// Logged before the answer is examined, so an answer that is then turned down leaves its full text
// in the log as well. Such an answer takes the same route as a failed request.
void ProfileRequestStep::OnSessionStartSuccess(const platform::backend::ExecuteFunctionResult& result) {
    engine::log::Info("StartPlayerSession: Success! {}", AnswerAsJson(result).dump());
    if (!ClientApi::ApplyStartPlayerSessionAnswer(result)) {
        OnSessionStartFail("the session answer carries an error");
        return;
    }
    Scope().Spawn(GetTitleDataModel());
}

// There is no limit on attempts here. The pause between them is the session delay alone: 1 s for
// the start-up step, 0.5 s for the refresh, which also gives up once a system window has been
// asked for.
void ProfileRequestStep::OnSessionStartFail(const std::string& message) {
    engine::log::Error("StartPlayerSession - failed to start session: {}", message);
    GetUserProfile();
}

engine::Task<void> ProfileRequestStep::GetTitleDataModel() {
    const bool updated = co_await s_.TitleDataProvider.UpdateTitleDataModelAsync();
    if (!updated) {
        // With a window already asked for, the task ends without Complete and without
        // OnTitleDataFail, so the derived step neither retries nor asks for a second window.
        if (systemWindowRequested_) {
            engine::log::Error("{}: no title data; waiting for the player at the network error window", Name());
            co_return;
        }
        OnTitleDataFail();
        co_return;
    }
    // The hook runs once the title data is in and directly before the request, so whatever it
    // sends is queued ahead of the profile request.
    BeforeProfileRequest();
    s_.UserProfileClientApi.GetUserProfile(
        [this](const ClientApi::Models::UserProfileClientModel& model) { OnGetUserProfileSuccess(model); },
        [this](const ClientApi::RequestError& error) { OnGetUserProfileFail(error); },
        [this] { OnGetUserProfileDropped(); });
}

// This wait comes on top of the session delay. For the start-up step that is 1 s here plus 1 s in
// StartSessionLater, so about 2 s pass before the next session request.
engine::Task<void> ProfileRequestStep::RetryLater(double seconds) {
    co_await engine::Delay(seconds, Scope().Token(), true);
    GetUserProfile();
}

// ---- start-up -----------------------------------------------------------------------------------

LoadUserProfileStep::LoadUserProfileStep(Services services,
                                         ::Services::Localization::ILocalizationService& localizationService,
                                         Handlers::LocalLoadHandler& localLoadHandler,
                                         const Game::Map::IFieldConfiguration& fieldConfiguration,
                                         Core::Services::IGuidGenerator& guidGenerator, float progress)
    : ProfileRequestStep(services, SessionDelaySeconds, progress),
      localizationService_(localizationService),
      localLoadHandler_(localLoadHandler),
      fieldConfiguration_(fieldConfiguration),
      guidGenerator_(guidGenerator) {}

void LoadUserProfileStep::OnGetUserProfileSuccess(const ClientApi::Models::UserProfileClientModel& model) {
    UserProfileFill::Report("LoadUserProfileStep", model);
    // The arguments follow the member order of Sources. The last three are needed here because
    // FillAll also rebuilds the field.
    UserProfileFill fill({s_.UserProfileModel, s_.ConfigurationProvider, s_.TitleDataProvider, s_.TimeProvider,
                          &fieldConfiguration_, &guidGenerator_, &s_.SignalBus});
    fill.FillAll(model);
    // The order matters: the language is read from the profile model, so it is applied after both
    // the server fill and the local load have had their chance to set it. Complete comes last,
    // when all the models are ready for the next step.
    localLoadHandler_.Load();
    SetApplicationLanguage();
    Complete();
}

void LoadUserProfileStep::OnGetUserProfileFail(const ClientApi::RequestError& error) {
    engine::log::Error("Could not get user profile: {}", error.Message);
    Scope().Spawn(RetryLater(RetryDelaySeconds));
}

void LoadUserProfileStep::OnGetUserProfileDropped() {
    engine::log::Error("Could not get user profile: the request was dropped");
    Scope().Spawn(RetryLater(RetryDelaySeconds));
}

void LoadUserProfileStep::OnTitleDataFail() {
    engine::log::Error("Could not get user profile: the title data did not arrive");
    Scope().Spawn(RetryLater(RetryDelaySeconds));
}

void LoadUserProfileStep::SetApplicationLanguage() {
    localizationService_.SetLanguage(s_.UserProfileModel.LanguageDataModel.CurrentLanguage, true, false);
}

// ---- in-game refresh ------------------------------------------------------------------------------

RefreshUserProfileStep::RefreshUserProfileStep(Services services, ClientApi::ICurrencyClientApi& currencyClientApi,
                                               float progress)
    : ProfileRequestStep(services, SessionDelaySeconds, progress), currencyClientApi_(currencyClientApi) {}

// Covers a step destroyed halfway, which would otherwise leave the balances held and the queue's
// windows raised for the rest of the game. After a normal completion both are already undone and
// are merely set to false again.
RefreshUserProfileStep::~RefreshUserProfileStep() {
    ReleaseFlushes();
    s_.Queue.SetSystemWindowsRaised(false);
}

// Raised before the chain starts, so that windows caused by the session start are covered too.
void RefreshUserProfileStep::OnExecute() {
    s_.Queue.SetSystemWindowsRaised(true);
    ProfileRequestStep::OnExecute();
}

void RefreshUserProfileStep::BeforeProfileRequest() {
    // The differences go out ahead of the profile request (the queue is serial), and no new one
    // leaves until the fill has taken the answer.
    auto& profile = s_.UserProfileModel;
    // Both flushes come before both holds; holding first would keep back the very differences the
    // answer has to include.
    profile.WalletModel.FlushBalanceUpdate(currencyClientApi_);
    profile.EnergyModel.FlushBalanceUpdate();
    profile.EnergyModel.SetFlushesHeld(true);
    profile.WalletModel.SetFlushesHeld(true);
}

// Called from the success, failure and dropped handlers and from the destructor, so that no way
// out of the profile request leaves the balances held.
void RefreshUserProfileStep::ReleaseFlushes() {
    s_.UserProfileModel.EnergyModel.SetFlushesHeld(false);
    s_.UserProfileModel.WalletModel.SetFlushesHeld(false);
}

void RefreshUserProfileStep::OnGetUserProfileSuccess(const ClientApi::Models::UserProfileClientModel& model) {
    UserProfileFill::Report("RefreshUserProfileStep", model);
    auto& profile = s_.UserProfileModel;
    // The field sources stay null, which is enough because InitializeField is not called here.
    // Workers, field, drones and offers keep the state they have in memory.
    UserProfileFill fill({profile, s_.ConfigurationProvider, s_.TitleDataProvider, s_.TimeProvider});
    fill.InitializeUserProgress(model.Progress);
    fill.InitializeEnergy(model.CurrencyModel);
    fill.InitializeWallet(model.CurrencyModel);
    // This and the three models below are reset before they are filled, so that entries from
    // before the absence do not mix with those of the answer. Progress, energy and wallet are
    // filled without a reset.
    profile.LocationsDataModel.Reset();
    fill.InitializeLocations(model.LocationModel);
    profile.TutorialModel.Reset();
    fill.InitializeTutorials(model.TutorialModel);
    profile.DiscoveriesModel.Reset();
    fill.InitializeDiscoveries(model.DiscoveriesModel);
    profile.FirefliesDataModel.Reset();
    fill.InitializeFireflies(model.FirefliesModel);
    // Released only after energy and wallet hold the answer's values, so that no difference leaves
    // while the balances are being replaced.
    ReleaseFlushes();
    s_.Queue.SetSystemWindowsRaised(false);
    Complete();
}

// Unlike the start-up step this one does not retry: it stays incomplete behind the window.
void RefreshUserProfileStep::OnGetUserProfileFail(const ClientApi::RequestError& error) {
    engine::log::Error("OnGetUserProfileFail[{}]: waiting for player to tap ok at network error window to restart",
                       error.Message);
    ReleaseFlushes();
    // A transport failure has opened the window already; an error answer has not.
    if (!SystemWindowRequested()) AskForNetworkErrorWindow();
}

void RefreshUserProfileStep::OnGetUserProfileDropped() {
    // The queue drops requests only as it asks for the network-error window itself.
    engine::log::Error("RefreshUserProfileStep: the profile request was dropped; waiting for the network error window");
    ReleaseFlushes();
}

// Nothing is held yet at this point, because BeforeProfileRequest runs only after a successful
// title-data update. The caller has already checked that no window was asked for, so the request
// is made without a test.
void RefreshUserProfileStep::OnTitleDataFail() {
    engine::log::Error("RefreshUserProfileStep: the title data did not arrive");
    AskForNetworkErrorWindow();
}

// The signal also reaches the subscription made in the constructor, so SystemWindowRequested is
// true afterwards.
void RefreshUserProfileStep::AskForNetworkErrorWindow() {
    Signals::UI::ShowWindowSignal signal;
    signal.WindowType = ClientApi::SystemWindows::NetworkErrorWindow();
    signal.LayerType = Ui::Manager::LayerType::Debug;
    s_.SignalBus.Fire(signal);
}

}  // namespace Core::Loading
