/*
 * Runs the reward, wallet, energy and progression services together on one signal bus, with
 * recording clients in the server's place. A signal for a collected reward makes the reward
 * service look up its items and hand each to the wallet, the energy, the progression or, as a
 * spawn signal, to the map. Experience takes a longer way: a gain is first only a recorded call,
 * and the level moves when the test invokes that call's success callback. A level-up then asks for
 * a window, and the reward named in it is collected over the bus again.
 */
#include "data/economy/NewLevelWindowModel.hpp"
#include "data/economy/RewardService.hpp"
#include "data/economy/UserProgressService.hpp"

#include "EconomyTestSupport.hpp"
#include "data/profile/EnergyDataModel.hpp"
#include "data/profile/LevelDataModel.hpp"
#include "data/profile/QuestsProgressDataModels.hpp"
#include "data/profile/WalletDataModel.hpp"
#include "engine/core/Log.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Services::Rewards::RewardTypes;
using Services::Progression::ExperienceUpdate;

// Records each "addExperience" with its callbacks; the test answers by hand.
class RecordingExperienceClient final : public Services::Progression::IExperienceClientApi {
public:
    // One send, kept with its callbacks. The test decides which of success, fail and dropped to
    // call and when, so answers can come late or after further sends.
    struct Call {
        int amount;
        std::function<void(const ExperienceUpdate&)> success;
        std::function<void(const ClientApi::RequestError&)> fail;
        std::function<void()> dropped;
        std::string requestId;
    };
    void AddUserExperience(int amount, std::function<void(const ExperienceUpdate&)> success,
                           std::function<void(const ClientApi::RequestError&)> fail, std::function<void()> dropped,
                           const std::string& requestId) override {
        // Only records: no callback runs here, so the sender has returned before an answer reaches
        // it.
        calls.push_back({amount, std::move(success), std::move(fail), std::move(dropped), requestId});
    }
    // Gives x1, x2 and so on, so each new gain has an id of its own and a resend can be recognised
    // by its old one.
    std::string NewRequestId() override { return "x" + std::to_string(++ids); }
    // Holds one handler, and a second registration would replace it. Tests call it to play the
    // answer to a gain sent in an earlier run.
    void OnEarlierUpdate(std::function<void(const ExperienceUpdate&)> answered) override { earlier = std::move(answered); }
    std::vector<Call> calls;
    std::function<void(const ExperienceUpdate&)> earlier;
    int ids = 0;
};

class NoTitleData final : public TitleData::IBuildingsConfigProvider, public TitleData::IChestsConfigProvider {
public:
    std::shared_ptr<const ConfigsData::BuildingsConfig> GetBuildingsConfig() const override { return nullptr; }
    std::shared_ptr<const ConfigsData::ChestsConfig> GetChestsConfig() const override { return nullptr; }
};

class MapRewardData final : public Services::Rewards::IRewardDataProvider {
public:
    // Returns a pointer into the map, or null for an unknown id. Adding other rewards does not
    // move the entry, so the pointer holds until the entry is removed or the map is gone.
    const ConfigsData::RewardData* GetRewardData(std::string_view id) const override {
        auto it = rewards.find(std::string(id));
        return it == rewards.end() ? nullptr : &it->second;
    }
    std::map<std::string, ConfigsData::RewardData> rewards;
};

// Makes an item of one kind with only its amount set; a kind that needs more, such as a MapItemId
// or a SequenceIndex, gets it from the test afterwards.
template <typename T>
std::shared_ptr<T> Item(int amount) {
    auto item = std::make_shared<T>();
    item->Amount = amount;
    return item;
}

