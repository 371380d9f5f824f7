#include <gtest/gtest.h>

#include <map>
#include <set>

#include <httplib.h>

#include "ServerTestSupport.hpp"
#include "server/HttpService.hpp"
#include "server/GoalsDesign.hpp"

namespace servertest {
namespace {

using namespace std::chrono_literals;

std::string ErrorName(const json& answer) { return answer.contains("error") ? answer["error"].value("error", "") : ""; }

// Chains A (a1 a2 a3), B (b1) and C (c1); quest q2 waits for q1, q4 for story quest s1.
// Daily tasks t1..t5 need 1..5; a seven-day track D1..D7.
void WriteGoalsDesign(const std::filesystem::path& dir) {
    testsupport::WriteFile(dir / "Configs/ItemTypesData.json", R"({"ItemTypes":[
        {"Id":"plain","ItemIds":["e1"]},{"Id":"A","ItemIds":["a1","a2","a3"]},{"Id":"B","ItemIds":["b1"]},
        {"Id":"C","ItemIds":["c1"]}]})");
    testsupport::WriteFile(dir / "Configs/Characters.json",
                           R"({"Characters":[{"ID":"a1"},{"ID":"a2"},{"ID":"a3"},{"ID":"b1"},{"ID":"c1"}]})");
    const std::string unlock = R"("$type":"ConfigsData.Quests.RequiredQuestCompletionQuestCondition, Game","RequiredEventsCount":1)";
    testsupport::WriteFile(dir / "Configs/CharactersQuests.json", R"({"Quests":[
        {"QuestId":"q1","CharacterDesignModelId":"a1","QuestCompletionConditions":[]},
        {"QuestId":"q2","CharacterDesignModelId":"a1","QuestCompletionConditions":[],"QuestUnlockCondition":{)" + unlock +
                                                               R"(,"RequiredQuestId":"q1"}},
        {"QuestId":"q3","CharacterDesignModelId":"a2","QuestCompletionConditions":[]},
        {"QuestId":"q4","CharacterDesignModelId":"a3","QuestCompletionConditions":[],"QuestUnlockCondition":{)" + unlock +
                                                               R"(,"RequiredQuestId":"s1"}},
        {"QuestId":"q5","CharacterDesignModelId":"b1","QuestCompletionConditions":[]},
        {"QuestId":"q6","CharacterDesignModelId":"c1","QuestCompletionConditions":[]}]})");
    testsupport::WriteFile(dir / "Configs/StoryQuests.json", R"({"Quests":[{"QuestId":"s1","QuestCompletionConditions":[]}]})");
    json tasks = json::array();
    json rewards = json::array();
    for (const char* id : {"R", "R2", "R3", "R4"}) rewards.push_back({{"Id", id}, {"RewardsItems", json::array()}});
    json days = json::array();
    for (int i = 1; i <= 5; ++i) {
        tasks.push_back({{"Id", "t" + std::to_string(i)},
                         {"RewardId", "R"},
                         {"RequirementData",
                          {{"$type", "ConfigsData.DailyTasks.Requirements.MergeRequirementData, Game"}, {"RequiredValue", i}}}});
    }
    for (int i = 1; i <= 7; ++i) {
        days.push_back("D" + std::to_string(i));
        rewards.push_back({{"Id", "D" + std::to_string(i)}, {"RewardsItems", json::array()}});
    }
    testsupport::WriteFile(dir / "Configs/DailyTasks.json", json({{"DailyTasks", tasks}}).dump());
    testsupport::WriteFile(dir / "Configs/GameRewards.json", json({{"Rewards", rewards}}).dump());
    testsupport::WriteFile(dir / "Server/DailyTrack.json", json({{"days", days}}).dump());
}

class GoalsFunctionsTest : public BackendFixture {
protected:
    GoalsFunctionsTest() {
        WriteGoalsDesign(design_.Path());
        Reopen(options_);
        playerId_ = LoginOk().playerId;
    }

