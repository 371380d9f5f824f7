// The economy services against the real backend behind the embedded transport.

#include "backend/BackendClientTestSupport.hpp"

#include "app/infrastructure/GameStateProvider.hpp"
#include "app/installers/SignalInstaller.hpp"
#include "app/signals/Signals.hpp"
#include "backend/LoginClientApi.hpp"
#include "backend/profile/ProfileClientApis.hpp"
#include "data/economy/NewLevelWindowModel.hpp"
#include "data/economy/ProfileExperienceClient.hpp"
#include "data/economy/UserProgressService.hpp"
#include "data/economy/WalletService.hpp"
#include "data/profile/LevelDataModel.hpp"
#include "data/profile/WalletDataModel.hpp"
#include "platform/backend/EmbeddedBackendClient.hpp"

#include <optional>

namespace {

using Models::CurrencyType;

// Leaves the progression service without building and chest data. One object plays both providers,
// which is why titleData_ is passed twice.
class NoTitleData final : public TitleData::IBuildingsConfigProvider, public TitleData::IChestsConfigProvider {
public:
    std::shared_ptr<const ConfigsData::BuildingsConfig> GetBuildingsConfig() const override { return nullptr; }
    std::shared_ptr<const ConfigsData::ChestsConfig> GetChestsConfig() const override { return nullptr; }
};

// Calls from the services go through the queue and the embedded client to the server, and replies
// arrive while the loop is stepped, so a test has to step before it looks at a result. The
// constructor logs in and performs a first Load, so each test starts from a loaded game.
class EconomyBackendTest : public backendtest::LoopFixture {
protected:
    EconomyBackendTest() {
        // The signals are declared and the game state is initialized before anything fires, so
        // that it hears the loading signals sent by Load.
        Installers::DeclareSignals(gameBus_);
        gameState_.Initialize();
        // The design has to be on disk before the server is opened on that folder.
        backendtest::WriteDesign(design_.Path());
        server_ = backendtest::OpenServer(data_.Path(), design_.Path());
        backend_ = std::make_unique<platform::backend::EmbeddedBackendClient>(loop_, server_);
        MakeQueue(*backend_);
        login_ = std::make_unique<ClientApi::LoginClientApi>(*queue_, *backend_);
        bool done = false;
        // The reply writes to a local variable, so the constructor waits below until the login is
        // through. A refused login is reported with its message.
        login_->Login("economy/device", [&](const std::string&, const ClientApi::LoginClientModel&) { done = true; },
                      [](const ClientApi::RequestError& e) { ADD_FAILURE() << e.Message; });
        EXPECT_TRUE(StepUntil([&] { return done; }));
        profileClient_ = std::make_unique<ClientApi::UserProfileClientApi>(*queue_);
        currencyClient_ = std::make_unique<ClientApi::CurrencyClientApi>(*queue_);
        experienceClient_ = std::make_unique<Services::Progression::ProfileExperienceClient>(*profileClient_);
        // The function reports a whole flush period each time it is asked, so a single Tick is
        // enough to bring on a flush.
        wallet_ = std::make_unique<Services::Wallet::WalletService>(gameBus_, gameState_, *currencyClient_, walletModel_,
                                                                    [] { return Services::Wallet::WalletService::kFlushPeriodSeconds; });
        progression_ = std::make_unique<Services::Progression::UserProgressService>(
            gameBus_, *experienceClient_, titleData_, titleData_, levelModel_);
        progression_->Initialize();
        windowConnection_ = gameBus_.Connect<Signals::UI::ShowWindowSignal>(
            [this](const Signals::UI::ShowWindowSignal& s) { windowRequests_.push_back(s); });
        Load();
    }
    // Takes the chain down from its users to what they use: services, clients, queue, backend.
    // Leaving this to the members would not do, since queue_ belongs to the base class and would
    // outlive the backend it was made with.
    ~EconomyBackendTest() override {
        progression_->Dispose();
        progression_.reset();
        wallet_.reset();
        experienceClient_.reset();
        currencyClient_.reset();
        profileClient_.reset();
        login_.reset();
        queue_.reset();
        backend_.reset();
        gameState_.Dispose();
    }

