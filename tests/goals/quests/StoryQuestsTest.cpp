/*
 * Runs the story quest service with its real progress and unlock handlers over an in-memory model,
 * and judges it by the windows, dialogs, completions and uploads it causes. A signal first meets a
 * quest's unlock condition, and a later Tick makes the quest active and announces it. Further
 * signals then fill its completion conditions; the last one completes it, pays its reward and may
 * unlock the next quests. Saved progress has to be in the model before the service starts. One
 * test drives the progress handler alone, without the service.
 */
#include "QuestsTestSupport.hpp"

#include "data/profile/QuestsProgressDataModels.hpp"
#include "engine/core/Log.hpp"
#include "goals/quests/StoryQuests.hpp"
#include "backend/quests/QuestsClientApi.hpp"

#include <vector>

namespace {

using namespace questtest;
using engine::log::Level;

// The quests form a small chain: a tutorial step unlocks q1, completing q1 unlocks both q2 and q3,
// and the character quest c1 unlocks q4. Only q2 has two completion conditions, the obstacles at
// index 0 and the chest at index 1, and progress is stored by that index. Dialog "2" belongs to
// completing q1 and dialog "3" to receiving q2.
std::shared_ptr<ConfigsData::StoryQuestsConfig> StoryConfig() {
    const std::string text = R"({"Quests":[
        {"QuestId":"q1","QuestCompletionConditions":[)" + Condition("RequiredItemQuestCondition", R"("RequiredEventsCount":1,"ItemId":"20104")") +
                             R"(],"QuestUnlockCondition":)" + Condition("TutorialStepCompleteCondition", R"("TutorialStepId":"hard_merge3_4")") +
                             R"(,"RewardsId":"R1","CompleteDialogId":"2"},
        {"QuestId":"q2","QuestCompletionConditions":[)" +
                             Condition("ObstacleDestroyQuestCondition", R"("RequiredEventsCount":2,"ObstacleIds":["80001","80002"])") + "," +
                             Condition("ChestOpenQuestCondition", R"("RequiredEventsCount":1,"ChestId":"70002")") +
                             R"(],"QuestUnlockCondition":)" + Condition("RequiredQuestCompletionQuestCondition", R"("RequiredQuestId":"q1")") +
                             R"(,"RewardsId":"R2","ReceiveDialogId":"3"},
        {"QuestId":"q3","QuestCompletionConditions":[)" + Condition("RequiredItemQuestCondition", R"("RequiredEventsCount":1,"ItemId":"30003")") +
                             R"(],"QuestUnlockCondition":)" + Condition("RequiredQuestCompletionQuestCondition", R"("RequiredQuestId":"q1")") +
                             R"(,"RewardsId":"R3"},
        {"QuestId":"q4","QuestCompletionConditions":[)" + Condition("MergeFiveQuestCondition", R"("RequiredEventsCount":1)") +
                             R"(],"QuestUnlockCondition":)" + Condition("RequiredQuestCompletionQuestCondition", R"("RequiredQuestId":"c1")") +
                             R"(,"RewardsId":"R4"}]})";
    return ReadConfig<ConfigsData::StoryQuestsConfig>(text, "StoryQuests.json");
}

// 20104 can still merge into 20105, so placing it brings no new-character window; 30003 is the one
// that does.
std::shared_ptr<ConfigsData::CharactersConfig> Characters() {
    return ReadConfig<ConfigsData::CharactersConfig>(
        R"({"Characters":[{"ID":"30003","MergeResultId":""},{"ID":"20104","MergeResultId":"20105"}]})", "Characters.json");
}

class StoryQuestsTest : public ::testing::Test {
protected:
    // Only connects the recording handlers. The service is left unstarted so that a test can put
    // saved progress into the model first.
    StoryQuestsTest() {
        Installers::DeclareSignals(bus_);
        windows_ = bus_.Connect<Signals::UI::ShowWindowSignal>([this](const Signals::UI::ShowWindowSignal& s) { opened_.push_back(s); });
        dialogs_ = bus_.Connect<Signals::Dialogs::InitDialogSignal>(
            [this](const Signals::Dialogs::InitDialogSignal& s) { dialogIds_.push_back(s.Id); });
        completed_ = bus_.Connect<Signals::Quests::StoryQuestCompletedSignal>(
            [this](const Signals::Quests::StoryQuestCompletedSignal& s) { completedIds_.push_back(s.CompletedQuest->QuestId); });
    }

    // Whatever a test wants restored must be in the model before this call.
    void Start() {
        service_.Initialize();
        bus_.Fire(Signals::LocalData::InitialLoadingFinishedSignal{});
    }
    // The next window opens in the frame after.
    void CloseFrontWindow() {
        // The window signalled last is taken as the front one, so at least one must have opened;
        // back() on an empty vector is undefined.
        bus_.Fire(Signals::UI::CloseWindowSignal{opened_.back().WindowType});
        service_.Tick();
    }
    // The cast is unchecked, so the index must belong to a receive window. An index past the end
    // throws from at().
    std::vector<std::string> ReceivedIds(std::size_t window) const {
        std::vector<std::string> ids;
        for (const auto& q : static_cast<const Quests::Windows::QuestReceiveWindowModel&>(*opened_.at(window).WindowModel).QuestsData)
            ids.push_back(q->QuestId);
        return ids;
    }

    // Comes before everything that refers to it, so it outlives the handlers, the service and the
    // connections.
    engine::SignalBus bus_;
    std::shared_ptr<ConfigsData::StoryQuestsConfig> config_ = StoryConfig();
    std::shared_ptr<ConfigsData::CharactersConfig> characters_ = Characters();
    Models::StoryQuestsProgressDataModel model_;
    Quests::LocalQuestsProgressHandler progress_{Quests::QuestProgressTrackerFactory({bus_, model_, nullptr, {}}), bus_};
    std::vector<std::string> boughtLocations_;
    // The first callback tells whether a quest is completed. It reads the model's current list at
    // each call, so a quest completed a moment ago already counts.
    Quests::LocalQuestsUnlockHandler unlock_{bus_,
                                             {[this](const std::string& id) {
                                                  const auto& done = model_.CompletedQuests();
                                                  return std::find(done.begin(), done.end(), id) != done.end();
                                              },
                                              {},
                                              {}}};
    Quests::StoryQuestDataProvider provider_{progress_, model_, [this] { return config_; }};
    // Stands in for the upload itself: each call the service makes only adds one.
    int uploads_ = 0;
    double now_ = 0.0;
    // The clock and the characters are read through lambdas, so a changed now_ takes effect at the
    // next call.
    Quests::StoryQuestsService service_{{bus_, model_, provider_, progress_, unlock_, [this] { return characters_; },
                                         [this] { ++uploads_; }, [this] { return now_; }}};
    std::vector<Signals::UI::ShowWindowSignal> opened_;
    std::vector<std::string> dialogIds_;
    std::vector<std::string> completedIds_;
    engine::ScopedConnection windows_, dialogs_, completed_;
};

TEST_F(StoryQuestsTest, TheFirstQuestIsReceivedCompletedByItsItemAndUnlocksTheNextTwoTogether) {
    Start();
    // Nothing is received at the start, because q1 still waits for its tutorial step.
    EXPECT_TRUE(opened_.empty());
    bus_.Fire(Signals::Tutorial::TutorialStepCompleteSignal{"hard_merge3_4"});
    EXPECT_TRUE(model_.ActiveQuests().empty());  // the report waits for the next tick
    service_.Tick();
    EXPECT_EQ(model_.ActiveQuests(), std::vector<std::string>{"q1"});
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].WindowType, Quests::Windows::QuestReceiveWindowType());
    EXPECT_EQ(uploads_, 1);

    PlaceItem(bus_, "20104", false);  // not playable: counts nothing
    EXPECT_TRUE(completedIds_.empty());
    PlaceItem(bus_, "20104");
    EXPECT_EQ(completedIds_, std::vector<std::string>{"q1"});
    EXPECT_EQ(model_.CompletedQuests(), std::vector<std::string>{"q1"});
    EXPECT_TRUE(model_.QuestConditionsProgress().empty());  // the quest's keys went with it
    EXPECT_EQ(dialogIds_, std::vector<std::string>{"2"});
    // One upload for receiving q1 and one for completing it, the second without waiting for a
    // tick.
    EXPECT_EQ(uploads_, 2);
    // The completion window waits behind the receive window; it opens when that one closes.
    EXPECT_EQ(opened_.size(), 1u);
    CloseFrontWindow();
    ASSERT_EQ(opened_.size(), 2u);
    EXPECT_EQ(opened_[1].WindowType, Quests::Windows::QuestCompleteWindowType());

    // One completion unlocks two quests: one report, one receive window with both, one upload.
    service_.Tick();
    // Both name q1 in their unlock condition, and they become active in config order.
    EXPECT_EQ(model_.ActiveQuests(), (std::vector<std::string>{"q2", "q3"}));
    EXPECT_EQ(uploads_, 3);
    // Of the two quests received, only q2 has a receive dialog.
    EXPECT_EQ(dialogIds_.back(), "3");
    // This closes the completion window of q1, and the receive window that waited behind it
    // follows.
    CloseFrontWindow();
    ASSERT_EQ(opened_.size(), 3u);
    EXPECT_EQ(ReceivedIds(2), (std::vector<std::string>{"q2", "q3"}));

    // A character with nothing to merge into: the new-character window.
    PlaceItem(bus_, "30003");
    CloseFrontWindow();
    ASSERT_EQ(opened_.size(), 4u);
    EXPECT_EQ(opened_[3].WindowType, Quests::Windows::NewCharacterWindowType());
}

TEST_F(StoryQuestsTest, CountsAreSavedPerConditionAndUploadedAtMostEveryFiveSeconds) {
    // Set before the start, so q2 is tracked from the beginning without its unlock condition being
    // met here.
    model_.AddActiveQuest("q2");
    Start();
    // A start may upload by itself, so the later counts are measured from here.
    const int afterStart = uploads_;
    bus_.Fire(Signals::MapItems::ObstacleDestroyedSignal{"80002"});
    // This id is not among the obstacles of q2, so the count stays at 1.
    bus_.Fire(Signals::MapItems::ObstacleDestroyedSignal{"99999"});
    EXPECT_EQ(model_.GetQuestProgress("q2", 0), 1);
    EXPECT_EQ(model_.GetQuestProgress("q2", 1), 0);
    EXPECT_EQ(progress_.GetConditionsProgress("q2"), (std::vector<int>{1, 0}));
    now_ = 4.0;
    service_.Tick();
    EXPECT_EQ(uploads_, afterStart + 1);  // the first change goes at once (nothing sent for 5 s)
    bus_.Fire(Signals::MapItems::ObstacleDestroyedSignal{"80001"});
    // The last upload went at 4.0, so at 8.0 only 4 s have passed and the second change keeps
    // waiting; at 9.0 the full 5 s are reached.
    now_ = 8.0;
    service_.Tick();
    EXPECT_EQ(uploads_, afterStart + 1);
    now_ = 9.0;
    service_.Tick();
    EXPECT_EQ(uploads_, afterStart + 2);
    // The obstacles already stand at 2 of 2, so this chest meets the last open condition and
    // completes the quest.
    bus_.Fire(Signals::MapItems::ChestOpenedSignal{"70002"});
    EXPECT_EQ(completedIds_, std::vector<std::string>{"q2"});
    bus_.Fire(Signals::MapItems::ChestOpenedSignal{"70002"});  // untracked: reported once
    EXPECT_EQ(completedIds_.size(), 1u);
    service_.OnFocusLost();
    // The completion does not wait for the five-second limit, although the upload before it went
    // at the same clock time.
    EXPECT_EQ(uploads_, afterStart + 3);  // the completion uploaded; nothing left for the focus loss
}

TEST_F(StoryQuestsTest, AStartRestoresWaitingQuestsAndUnlocksThoseWhoseQuestIsDoneAlready) {
    // Killed after q1 completed but before the unlock was recorded: q3's condition is met already.
    model_.AddCompletedQuest("q1");
    // q2 was unlocked earlier but not yet accepted into the active list; q3 is recorded nowhere.
    model_.AddPendingUnlockQuest("q2");
    Start();
    // The start alone brings q2 back, with its window and its dialog, before any tick.
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(ReceivedIds(0), std::vector<std::string>{"q2"});
    EXPECT_EQ(dialogIds_, std::vector<std::string>{"3"});
    service_.Tick();
    // q2 comes from the pending list, and q3 joins because its condition, q1 completed, is already
    // true.
    EXPECT_EQ(model_.ActiveQuests(), (std::vector<std::string>{"q2", "q3"}));

    // A character quest's completion unlocks the story quest that names it.
    bus_.Fire(Signals::Quests::CharacterQuestCompletedSignal(std::make_shared<ConfigsData::Quests::CharacterQuestData>([] {
        ConfigsData::Quests::CharacterQuestData q;
        q.QuestId = "c1";
        return q;
    }())));
    service_.Tick();
    EXPECT_EQ(model_.ActiveQuests().back(), "q4");
    bus_.Fire(Signals::Quests::CharacterQuestCompletedSignal(std::make_shared<ConfigsData::Quests::CharacterQuestData>()));
    service_.Tick();
    // Another quest's completion unlocks nothing more: q2, q3 and q4 remain.
    EXPECT_EQ(model_.ActiveQuests().size(), 3u);
}

TEST(QuestProgressHandler, ReportsQuestsCompleteAtStartInOrderAndIgnoresUntrackedOnes) {
    engine::SignalBus bus;
    Installers::DeclareSignals(bus);
    Models::StoryQuestsProgressDataModel model;
    auto config = StoryConfig();
    // q1 and q3 are stored at 1 of 1, so both are already complete when tracking begins, while q2
    // has no progress.
    model.SetQuestProgress("q1", 0, 1);
    model.SetQuestProgress("q3", 0, 1);
    Quests::LocalQuestsProgressHandler handler(Quests::QuestProgressTrackerFactory({bus, model, nullptr, {}}), bus);
    std::vector<std::string> ready;
    // The reports for quests already complete are made during Initialize, so subscribing after it
    // would miss them.
    handler.QuestReadyToComplete.Subscribe([&](const std::string& id) { ready.push_back(id); });
    // Each pointer shares ownership of the whole config and points at one quest inside it.
    auto quest = [&](int i) { return std::shared_ptr<const ConfigsData::Quests::QuestData>(config, &config->Quests[i]); };
    // q4 is left out on purpose: asking about an untracked quest gives 0 and not ready.
    handler.Initialize({quest(0), quest(1), quest(2)});
    EXPECT_EQ(ready, (std::vector<std::string>{"q1", "q3"}));
    EXPECT_EQ(handler.GetQuestProgress("q4"), 0);
    EXPECT_FALSE(handler.IsQuestReadyToComplete("q4"));

    // A merge of four counts nothing for a five-merge condition; a merge of five counts one.
    handler.TrackQuestProgress(quest(3));
    bus.Fire(Signals::Merge::MergeResponseSuccessSignal{.MergedItemsCount = 4});
    EXPECT_FALSE(handler.IsQuestReadyToComplete("q4"));
    bus.Fire(Signals::Merge::MergeResponseSuccessSignal{.MergedItemsCount = 5});
    EXPECT_EQ(ready.back(), "q4");
    handler.UntrackQuestProgress("q4");
    // The condition had been met, but once the quest is untracked its progress reads as 0 again.
    EXPECT_EQ(handler.GetQuestProgress("q4"), 0);
}

// The reward belongs to the completion, not to its window: the windows live only while the game
// runs. Two quests completed while windows wait are each paid once, at completion, after the
// upload that records them; an item of the saved field completes no item quest.
TEST_F(StoryQuestsTest, AQuestsRewardIsGrantedOnceAtItsCompletionWhateverItsWindowDoes) {
    std::vector<std::string> granted;
    // Overwritten at each grant, so it ends with the upload count seen by the last one; -1 means
    // no grant happened.
    int uploadsAtGrant = -1;
    engine::ScopedConnection rewards = bus_.Connect<Signals::RewardCollectedSignal>([&](const Signals::RewardCollectedSignal& s) {
        granted.push_back(s.RewardId);
        uploadsAtGrant = uploads_;
    });
    model_.AddActiveQuest("q1");
    model_.AddActiveQuest("q3");
    Start();
    const int afterStart = uploads_;
    // The last argument marks the item as one from the saved field, which PlaceItem never sets.
    bus_.Fire(Signals::Map::NewPlayableItemAddedOnFieldSignal(Game::Map::CellCoordinates{},
                                                              std::make_shared<TestItem>("20104", true), true));
    EXPECT_TRUE(completedIds_.empty()) << "an item of the saved field was made before";
    PlaceItem(bus_, "20104");
    PlaceItem(bus_, "30003");
    EXPECT_EQ(completedIds_, (std::vector<std::string>{"q1", "q3"}));
    EXPECT_EQ(granted, (std::vector<std::string>{"R1", "R3"})) << "paid with no window closed";
    // Each of the two completions uploads once, so the grant for q3 must see two. Paying before
    // uploading would show only one.
    EXPECT_EQ(uploadsAtGrant, afterStart + 2) << "the completion is uploaded before its reward goes out";
    // The windows open and close one after the other; they pay nothing more.
    for (int i = 0; i < 4 && !opened_.empty(); ++i) CloseFrontWindow();
    EXPECT_EQ(granted.size(), 2u);
}

// A start-up tutorial that did not end runs its quest again: a quest an earlier run completed
// and paid completes again without paying, and the saved document keeps it completed meanwhile.
TEST_F(StoryQuestsTest, AQuestCompletedInAnEarlierRunIsNotPaidAgain) {
    std::vector<std::string> granted;
    engine::ScopedConnection rewards = bus_.Connect<Signals::RewardCollectedSignal>(
        [&](const Signals::RewardCollectedSignal& s) { granted.push_back(s.RewardId); });
    // Earlier completions are kept apart from those of this run, so q1 can be active again and
    // still be known as paid.
    model_.KeepEarlierCompletedQuests({"q1"});
    model_.AddActiveQuest("q1");
    // The document to be saved lists q1 as completed even while it is being played again.
    EXPECT_EQ(ClientApi::QuestsExtensions::Convert(model_).CompletedQuests, std::vector<std::string>{"q1"});
    Start();
    PlaceItem(bus_, "20104");
    // The completion is still signalled as usual; only the reward is held back.
    EXPECT_EQ(completedIds_, std::vector<std::string>{"q1"});
    EXPECT_TRUE(granted.empty());
    // q1 is now completed in both runs, yet the document names it once.
    EXPECT_EQ(ClientApi::QuestsExtensions::Convert(model_).CompletedQuests, std::vector<std::string>{"q1"});
}

}  // namespace