class RewardProgressionTest : public economytest::EconomyFixture {
protected:
    RewardProgressionTest() {
        progression_.Initialize();
        rewards_.Initialize();
        // The energy service was built with a function that returns this same shared object, so
        // values set now are there when it asks.
        config_->MaxEnergy = 100;
        config_->RestoreTime = 60;
        config_->RestoreEnergyCount = 5;
        ConfigsData::ItemTypesData chain;
        chain.Id = "hero";
        // The position in this list is what a SequenceIndex refers to, counted from 0: index 2 is
        // "C", and from 4 on there is no item.
        chain.ItemIds = {"A", "B", "C", "D"};
        itemTypes_->ItemTypes.push_back(chain);
        // Level 3 with 40 experience in all; the level began at 30 and the next begins at 60.
        level_.Initialize(Models::LevelDataModel(3, 40, 30, 60));
        applied_ = bus_.Connect<Signals::RewardApplySignal>(
            [this](const Signals::RewardApplySignal& s) { appliedKinds_.push_back(s.RewardType); });
        spawns_ = bus_.Connect<Signals::Map::SpawnItemsSignal>(
            [this](const Signals::Map::SpawnItemsSignal& s) { spawned_.push_back(s); });
        levelUps_ = bus_.Connect<Signals::UserLevelUpSignal>(
            [this](const Signals::UserLevelUpSignal& s) { levelUpSignals_.push_back(s); });
        windows_ = bus_.Connect<Signals::UI::ShowWindowSignal>(
            [this](const Signals::UI::ShowWindowSignal& s) { windowRequests_.push_back(s); });
    }
    // The services are disposed in the reverse of their initialization, while the bus and the game
    // state of the base class still exist.
    ~RewardProgressionTest() override {
        rewards_.Dispose();
        progression_.Dispose();
    }

    // A second reward with the same id replaces the first.
    void AddReward(std::string id, std::vector<std::shared_ptr<IRewardItem>> items) {
        ConfigsData::RewardData reward;
        reward.Id = id;
        reward.RewardItems = std::move(items);
        rewardData_.rewards[id] = std::move(reward);
    }

    int Balance(Models::CurrencyType type) { return walletService_.GetCurrencyCount(type); }

    // The order of these members matters: the services take references to the clients, the models
    // and each other, so whatever is used has to be declared above its user.
    economytest::RecordingCurrencyClient currency_;
    economytest::ManualTimeProvider time_;
    Models::WalletDataModel wallet_;
    Models::EnergyDataModel energy_{currency_};
    Models::LevelDataModel level_;
    Models::CharactersQuestsProgressDataModel quests_;
    std::shared_ptr<Models::Designs::EnergyConfiguration> config_ = std::make_shared<Models::Designs::EnergyConfiguration>();
    std::shared_ptr<ConfigsData::ItemTypesConfig> itemTypes_ = std::make_shared<ConfigsData::ItemTypesConfig>();
    Services::Wallet::WalletService walletService_{bus_, gameState_, currency_, wallet_, [] { return 0.0f; }};
    Services::Energy::EnergyService energyService_{time_,  gameState_, [this] { return config_; }, energy_,
                                                   bus_,   [] { return 0.0f; }, [] { return 0.0; }};
    RecordingExperienceClient experience_;
    NoTitleData titleData_;
    Services::Progression::UserProgressService progression_{bus_, experience_, titleData_, titleData_, level_};
    MapRewardData rewardData_;
    Services::Rewards::RewardService rewards_{bus_,        walletService_, energyService_, progression_, rewardData_,
                                              [this] { return itemTypes_; }, quests_};

    std::vector<std::type_index> appliedKinds_;
    std::vector<Signals::Map::SpawnItemsSignal> spawned_;
    std::vector<Signals::UserLevelUpSignal> levelUpSignals_;
    std::vector<Signals::UI::ShowWindowSignal> windowRequests_;
    // Declared after the vectors that the handlers write to, so the connections are destroyed
    // before them.
    engine::ScopedConnection applied_, spawns_, levelUps_, windows_;
};

