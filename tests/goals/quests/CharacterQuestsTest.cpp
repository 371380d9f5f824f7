/*
 * Runs the character quest service against a backend that only records requests, so each test
 * decides when an answer arrives, whether it fails and how often it is repeated. An item placed on
 * the bus raises quest progress, which leads to a ready signal; a completion request then goes to
 * the backend, and its answer changes the model and fires the completed signal. Discovery signals
 * take the other path and advance the character chain. Time, free cells and configs reach the
 * service through lambdas over fixture fields, so a test changes a field and the next call sees
 * it.
 */
#include "QuestsTestSupport.hpp"

#include "backend/BackendErrors.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "data/config/RewardConfigs.hpp"
#include "data/profile/QuestsProgressDataModels.hpp"
#include "engine/core/Log.hpp"
#include "goals/quests/CharacterQuests.hpp"

#include <functional>
#include <vector>

namespace {

using namespace questtest;
using ClientApi::Models::CharacterQuestsClientModel;
using engine::log::Level;

// Records each call; the test answers it.
struct FakeBackend final : Quests::ICharacterQuestsBackend {
    // Both callbacks are stored by value, so a test can invoke them long after the request has
    // returned, and more than once.
    struct Call {
        std::string name;
        std::vector<std::string> args;
        Answer success;
        Failure fail;
    };
    std::vector<Call> calls;
    void UnlockCharacter(const std::string& id, Answer s, Failure f) override { calls.push_back({"unlock", {id}, s, f}); }
    // The index is kept as text like the other arguments, so stage 1 is compared as "1".
    void UpdateCharacter(int index, Answer s, Failure f) override { calls.push_back({"update", {std::to_string(index)}, s, f}); }
    void CompleteCharacterQuest(const std::string& c, const std::string& q, Answer s, Failure f) override {
        calls.push_back({"complete", {c, q}, s, f});
    }
};

// Builds the progress model that a successful backend call delivers. Inside FakeBackend the same
// name means the callback type, so the two must not be confused. The defaults describe the
// fixture's starting point, the first stage of chainA.
CharacterQuestsClientModel Answer(std::vector<std::string> completed, std::vector<std::string> active, std::string character = "chainA",
                                  int index = 0) {
    CharacterQuestsClientModel m;
    m.CompletedQuests = std::move(completed);
    m.ActiveQuests = std::move(active);
    m.CharacterId = std::move(character);
    m.CharacterSequenceIndex = index;
    return m;
}

// Members are built in declaration order, and the later ones take references to the earlier ones:
// the provider needs the progress handler and the model, and the service needs them all. Moving a
// member up past something it uses would hand out a reference to an object that is not built yet.
class CharacterQuestsTest : public ::testing::Test {
protected:
    CharacterQuestsTest() {
        Installers::DeclareSignals(bus_);
        // The starting progress goes into the model before the service is started below, so the
        // service comes up with c1 already active.
        model_.SetActiveCharacterProgressionId(std::string("chainA"));
        model_.AddActiveQuest("c1");
        ready_ = bus_.Connect<Signals::Quests::CharacterQuestsReadyToCompleteSignal>(
            [this](const Signals::Quests::CharacterQuestsReadyToCompleteSignal& s) { readyIds_.push_back(s.QuestsId); });
        completed_ = bus_.Connect<Signals::Quests::CharacterQuestCompletedSignal>(
            [this](const Signals::Quests::CharacterQuestCompletedSignal& s) { completedIds_.push_back(s.QuestData->QuestId); });
        // The recording handlers above are connected first, so a signal fired during the start
        // would be recorded too.
        service_.Initialize();
        bus_.Fire(Signals::LocalData::InitialLoadingFinishedSignal{});
    }