    json Quests() { return CallOk("getQuests")["questModel"]; }
    json Daily() { return CallOk("getDailyTasks")["dailyTasksModel"]; }
    json CharacterCall(const std::string& name, json args) { return CallOk(name, std::move(args)); }
    void StoreStory(const std::string& text) {
        ASSERT_TRUE(Server().UpdateUserData(ticket_, {{"storyQuests", text}}).ok());
    }
    std::vector<std::string> Expected(std::int64_t dayNumber) {
        return server::ChooseDailyTasks(*Server().Design().goals, playerId_, dayNumber);
    }
    std::int64_t DayNumber() const { return server::ToMillis(clock_.Now()) / 86'400'000; }
    // Moves the clock to the next UTC midnight.
    void NextDay() {
        const auto next = server::NextDayStart(clock_.Now(), 0);
        clock_.Advance(std::chrono::duration_cast<std::chrono::seconds>(next - clock_.Now()));
    }
    static std::vector<std::string> TaskIds(const json& daily) {
        std::vector<std::string> ids;
        for (const auto& task : daily["tasks"]) ids.push_back(task["id"]);
        return ids;
    }
    static int Required(const std::string& id) { return std::stoi(id.substr(1)); }

    std::string playerId_;
};

json CQ(std::vector<std::string> completed, std::vector<std::string> active, const std::string& chain, int index) {
    return {{"completedQuests", completed}, {"activeQuests", active}, {"characterId", chain}, {"characterSequenceIndex", index}};
}

TEST_F(GoalsFunctionsTest, NewPlayerQuestsAndTheStoredStoryDocument) {
    const json model = Quests();
    EXPECT_EQ(model["characterQuests"], CQ({}, {"q1"}, "A", 0));
    EXPECT_EQ(model["storyQuests"], json::parse(R"({"unlockedQuests":[],"activeQuests":[],"completedQuests":[],
                                                    "questConditionsProgress":{}})"));

    // A document the game could not read back is refused; a sound one comes back with all four members.
    EXPECT_FALSE(Server()
                     .UpdateUserData(ticket_, {{"storyQuests", R"({"completedQuests":[1,"s0"],"activeQuests":"x"})"}})
                     .ok());
    StoreStory(R"({"completedQuests":["s0"],"questConditionsProgress":{"s2_0":2}})");
    EXPECT_EQ(Quests()["storyQuests"], json::parse(R"({"unlockedQuests":[],"activeQuests":[],"completedQuests":["s0"],
                                                       "questConditionsProgress":{"s2_0":2}})"));
}

TEST_F(GoalsFunctionsTest, CharacterProgressionThroughTheChains) {
    // The index only grows and is clamped to the chain.
    EXPECT_EQ(CharacterCall("updateCharacter", {{"characterSequenceIndex", 9}})["characterQuests"], CQ({}, {"q1", "q3"}, "A", 2));
    EXPECT_EQ(CharacterCall("updateCharacter", {{"characterSequenceIndex", 0}})["characterQuests"], CQ({}, {"q1", "q3"}, "A", 2));
    EXPECT_EQ(CharacterCall("updateCharacter", {{"characterSequenceIndex", -5}})["characterQuests"]["characterSequenceIndex"], 2);

    // Completing q1 opens q2 of the same character item.
    EXPECT_EQ(CharacterCall("completeCharacterQuest", {{"characterId", "A"}, {"questId", "q1"}})["characterQuests"],
              CQ({"q1"}, {"q3", "q2"}, "A", 2));
    // A story quest completed in the client's document opens q4 at the next look.
    StoreStory(R"({"unlockedQuests":[],"activeQuests":[],"completedQuests":["s1"],"questConditionsProgress":{}})");
    EXPECT_EQ(Quests()["characterQuests"], CQ({"q1"}, {"q3", "q2", "q4"}, "A", 2));

    // Only the active chain can be unlocked; the next chain starts at index 0.
    EXPECT_EQ(ErrorName(CharacterCall("unlockCharacter", {{"characterId", "B"}})), "WrongCharacter");
    EXPECT_EQ(CharacterCall("unlockCharacter", {{"characterId", "A"}})["characterQuests"],
              CQ({"q1"}, {"q3", "q2", "q4", "q5"}, "B", 0));
    EXPECT_EQ(CharacterCall("unlockCharacter", {{"characterId", "B"}})["characterQuests"]["characterId"], "C");
    // The last chain stays put.
    const json last = CharacterCall("unlockCharacter", {{"characterId", "C"}})["characterQuests"];
    EXPECT_EQ(last, CQ({"q1"}, {"q3", "q2", "q4", "q5", "q6"}, "C", 0));
    EXPECT_EQ(CharacterCall("updateCharacter", {{"characterSequenceIndex", 3}})["characterQuests"]["characterSequenceIndex"], 0);

    // A quest of an earlier chain is completed under its own chain id only.
    EXPECT_EQ(ErrorName(CharacterCall("completeCharacterQuest", {{"characterId", "C"}, {"questId", "q5"}})), "InvalidArgument");
    EXPECT_EQ(CharacterCall("completeCharacterQuest", {{"characterId", "B"}, {"questId", "q5"}})["characterQuests"]["completedQuests"],
              json({"q1", "q5"}));
    EXPECT_EQ(ErrorName(CharacterCall("completeCharacterQuest", {{"characterId", "B"}, {"questId", "q5"}})), "QuestNotActive");
}