TEST_F(RewardProgressionTest, EveryRewardKindReachesItsServiceInOrderWithBonusesRightAfterTheirCarrier) {
    quests_.SetActiveCharacterProgressionId("hero");
    auto hard = std::make_shared<HardCurrencyBonusReward>();
    hard->Amount = 10;
    // The bonus hangs on its carrier and is not in the reward's own list. That list has seven
    // items, and with this one eight kinds are applied.
    hard->BonusReward = Item<EnergyCurrencyReward>(5);
    auto map = Item<MapItemReward>(3);
    map->MapItemId = "tree_1";
    auto character = Item<CharacterItemReward>(2);
    character->SequenceIndex = 2;
    AddReward("all", {hard, Item<SoftCurrencyReward>(20), Item<HardCurrencyReward>(1), Item<LocationCurrencyReward>(4),
                      Item<ExperienceReward>(7), map, character});
    const auto cell = Game::Map::CellCoordinates::FromArrayIndices(2, 3);

    engine::log::LogCapture capture;
    bus_.Fire(Signals::RewardCollectedSignal{"all", cell});

    EXPECT_EQ(capture.Count(engine::log::Level::Info, "Applying Reward id - all"), 1);
    // 10 from the item with the bonus and 1 from the plain one.
    EXPECT_EQ(Balance(Models::CurrencyType::Hard), 11);
    EXPECT_EQ(Balance(Models::CurrencyType::Soft), 20);
    EXPECT_EQ(Balance(Models::CurrencyType::Location), 4);
    EXPECT_EQ(energy_.CurrentEnergy(), 5);
    // Experience is only sent at this point; the other amounts are in their models already.
    ASSERT_EQ(experience_.calls.size(), 1u);
    EXPECT_EQ(experience_.calls[0].amount, 7);
    const std::vector<std::type_index> kinds = {
        typeid(HardCurrencyBonusReward), typeid(EnergyCurrencyReward), typeid(SoftCurrencyReward),
        typeid(HardCurrencyReward),      typeid(LocationCurrencyReward), typeid(ExperienceReward),
        typeid(MapItemReward),           typeid(CharacterItemReward)};
    EXPECT_EQ(appliedKinds_, kinds);
    ASSERT_EQ(spawned_.size(), 2u);
    // The id is repeated once for each unit of Amount, in a single signal.
    EXPECT_EQ(spawned_[0].ItemsIds, (std::vector<std::string>{"tree_1", "tree_1", "tree_1"}));
    EXPECT_EQ(spawned_[0].SpawnCoordinates, cell);
    EXPECT_EQ(spawned_[0].Placement, Game::Map::SpawnItemPlacement::Reward);
    // SequenceIndex 2 picks "C" from the active character's chain A, B, C, D, and the amount of 2
    // doubles it.
    EXPECT_EQ(spawned_[1].ItemsIds, (std::vector<std::string>{"C", "C"}));

    // The cell lasts only for that reward.
    AddReward("map", {map});
    bus_.Fire(Signals::RewardCollectedSignal{"map", std::nullopt});
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Cell for rewarded items generation should be set"), 1);
    ASSERT_EQ(spawned_.size(), 3u);
    // Without a cell the items are still spawned, at 0, 0 and with an error in the log. Cell 2, 3
    // of the reward before is not used again.
    EXPECT_EQ(spawned_[2].SpawnCoordinates, Game::Map::CellCoordinates::FromArrayIndices(0, 0));
}

TEST_F(RewardProgressionTest, FailuresSkipOnlyTheRewardOrItemConcerned) {
    engine::log::LogCapture capture;
    auto character = Item<CharacterItemReward>(1);
    // Past the end of the chain, which has four ids. The item is placed first, so that the soft
    // currency behind it shows whether the rest of the reward goes on.
    character->SequenceIndex = 9;
    AddReward("odd", {character, Item<SoftCurrencyReward>(3)});
    quests_.SetActiveCharacterProgressionId("hero");

    bus_.Fire(Signals::RewardCollectedSignal{"missing", std::nullopt});
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "No Reward for RewardId missing in Config"), 1);
    // A null item is reported and dropped without reaching a service.
    bus_.Fire(Signals::RewardItemCollectedSignal{nullptr});
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "Reward item is null."), 1);
    bus_.Fire(Signals::RewardCollectedSignal{"odd", Game::Map::CellCoordinates::FromArrayIndices(1, 1)});
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "No DesignID for Character Item with SequenceIndex 9"), 1);
    EXPECT_TRUE(spawned_.empty());
    EXPECT_EQ(Balance(Models::CurrencyType::Soft), 3);

    // One energy item alone, without a cell.
    bus_.Fire(Signals::RewardItemCollectedSignal{Item<EnergyCurrencyReward>(4)});
    EXPECT_EQ(energy_.CurrentEnergy(), 4);
    EXPECT_EQ(appliedKinds_.back(), std::type_index(typeid(EnergyCurrencyReward)));
    // Energy has no place on the map, so a missing cell is no error for it.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Cell for rewarded items generation"), 0);

    // A bonus chain that loops is cut.
    auto loop = std::make_shared<HardCurrencyBonusReward>();
    loop->Amount = 1;
    // The item is its own bonus, so following the chain would never end without a limit on its
    // depth.
    loop->BonusReward = loop;
    bus_.Fire(Signals::RewardItemCollectedSignal{loop});
    // The item holds a shared pointer to itself, and without this reset it would never be freed.
    loop->BonusReward.reset();
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "bonus items nested deeper"), 1);
    // Each item applied before the cut pays 1: the first and the 16 bonuses below it make 17. What
    // was paid is not taken back.
    EXPECT_EQ(Balance(Models::CurrencyType::Hard), 17);
}