    // Declared first, so it is destroyed last, after the connections and the services that refer
    // to it.
    engine::SignalBus bus_;
    std::shared_ptr<ConfigsData::CharactersQuestsConfig> config_ = ReadConfig<ConfigsData::CharactersQuestsConfig>(
        R"({"Quests":[
            {"QuestId":"c1","CharacterDesignModelId":"30001","RewardsId":"R_items","QuestCompletionConditions":[)" +
            Condition("RequiredItemQuestCondition", R"("RequiredEventsCount":1,"ItemId":"50003")") + R"(]},
            {"QuestId":"c2","CharacterDesignModelId":"30001","RewardsId":"R_coins","QuestCompletionConditions":[)" +
            Condition("RequiredItemQuestCondition", R"("RequiredEventsCount":1,"ItemId":"50004")") + R"(]}]})",
        "CharactersQuests.json");
    // An item's place in ItemIds is its stage in the chain: 30002 is at index 1 of chainA, and
    // 30003, at index 2, is its last.
    std::shared_ptr<ConfigsData::ItemTypesConfig> types_ = ReadConfig<ConfigsData::ItemTypesConfig>(
        R"({"ItemTypes":[{"Id":"chainA","ItemIds":["30001","30002","30003"]},{"Id":"chainB","ItemIds":["30101"]}]})", "ItemTypesData.json");
    std::shared_ptr<ConfigsData::CharactersConfig> characters_ =
        ReadConfig<ConfigsData::CharactersConfig>(R"({"Characters":[{"ID":"30001"},{"ID":"30002"},{"ID":"30003"}]})", "Characters.json");
    std::shared_ptr<ConfigsData::RewardConfig> rewards_ = ReadConfig<ConfigsData::RewardConfig>(
        R"({"Rewards":[{"Id":"R_items","RewardsItems":[
            {"$type":"Services.Rewards.RewardTypes.MapItemReward, Game","Amount":3,"MapItemId":"50001"},
            {"$type":"Services.Rewards.RewardTypes.SoftCurrencyReward, Game","Amount":50}]}]})",
        "GameRewards.json");
    // Stays empty in these tests; it is here because the tracker factory takes a story model.
    Models::StoryQuestsProgressDataModel story_;
    Models::CharactersQuestsProgressDataModel model_;
    Quests::LocalQuestsProgressHandler progress_{Quests::QuestProgressTrackerFactory({bus_, story_, nullptr, {}}), bus_};
    Quests::CharactersQuestsDataProvider provider_{progress_, model_, [this] { return config_; }};
    FakeBackend backend_;
    // Exactly what the reward R_items needs, so lowering it by one is enough to block a
    // completion.
    int freeCells_ = 3;
    // The service's clock in seconds; it moves only when a test sets it.
    double now_ = 0.0;
    // No test here fills this, so the service is told of every item that it has not been
    // discovered.
    std::vector<std::string> discovered_;
    Quests::CharactersQuestsService service_{{bus_, model_, provider_, progress_, backend_, [this] { return freeCells_; },
                                              [this](const std::string& id) { return rewards_->GetRewardData(id); },
                                              [this] { return types_; }, [this] { return characters_; },
                                              [this](const std::string& id) {
                                                  return std::find(discovered_.begin(), discovered_.end(), id) != discovered_.end();
                                              },
                                              [this] { return now_; }}};
    std::vector<std::string> readyIds_, completedIds_;
    engine::ScopedConnection ready_, completed_;
};