    // Turns the callback interface into a plain return value by stepping until one of the two
    // callbacks has run. A request error gives an empty optional, which the caller has to check.
    std::optional<ClientApi::Models::UserProfileClientModel> FetchProfile() {
        std::optional<ClientApi::Models::UserProfileClientModel> profile;
        bool failed = false;
        profileClient_->GetUserProfile([&](const ClientApi::Models::UserProfileClientModel& p) { profile = p; },
                                       [&](const ClientApi::RequestError&) { failed = true; });
        EXPECT_TRUE(StepUntil([&] { return profile.has_value() || failed; }));
        return profile;
    }

    // A loading run: the profile fills the wallet, then the game counts as loaded.
    void Load() {
        gameBus_.Fire(Signals::LocalData::GameLoadingStartedSignal{});
        const auto profile = FetchProfile();
        // A failure here leaves Load at once, so the models stay unfilled and the signal that
        // finishes the loading is not fired.
        ASSERT_TRUE(profile.has_value());
        const auto& balances = profile->CurrencyModel.VirtualCurrency;
        // The models are filled before the finishing signal, because the services add or send what
        // they held back once the loading ends and need the server's figures by then. A balance
        // missing from the profile makes at() throw instead of passing as 0.
        walletModel_.Initialize(Models::WalletDataModel({{CurrencyType::Soft, balances.at("SC")},
                                                         {CurrencyType::Hard, balances.at("HC")},
                                                         {CurrencyType::Location, balances.at("LC")}}));
        levelModel_.Initialize(Models::LevelDataModel(profile->Progress.Level, profile->Progress.Experience,
                                                      profile->Progress.CurrentLevelExperience,
                                                      profile->Progress.NextLevelExperience));
        gameBus_.Fire(Signals::LocalData::InitialLoadingFinishedSignal{});
    }

    // Asks the server anew and does not look at the wallet's own model; -1 stands for a failed
    // fetch.
    int ServerSoft() {
        const auto profile = FetchProfile();
        return profile ? profile->CurrencyModel.VirtualCurrency.at("SC") : -1;
    }

    // Runs one wallet flush and lets the queue carry it out.
    void FlushWallet() {
        wallet_->Tick();
        Step(10);
    }

    testsupport::TempDir data_;
    testsupport::TempDir design_;
    std::shared_ptr<server::GameServer> server_;
    std::unique_ptr<platform::backend::EmbeddedBackendClient> backend_;
    std::unique_ptr<ClientApi::LoginClientApi> login_;
    std::unique_ptr<ClientApi::UserProfileClientApi> profileClient_;
    std::unique_ptr<ClientApi::CurrencyClientApi> currencyClient_;
    std::unique_ptr<Services::Progression::ProfileExperienceClient> experienceClient_;