TEST_F(RewardProgressionTest, TheServersLevelUpRaisesTheLevelAsksForTheWindowAndItsCloseGrantsTheReward) {
    AddReward("R5", {Item<SoftCurrencyReward>(50)});
    int changed = 0;
    progression_.UserProgressionDataChanged.Subscribe([&] { ++changed; });

    // A gain of 0 is not worth a call, so nothing is recorded.
    progression_.IncreaseExperience(0);
    EXPECT_TRUE(experience_.calls.empty());
    // This gain and the next arrive as signals, not by a direct call, and become calls[0] and
    // calls[1] in that order.
    bus_.Fire(Signals::Merge::MergeResponseSuccessSignal{.MergeRewardXpAmount = 5});
    bus_.Fire(Signals::MapItems::MapItemDegradeSignal{.XpReward = 50, .RuntimeId = "o"});
    ASSERT_EQ(experience_.calls.size(), 2u);

    // Same level: only the experience changes.
    experience_.calls[0].success(ExperienceUpdate{3, 45, 30, 60, ""});
    EXPECT_EQ(progression_.Level(), 3);
    // The answer's total is taken over as it stands: 40 + 5 = 45, still below the 60 that level 4
    // needs.
    EXPECT_EQ(progression_.GetCurrentExperience(), 45);
    EXPECT_TRUE(levelUpSignals_.empty());
    EXPECT_TRUE(windowRequests_.empty());

    // A jump of two levels: one signal and one window, for the answer's level.
    experience_.calls[1].success(ExperienceUpdate{5, 95, 90, 150, "R5"});
    EXPECT_EQ(progression_.Level(), 5);
    EXPECT_EQ(progression_.GetCurrentLevelExperience(), 90);
    EXPECT_EQ(progression_.GetLevelUpExperience(), 150);
    EXPECT_EQ(progression_.GetCurrentExperience(), 95);
    // Three calls although only two answers came, so a handler cannot count answers by them.
    EXPECT_EQ(changed, 3);
    ASSERT_EQ(levelUpSignals_.size(), 1u);
    EXPECT_EQ(levelUpSignals_[0].Level, 5);
    EXPECT_EQ(levelUpSignals_[0].RewardsId, "R5");
    ASSERT_EQ(windowRequests_.size(), 1u);
    EXPECT_EQ(windowRequests_[0].WindowType, Services::Progression::NewLevelWindowType());
    EXPECT_EQ(windowRequests_[0].LayerType, Core::Ui::Manager::LayerType::Window);
    EXPECT_FALSE(windowRequests_[0].OpenImmediate);
    // The window's model carries the level and the reward's id, and the signal that collects the
    // reward takes the id from there.
    auto model = std::dynamic_pointer_cast<Services::Progression::NewLevelWindowModel>(windowRequests_[0].WindowModel);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Level, 5);

    // Closing the window grants the level's reward.
    bus_.Fire(Signals::RewardCollectedSignal{model->RewardsId, std::nullopt});
    // The test fires the signal in the window's place. Exactly 50 shows that the level-up itself
    // did not pay the reward as well.
    EXPECT_EQ(Balance(Models::CurrencyType::Soft), 50);
}