TEST_F(GoalsFunctionsTest, BadArgumentsAreRefusedAndChangeNothing) {
    Daily();  // the daily state exists before the snapshot
    auto snapshot = [&] { return json::array({Quests(), Daily(), Profile()}); };
    const json before = snapshot();

    struct Case {
        const char* function;
        json args;
        int code;
        const char* name;
    };
    const std::string longId(65, 'x');
    const std::vector<Case> cases = {
        {"updateCharacter", json::object(), 400, "InvalidArgument"},
        {"updateCharacter", {{"characterSequenceIndex", "2"}}, 400, "InvalidArgument"},
        {"updateCharacter", {{"characterSequenceIndex", 1.5}}, 400, "InvalidArgument"},
        {"unlockCharacter", json::object(), 400, "InvalidArgument"},
        {"unlockCharacter", {{"characterId", 5}}, 400, "InvalidArgument"},
        {"unlockCharacter", {{"characterId", "B"}}, 409, "WrongCharacter"},
        {"completeCharacterQuest", {{"characterId", "A"}}, 400, "InvalidArgument"},
        {"completeCharacterQuest", {{"questId", "q1"}}, 400, "InvalidArgument"},
        {"completeCharacterQuest", {{"characterId", "A"}, {"questId", longId}}, 400, "InvalidArgument"},
        {"completeCharacterQuest", {{"characterId", "A"}, {"questId", "q3"}}, 409, "QuestNotActive"},
        {"completeCharacterQuest", {{"characterId", "B"}, {"questId", "q1"}}, 400, "InvalidArgument"},
        {"setBatchedDailyTasksProgress", json::object(), 400, "InvalidArgument"},
        {"setBatchedDailyTasksProgress", {{"taskUpdates", json::object()}}, 400, "InvalidArgument"},
        {"setBatchedDailyTasksProgress", {{"taskUpdates", json::parse(R"([{"taskId":"t1"}])")}}, 400, "InvalidArgument"},
        {"setBatchedDailyTasksProgress", {{"taskUpdates", json::parse(R"([{"taskId":1,"progress":1}])")}}, 400, "InvalidArgument"},
        // One bad element refuses the whole batch, the good one included.
        {"setBatchedDailyTasksProgress",
         {{"taskUpdates", json::parse(R"([{"taskId":"t1","progress":1},{"taskId":"t2","progress":"1"}])")}}, 400, "InvalidArgument"},
        {"collectDailyTaskReward", json::object(), 400, "InvalidArgument"},
        {"collectDailyTaskReward", {{"id", "nope"}}, 404, "NotFound"},
        {"collectDailyReward", json::object(), 400, "InvalidArgument"},
        {"collectDailyReward", {{"dayIndex", -1}}, 400, "InvalidArgument"},
        {"collectDailyReward", {{"dayIndex", 7}}, 400, "InvalidArgument"},
        {"collectDailyReward", {{"dayIndex", 0}}, 409, "NotCompleted"},
        {"unlockDiscoveries", json::object(), 400, "InvalidArgument"},
        {"unlockDiscoveries", {{"discoveries", "a1"}}, 400, "InvalidArgument"},
        {"unlockDiscoveries", {{"discoveries", json::array({"a1", 2})}}, 400, "InvalidArgument"},
        {"collectDiscoveries", {{"discoveries", json::array({""})}}, 400, "InvalidArgument"},
        {"collectDiscoveries", {{"discoveries", json::array({nullptr})}}, 400, "InvalidArgument"},
    };
    for (const auto& c : cases) {
        const json answer = CallOk(c.function, c.args);
        ASSERT_TRUE(answer.contains("error")) << c.function << " " << c.args.dump();
        EXPECT_EQ(answer["error"]["code"], c.code) << c.function << " " << c.args.dump();
        EXPECT_EQ(answer["error"]["error"], c.name) << c.function << " " << c.args.dump();
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(GoalsFunctionsTest, DailyTasksRenewAtTheDayStartAndTheTrackStartsAgain) {
    json daily = Daily();
    EXPECT_EQ(daily["currentDay"], 0);
    EXPECT_EQ(daily["nextReset"], "2024-03-02T00:00:00.000Z");
    EXPECT_EQ(TaskIds(daily), Expected(DayNumber()));
    ASSERT_EQ(daily["weeklyProgress"].size(), 7u);
    EXPECT_EQ(daily["weeklyProgress"][6], json({{"id", "D7"}, {"completed", false}, {"collected", false}}));
    for (const auto& task : daily["tasks"]) {
        EXPECT_EQ(task["progress"], 0);
        EXPECT_EQ(task["collected"], false);
    }

    // Finish and collect day 0, so that the fresh track below shows its flags cleared.
    json updates = json::array();
    for (const auto& id : TaskIds(daily)) updates.push_back({{"taskId", id}, {"progress", 5}, {"completed", true}});
    CallOk("setBatchedDailyTasksProgress", {{"taskUpdates", updates}});
    ASSERT_FALSE(CallOk("collectDailyReward", {{"dayIndex", 0}}).contains("error"));

    clock_.Advance(13h + 59min + 59s);  // 23:59:59, still the same day
    EXPECT_EQ(Daily()["currentDay"], 0);

    clock_.Advance(1s);
    // A refused call renews too, but its changes are dropped; the next call renews once, to the
    // same seeded choice.
    EXPECT_EQ(ErrorName(CallOk("collectDailyTaskReward", {{"id", "nope"}})), "NotFound");
    daily = Daily();
    EXPECT_EQ(daily["currentDay"], 1);
    EXPECT_EQ(daily["nextReset"], "2024-03-03T00:00:00.000Z");
    EXPECT_EQ(TaskIds(daily), Expected(DayNumber()));
    EXPECT_EQ(daily["tasks"][0]["progress"], 0);
    EXPECT_EQ(daily["weeklyProgress"][0]["collected"], true);
    EXPECT_EQ(Daily(), daily);  // stable within the day

    for (int day = 2; day <= 6; ++day) {
        NextDay();
        daily = Daily();
        EXPECT_EQ(daily["currentDay"], day);
        EXPECT_GT(server::ParseDate(daily["nextReset"].get<std::string>()).value(), clock_.Now());
    }
    NextDay();
    daily = Daily();
    EXPECT_EQ(daily["currentDay"], 0);
    EXPECT_EQ(daily["weeklyProgress"][0], json({{"id", "D1"}, {"completed", false}, {"collected", false}}));

    // Days away count as one step of the track; the reset is still the next day start.
    clock_.Advance(24h * 3 + 5h);
    LoginOk();  // the session has idled out meanwhile
    daily = Daily();
    EXPECT_EQ(daily["currentDay"], 1);
    EXPECT_EQ(server::ParseDate(daily["nextReset"].get<std::string>()).value(), server::NextDayStart(clock_.Now(), 0));
}

TEST_F(GoalsFunctionsTest, DayStartFollowsTheConfiguredOffset) {
    auto options = options_;
    options.dayStartUtcOffsetMinutes = 120;
    Reopen(options);
    LoginOk();
    EXPECT_EQ(Daily()["nextReset"], "2024-03-02T02:00:00.000Z");
    clock_.Advance(15h);  // 01:00 next day
    EXPECT_EQ(Daily()["currentDay"], 0);
    clock_.Advance(1h);
    EXPECT_EQ(Daily()["currentDay"], 1);
    EXPECT_EQ(Daily()["nextReset"], "2024-03-03T02:00:00.000Z");

    CallOk("collectFireflies");
    EXPECT_EQ(Profile()["fireflies"]["nextReset"], "2024-03-03T02:00:00.000Z");
}

TEST_F(GoalsFunctionsTest, BatchedProgressIsClampedAndOnlyGrows) {
    const auto ids = TaskIds(Daily());
    ASSERT_EQ(ids.size(), 3u);
    std::map<std::string, int> progress;
    auto send = [&](json updates) {
        const json daily = CallOk("setBatchedDailyTasksProgress", {{"taskUpdates", std::move(updates)}})["dailyTasksModel"];
        for (const auto& task : daily["tasks"]) progress[task["id"]] = task["progress"];
        return daily;
    };
    const std::string& a = ids[0];
    const std::string& b = ids[1];
    const std::string& c = ids[2];
    // Above the required value: clamped. The client's "completed" is not believed.
    send(json::array({{{"taskId", a}, {"progress", 100}, {"completed", false}},
                      {{"taskId", b}, {"progress", 0}, {"completed", true}},
                      {{"taskId", "unknown"}, {"progress", 3}}}));
    EXPECT_EQ(progress[a], Required(a));
    EXPECT_EQ(progress[b], 0);
    EXPECT_EQ(ErrorName(CallOk("collectDailyTaskReward", {{"id", b}})), "NotCompleted");

    // Lower values never undo progress; within one batch the highest wins.
    send(json::array({{{"taskId", a}, {"progress", 0}}, {{"taskId", b}, {"progress", 1}}, {{"taskId", b}, {"progress", 0}}}));
    EXPECT_EQ(progress[a], Required(a));
    EXPECT_EQ(progress[b], 1);

    // Task rewards: done, once.
    EXPECT_FALSE(CallOk("collectDailyTaskReward", {{"id", a}}).contains("error"));
    EXPECT_EQ(ErrorName(CallOk("collectDailyTaskReward", {{"id", a}})), "AlreadyCollected");

    // The day completes when every task is done; its reward then goes once.
    json daily = send(json::array({{{"taskId", b}, {"progress", 5}}}));
    EXPECT_EQ(daily["weeklyProgress"][0]["completed"], false);
    daily = send(json::array({{{"taskId", c}, {"progress", Required(c)}}}));
    EXPECT_EQ(daily["weeklyProgress"][0]["completed"], true);
    EXPECT_EQ(daily["weeklyProgress"][1]["completed"], false);
    EXPECT_EQ(ErrorName(CallOk("collectDailyReward", {{"dayIndex", 1}})), "NotCompleted");
    daily = CallOk("collectDailyReward", {{"dayIndex", 0}})["dailyTasksModel"];
    EXPECT_EQ(daily["weeklyProgress"][0]["collected"], true);
    EXPECT_EQ(ErrorName(CallOk("collectDailyReward", {{"dayIndex", 0}})), "AlreadyCollected");

    // Yesterday's tasks are no longer active: their reports are ignored.
    NextDay();
    daily = send(json::array({{{"taskId", a}, {"progress", 1}}}));
    EXPECT_EQ(daily["currentDay"], 1);
    for (const auto& task : daily["tasks"]) EXPECT_LE(task["progress"].get<int>(), 1);
}

TEST_F(GoalsFunctionsTest, DiscoveriesUnlockAndCollect) {
    auto discoveries = [&] { return Profile()["discoveries"]; };
    EXPECT_EQ(CallOk("unlockDiscoveries", {{"discoveries", {"x1", "x2", "x1"}}}), json::object());
    EXPECT_EQ(discoveries(), json::parse(R"({"unlocked":["x1","x2"],"collected":[]})"));

    // A collect moves an unlocked id; an id never unlocked is taken as collected.
    EXPECT_EQ(CallOk("collectDiscoveries", {{"discoveries", {"x1", "x9"}}}), json::object());
    EXPECT_EQ(discoveries(), json::parse(R"({"unlocked":["x2"],"collected":["x1","x9"]})"));

    // Ids already collected are ignored by both calls.
    CallOk("unlockDiscoveries", {{"discoveries", {"x1", "x3"}}});
    CallOk("collectDiscoveries", {{"discoveries", {"x9"}}});
    EXPECT_EQ(discoveries(), json::parse(R"({"unlocked":["x2","x3"],"collected":["x1","x9"]})"));

    // The book does not grow without end: a batch that would pass 20000 ids is refused whole.
    for (int batch = 0; batch < 20; ++batch) {
        json ids = json::array();
        for (int i = 0; i < 1000; ++i) ids.push_back(fmt::format("d{}_{}", batch, i));
        const json answer = CallOk("unlockDiscoveries", {{"discoveries", ids}});
        ASSERT_EQ(ErrorName(answer), batch < 19 ? "" : "InvalidState") << batch;
    }
    const json book = discoveries();
    EXPECT_EQ(book["unlocked"].size() + book["collected"].size(), 19'004u);
}

TEST_F(GoalsFunctionsTest, FirefliesCountResetsAtTheDayStart) {
    EXPECT_EQ(CallOk("collectFireflies"), json::object());
    CallOk("collectFireflies");
    EXPECT_EQ(Profile()["fireflies"], json::parse(R"({"nextReset":"2024-03-02T00:00:00.000Z","collected":2})"));
    NextDay();
    CallOk("collectFireflies");
    EXPECT_EQ(Profile()["fireflies"], json::parse(R"({"nextReset":"2024-03-03T00:00:00.000Z","collected":1})"));
}

// The backend's clock set back and forth renews the daily track only once per day it reaches for
// the first time; a reset found more than a day ahead moves to the next day start. Over HTTP, as
// the game and the review call it.
TEST_F(GoalsFunctionsTest, ClockJumpsDoNotRenewTheDailyTrack) {
    server::HttpService service(Server(), {0, 1, 1024 * 1024});
    ASSERT_TRUE(service.Start());
    httplib::Client client("127.0.0.1", service.Port());
    auto daily = [&] {
        const json args = {{"sessionId", ticket_}, {"appVersion", "1.2.3"}, {"platform", "Linux"}};
        auto res = client.Post("/v1/function/getDailyTasks", {{"Authorization", "Bearer " + ticket_}}, args.dump(),
                               "application/json");
        EXPECT_TRUE(res && res->status == 200);
        if (res && !json::parse(res->body)["functionResult"].contains("dailyTasksModel")) ADD_FAILURE() << res->body;
        return res ? json::parse(res->body)["functionResult"]["dailyTasksModel"] : json();
    };
    struct Step {
        const char* what;
        std::chrono::seconds move;
        int day;  // the track day the answer shows
    };
    const std::vector<Step> steps = {
        {"first call", 0s, 0},         {"a day later", 24h, 1},     {"back a day", -24h, 1},
        {"forth again", 24h, 1},       {"back two days", -48h, 1},  {"forth two days", 48h, 1},
        {"back a week", -168h, 1},     {"forth a week", 168h, 1},   {"one more real day", 24h, 2},
    };
    int renewals = 0;
    json last;
    for (const auto& step : steps) {
        clock_.Advance(step.move);
        ticket_ = LoginOk().sessionTicket;  // a jump of more than a day idles the session
        const json model = daily();
        EXPECT_EQ(model["currentDay"], step.day) << step.what << ": " << model.dump();
        const auto reset = server::ParseDate(model["nextReset"].get<std::string>());
        ASSERT_TRUE(reset) << step.what;
        EXPECT_GT(*reset, clock_.Now()) << step.what;
        EXPECT_LE(*reset, clock_.Now() + 24h) << step.what;
        if (!last.is_null() && model["currentDay"] != last["currentDay"]) ++renewals;
        last = model;
    }
    // Once for the first day forward, once for the day after it.
    EXPECT_EQ(renewals, 2);
    service.Stop();
}


// A collection that asks to be paid pays each newly collected design's gift of wallet currency in
// its own write, once: a repeat under its request id gives the first answer, a design collected
// before pays nothing, and a gift that pays anything else (or no gift) is left to the game.
TEST_F(GoalsFunctionsTest, APaidCollectionPaysEachWalletGiftOnceInItsOwnWrite) {
    testsupport::WriteFile(design_.Path() / "Configs/DiscoveriesRewardData.json", R"({
        "DefaultRewardData": {"Id": "", "RewardId": "Gift"},
        "DiscoveriesRewardData": [{"Id": "g2", "RewardId": "Gift2"}, {"Id": "g3", "RewardId": "Items"}]})");
    json rewards = json::parse(testsupport::ReadFile(design_.Path() / "Configs/GameRewards.json"));
    const auto soft = [](int n) { return json{{"$type", "Services.Rewards.RewardTypes.SoftCurrencyReward, Game"}, {"Amount", n}}; };
    const auto hard = [](int n) { return json{{"$type", "Services.Rewards.RewardTypes.HardCurrencyReward, Game"}, {"Amount", n}}; };
    rewards["Rewards"].push_back({{"Id", "Gift"}, {"RewardsItems", {soft(2)}}});
    rewards["Rewards"].push_back({{"Id", "Gift2"}, {"RewardsItems", {hard(1), soft(5)}}});
    const json item{{"$type", "Services.Rewards.RewardTypes.MapItemReward, Game"}, {"MapItemId", "e1"}, {"Amount", 1}};
    rewards["Rewards"].push_back({{"Id", "Items"}, {"RewardsItems", {soft(1), item}}});
    testsupport::WriteFile(design_.Path() / "Configs/GameRewards.json", rewards.dump());
    Reopen(options_);
    LoginOk();
    auto wallet = [&] { return Profile()["currency"]["VirtualCurrency"]; };
    const json start = wallet();

    const json first = CallOk("collectDiscoveries", {{"discoveries", {"g1", "g2", "g3", "g1"}}, {"pay", true}, {"requestId", "c1"}});
    EXPECT_EQ(first["paid"], json::parse(R"({"g1":{"SC":2},"g2":{"HC":1,"SC":5}})")) << first.dump();
    EXPECT_EQ(wallet()["SC"], start["SC"].get<int>() + 7);
    EXPECT_EQ(wallet()["HC"], start["HC"].get<int>() + 1);
    // The lost answer asked for again: the same answer, nothing more paid.
    EXPECT_EQ(CallOk("collectDiscoveries", {{"discoveries", {"g1", "g2", "g3", "g1"}}, {"pay", true}, {"requestId", "c1"}}), first);
    // Collected before: nothing; without "pay" nothing is paid and the answer is empty.
    EXPECT_EQ(CallOk("collectDiscoveries", {{"discoveries", {"g1", "g4"}}, {"pay", true}})["paid"], json::parse(R"({"g4":{"SC":2}})"));
    EXPECT_EQ(CallOk("collectDiscoveries", {{"discoveries", {"g5"}}}), json::object());
    EXPECT_EQ(wallet()["SC"], start["SC"].get<int>() + 9);
    EXPECT_EQ(Profile()["discoveries"]["collected"], json::array({"g1", "g2", "g3", "g4", "g5"}));
    EXPECT_EQ(ErrorName(CallOk("collectDiscoveries", {{"discoveries", {"g6"}}, {"pay", "yes"}})), "InvalidArgument");
}

}  // namespace
}  // namespace servertest