    engine::SignalBus gameBus_;
    Core::GameStateProvider gameState_{gameBus_};
    Models::WalletDataModel walletModel_;
    Models::LevelDataModel levelModel_;
    NoTitleData titleData_;
    std::unique_ptr<Services::Wallet::WalletService> wallet_;
    std::unique_ptr<Services::Progression::UserProgressService> progression_;
    std::vector<Signals::UI::ShowWindowSignal> windowRequests_;
    engine::ScopedConnection windowConnection_;
};

TEST_F(EconomyBackendTest, AFailedCurrencySendIsHeldAndAfterTheNextLoadTheServerMatchesTheWallet) {
    ASSERT_EQ(wallet_->GetCurrencyCount(CurrencyType::Soft), 100);
    wallet_->AddCurrency(CurrencyType::Soft, 25);
    wallet_->UseCurrency(CurrencyType::Soft, 5);

    // Pushed before the flush, so that it strikes the wallet's own call.
    server_->Faults().Push(server::FaultKind::Fatal);
    FlushWallet();
    EXPECT_EQ(windows_.size(), 1u);  // the network-error window: the game reloads
    // The gain and the spending were netted into one difference, 25 - 5 = 20, which is held after
    // the failure and not lost.
    EXPECT_EQ(walletModel_.HeldBalanceUpdate().at(CurrencyType::Soft), 20);

    // Spent during the reload: kept as a pending difference beside the held one.
    wallet_->UseCurrency(CurrencyType::Soft, 3);
    Load();
    // The failed call was not applied, so the profile still says 100: 100 + 20 held - 3 pending =
    // 117.
    EXPECT_EQ(wallet_->GetCurrencyCount(CurrencyType::Soft), 117);
    FlushWallet();
    EXPECT_EQ(ServerSoft(), 117);
    EXPECT_EQ(wallet_->GetCurrencyCount(CurrencyType::Soft), 117);

    // A reply lost on the way back: the queue repeats the call with its requestId, applied once.
    server_->Faults().Push(server::FaultKind::Timeout, 1, /*runCall=*/true);
    wallet_->AddCurrency(CurrencyType::Soft, 8);
    wallet_->Tick();
    // Takes more steps than a plain flush, to leave room for the lost reply to time out and the
    // call to be repeated.
    Step(200);
    // 117 + 8 = 125. A repeat that was applied a second time would give 133.
    EXPECT_EQ(ServerSoft(), 125);
    Load();
    // Nothing may be left held or pending here: a leftover 8 would be added to the profile's 125.
    EXPECT_EQ(wallet_->GetCurrencyCount(CurrencyType::Soft), 125);
}

TEST_F(EconomyBackendTest, TheServerDecidesTheLevelUpAndNamesTheLevelsReward) {
    ASSERT_EQ(progression_->Level(), 1);
    progression_->IncreaseExperience(4);
    EXPECT_TRUE(StepUntil([&] { return progression_->GetCurrentExperience() == 4; }));
    EXPECT_EQ(progression_->Level(), 1);
    EXPECT_TRUE(windowRequests_.empty());

    progression_->IncreaseExperience(8);
    EXPECT_TRUE(StepUntil([&] { return progression_->Level() == 2; }));
    // Experience is a running total that a level-up does not reset: 4 + 8 = 12, which lies between
    // the start of level 2 at 10 and the next level at 30.
    EXPECT_EQ(progression_->GetCurrentExperience(), 12);
    EXPECT_EQ(progression_->GetCurrentLevelExperience(), 10);
    EXPECT_EQ(progression_->GetLevelUpExperience(), 30);
    ASSERT_EQ(windowRequests_.size(), 1u);
    // The signal carries the window's model as a pointer to a base type, so it has to be cast back
    // before its level and reward can be read.
    auto model = std::dynamic_pointer_cast<Services::Progression::NewLevelWindowModel>(windowRequests_[0].WindowModel);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Level, 2);
    EXPECT_EQ(model->RewardsId, "R2");
}

TEST_F(EconomyBackendTest, ExperienceLostToAFailureReachesTheServerAfterTheReload) {
    server_->Faults().Push(server::FaultKind::Fatal);
    progression_->IncreaseExperience(6);
    Step(10);
    // The gain is held for the next loading, which sends it again.
    EXPECT_EQ(progression_->HeldExperience(), 6);
    Load();
    EXPECT_TRUE(StepUntil([&] { return progression_->GetCurrentExperience() == 6; }));
    EXPECT_EQ(progression_->HeldExperience(), 0);
    const auto profile = FetchProfile();
    ASSERT_TRUE(profile.has_value());
    // 6 and not 12: the gain reached the server once.
    EXPECT_EQ(profile->Progress.Experience, 6);
}

}  // namespace