// Only an "error" answer refuses a gain; every failure that leaves the outcome unknown holds it,
// and the resend carries the id of the first send.
TEST_F(RewardProgressionTest, UndeliveredGainsAreHeldAndSentAgainUnderTheirIdButRefusalsAreNot) {
    engine::log::LogCapture capture;
    struct Case {
        const char* what;
        int httpCode;
        bool refusal;
    };
    // The refusal has the HTTP code 0, just like four of the failures that are held, so the code
    // alone cannot tell them apart; the Refusal flag has to.
    const Case cases[] = {
        {"connection refused", 0, false},
        {"answer too large", 0, false},
        {"unreadable answer", 0, false},
        {"script error", 0, false},
        {"server error", 500, false},
        {"refused", 0, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) progression_.IncreaseExperience(1);
    // The different amount makes this gain, the one that will be dropped, easy to find among the
    // resends.
    progression_.IncreaseExperience(6);
    ASSERT_EQ(experience_.calls.size(), 7u);
    // Calls were recorded in the order of sending, so case i answers call i.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        ClientApi::RequestError error;
        error.HttpCode = cases[i].httpCode;
        error.ServerError = cases[i].refusal ? 400 : 0;
        error.Refusal = cases[i].refusal;
        error.Message = cases[i].what;
        experience_.calls[i].fail(error);
    }
    // A dropped call never got an answer, so its gain is held like one with an unknown outcome.
    experience_.calls[6].dropped();
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "OnUpdateExperienceFail: connection refused"), 1);
    // Five failures of 1 each and the dropped 6; the refused 1 is given up.
    EXPECT_EQ(progression_.HeldExperience(), 5 + 6);
    // Held gains are not counted in advance: the figure stays at 40 until the server answers.
    EXPECT_EQ(progression_.GetCurrentExperience(), 40);

    StartLoading();
    FinishLoading();
    // The first seven calls and six resends. Call 5, the refused one, is not repeated.
    ASSERT_EQ(experience_.calls.size(), 7u + 6u);
    // Resends 7 to 11 repeat calls 0 to 4, and 12 repeats call 6. Under the old id the server can
    // tell a gain it has already applied from a new one; a new id would let it count twice.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(experience_.calls[7 + i].requestId, experience_.calls[i].requestId);
    EXPECT_EQ(experience_.calls[12].amount, 6);
    EXPECT_EQ(experience_.calls[12].requestId, experience_.calls[6].requestId);
    // The held amount drops to 0 on resending, before any answer. The second FinishLoading below
    // therefore finds nothing to send, and the count stays at 13.
    EXPECT_EQ(progression_.HeldExperience(), 0);
    FinishLoading();
    EXPECT_EQ(experience_.calls.size(), 13u);
}

}  // namespace

// The answer to an earlier run's gain comes at this start before the profile, which holds the
// level that gain reached: its level-up (signal and window, whose close grants the reward) comes
// once the loading has finished, once; an earlier gain that reached no level shows nothing.
TEST_F(RewardProgressionTest, AnEarlierRunsGainThatReachedALevelShowsItsLevelUpOnceLoaded) {
    AddReward("R4", {Item<SoftCurrencyReward>(20)});
    // The handler was registered while the fixture was set up. Calling an empty std::function
    // would throw, so the test stops here if it is missing.
    ASSERT_TRUE(experience_.earlier);
    // This answer lifts the fixture's level 3 to 4; the next only adds 5 experience within level
    // 4.
    experience_.earlier(ExperienceUpdate{4, 65, 60, 120, "R4"});
    experience_.earlier(ExperienceUpdate{4, 70, 60, 120, ""});
    EXPECT_TRUE(levelUpSignals_.empty());
    EXPECT_TRUE(windowRequests_.empty());

    // The profile already says level 4, so comparing levels after the loading would show no rise.
    // The level-up has to be remembered from the answer itself.
    level_.Initialize(Models::LevelDataModel(4, 70, 60, 120));  // the profile's fill
    FinishLoading();
    EXPECT_EQ(progression_.Level(), 4);
    EXPECT_EQ(progression_.GetCurrentExperience(), 70);
    // Two answers named level 4, but only the first had reached it, so there is one signal.
    ASSERT_EQ(levelUpSignals_.size(), 1u);
    EXPECT_EQ(levelUpSignals_[0].Level, 4);
    ASSERT_EQ(windowRequests_.size(), 1u);
    auto model = std::dynamic_pointer_cast<Services::Progression::NewLevelWindowModel>(windowRequests_[0].WindowModel);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->RewardsId, "R4");
    bus_.Fire(Signals::RewardCollectedSignal{model->RewardsId, std::nullopt});
    EXPECT_EQ(Balance(Models::CurrencyType::Soft), 20);

    // A later loading shows nothing again; an earlier answer after the loading is an answer as any.
    FinishLoading();
    // The remembered level-up was used up by the first loading.
    EXPECT_EQ(windowRequests_.size(), 1u);
    experience_.earlier(ExperienceUpdate{5, 130, 120, 200, "R5"});
    // With the loading over nothing is put off: the level moves and the second window is asked for
    // within the call.
    EXPECT_EQ(progression_.Level(), 5);
    EXPECT_EQ(windowRequests_.size(), 2u);
}