TEST_F(CharacterQuestsTest, AReadyQuestIsCompletedOnceEvenWhenRequestedTwiceOrAnsweredAgain) {
    EXPECT_FALSE(service_.RequestCharacterQuestCompletion("c1", "r1"));  // not ready
    PlaceItem(bus_, "50003");
    PlaceItem(bus_, "50003");  // ready again: told again
    EXPECT_EQ(readyIds_, (std::vector<std::string>{"c1", "c1"}));

    // Only the three map items need cells; the coins do not.
    EXPECT_EQ(service_.RewardCells("R_items"), 3);
    // One cell short of the three needed: the request is refused before anything reaches the
    // backend, and the player gets a hint. The refusal leaves no request in flight, which is why
    // the same call succeeds once the third cell is free.
    freeCells_ = 2;
    bool hint = false;
    auto space = bus_.Connect<Signals::Map::NotEnoughSpaceSignal>([&](const Signals::Map::NotEnoughSpaceSignal& s) { hint = s.ShowHint; });
    EXPECT_FALSE(service_.RequestCharacterQuestCompletion("c1", "r1"));
    EXPECT_TRUE(hint);
    EXPECT_TRUE(backend_.calls.empty());

    freeCells_ = 3;
    EXPECT_TRUE(service_.RequestCharacterQuestCompletion("c1", "r1"));
    EXPECT_FALSE(service_.RequestCharacterQuestCompletion("c1", "r1"));  // in flight
    ASSERT_EQ(backend_.calls.size(), 1u);
    EXPECT_EQ(backend_.calls[0].args, (std::vector<std::string>{"chainA", "c1"}));
    // The answer lists c1 as both completed and active. Completed wins, so only c2 stays active.
    backend_.calls[0].success(Answer({"c1"}, {"c1", "c2"}));
    EXPECT_EQ(completedIds_, std::vector<std::string>{"c1"});
    EXPECT_EQ(model_.CompletedQuests(), std::vector<std::string>{"c1"});
    EXPECT_EQ(model_.ActiveQuests(), std::vector<std::string>{"c2"});
    // The provider's list follows the model: c1 has left it and c2 has entered.
    ASSERT_EQ(provider_.ActiveQuests().size(), 1u);
    backend_.calls[0].success(Answer({"c1"}, {"c2"}));  // a repeated answer changes nothing
    EXPECT_EQ(completedIds_.size(), 1u);

    // Completed on another device: completed here too, with the signal.
    service_.SetCharacterSequenceIndex(1);
    // Each request is appended to the list, so back() is the one just sent. This answer reports c2
    // as completed although nothing was completed locally.
    backend_.calls.back().success(Answer({"c1", "c2"}, {}, "chainA", 1));
    EXPECT_EQ(model_.ActiveCharacterSequenceIndex(), 1);
    service_.UnlockNextCharacter();
    // The answer names another chain, and the model moves to it. It lists c1 and c2 once more, but
    // neither is signalled a second time.
    backend_.calls.back().success(Answer({"c1", "c2"}, {}, "chainB", 0));
    EXPECT_EQ(completedIds_, (std::vector<std::string>{"c1", "c2"}));
    EXPECT_EQ(model_.ActiveCharacterProgressionId(), std::optional<std::string>("chainB"));
}

TEST_F(CharacterQuestsTest, DiscoveriesAdvanceTheChainAndAFailedUnlockIsRetriedWithGrowingWaits) {
    // 30002 sits at index 1 of the active chain, so the discovery is sent as an update to stage 1.
    bus_.Fire(Signals::Discoveries::UnlockDiscoveryItemSignal{"30002", {}});
    ASSERT_EQ(backend_.calls.size(), 1u);
    EXPECT_EQ(backend_.calls[0].name, "update");
    EXPECT_EQ(backend_.calls[0].args[0], "1");
    bus_.Fire(Signals::Discoveries::UnlockDiscoveryItemSignal{"50003", {}});  // no character
    EXPECT_EQ(backend_.calls.size(), 1u);

    bus_.Fire(Signals::Discoveries::UnlockDiscoveryItemSignal{"30003", {}});  // the chain's last stage
    // The earlier update was never answered, yet it does not hold back the unlock.
    ASSERT_EQ(backend_.calls.size(), 2u);
    EXPECT_EQ(backend_.calls[1].name, "unlock");
    engine::log::LogCapture capture;
    // The failure comes at 0 s and the first wait is 1 s, so a tick at 0.9 sends nothing and a
    // tick at exactly 1.0 retries.
    backend_.calls[1].fail(ClientApi::RequestError{0, "", 0, "Fatal", "down"});
    now_ = 0.9;
    service_.Tick();
    EXPECT_EQ(backend_.calls.size(), 2u);
    now_ = 1.0;
    service_.Tick();
    ASSERT_EQ(backend_.calls.size(), 3u);
    backend_.calls[2].fail(ClientApi::RequestError{0, "", 0, "Fatal", "down"});
    // The second failure came at 1.0, so the doubled wait ends at 3.0 and 2.9 is still too early.
    now_ = 2.9;
    service_.Tick();
    EXPECT_EQ(backend_.calls.size(), 3u);  // the second wait is 2 s
    now_ = 3.0;
    service_.Tick();
    EXPECT_EQ(backend_.calls.size(), 4u);
}

}  // namespace
