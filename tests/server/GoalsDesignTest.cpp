/*
 * Checks three parts of the goals design: loading it from JSON files, adding the quests a player
 * may start, and choosing a player's daily tasks. The loading tests write GoalFiles into a
 * temporary directory and read them back with LoadGoalsDesign, either sound or with one defect put
 * in. The rule and choice tests build a GoalsDesign in memory instead, so they don't depend on the
 * loader. Chains and stages are zero-based positions, and the expected quest lists depend on the
 * order in which the design lists its quests.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <stdexcept>

#include "server/GoalsDesign.hpp"
#include "support/TestSupport.hpp"

namespace {

using nlohmann::json;
using server::CharacterQuestState;
using server::GoalsDesign;

const char* kQuestType = "ConfigsData.Quests.RequiredQuestCompletionQuestCondition, Game";

// An empty required leaves QuestUnlockCondition out altogether, which gives a quest that waits for
// nothing. A condition that is present but lacks its id is a different case, an error, and the
// broken-files test builds it by hand.
json Quest(const std::string& id, const std::string& character, const std::string& required = "") {
    json quest = {{"QuestId", id}, {"CharacterDesignModelId", character}, {"QuestCompletionConditions", json::array()}};
    if (!required.empty()) quest["QuestUnlockCondition"] = {{"$type", kQuestType}, {"RequiredEventsCount", 1}, {"RequiredQuestId", required}};
    return quest;
}

// requiredValue is json rather than int so that a test can also write a value of the wrong type,
// such as the string "3".
json Task(const std::string& id, json requiredValue) {
    return {{"Id", id},
            {"RewardId", "R"},
            {"RequirementData",
             {{"$type", "ConfigsData.DailyTasks.Requirements.MergeRequirementData, Game"}, {"RequiredValue", requiredValue}}}};
}

// A sound set of goal files; each test may break one of them.
struct GoalFiles {
    // The first entry shares no id with the characters below, so chain indexes differ from
    // positions in this list: A is entry 1 but chain 0, B is entry 2 but chain 1.
    json types = json::parse(R"({"ItemTypes":[
        {"Id":"elem","ItemIds":["e1","e2"]},
        {"Id":"A","ItemIds":["a1","a2","a3"]},
        {"Id":"B","ItemIds":["b1","b2"]}]})");
    json characters = json::parse(R"({"Characters":[{"ID":"a1"},{"ID":"a2"},{"ID":"a3"},{"ID":"b1"},{"ID":"b2"}]})");
    // q2 waits for a character quest and q3 for the story quest s1, which covers both sources of
    // required ids. s1 must stay in story, since an id found in neither place makes the load
    // throw.
    json quests = {{"Quests", json::array({Quest("q1", "a1"), Quest("q2", "a2", "q1"), Quest("q3", "b1", "s1")})}};
    json story = json::parse(R"({"Quests":[{"QuestId":"s1"}]})");
    json tasks = {{"DailyTasks", json::array({Task("t1", 3), Task("t2", 1)})}};
    // D1 and D2 must stay defined here because the track names them; a track day without a
    // matching reward is refused.
    json rewards = json::parse(R"({"Rewards":[{"Id":"R","RewardsItems":[]},{"Id":"D1","RewardsItems":[]},{"Id":"D2","RewardsItems":[]}]})");
    json track = json::parse(R"({"days":["D1","D2"]})");

    void Write(const std::filesystem::path& dir) const {
        testsupport::WriteFile(dir / "Configs/ItemTypesData.json", types.dump());
        testsupport::WriteFile(dir / "Configs/Characters.json", characters.dump());
        testsupport::WriteFile(dir / "Configs/CharactersQuests.json", quests.dump());
        testsupport::WriteFile(dir / "Configs/StoryQuests.json", story.dump());
        testsupport::WriteFile(dir / "Configs/DailyTasks.json", tasks.dump());
        testsupport::WriteFile(dir / "Configs/GameRewards.json", rewards.dump());
        testsupport::WriteFile(dir / "Server/DailyTrack.json", track.dump());
    }
};

TEST(GoalsDesignTest, ReadsChainsQuestsTasksAndTrack) {
    testsupport::TempDir dir;
    GoalFiles().Write(dir.Path());
    const GoalsDesign design = server::LoadGoalsDesign(dir.Path());

    // ASSERT rather than EXPECT, because the lines below index into chains and would read out of
    // bounds if one were missing.
    ASSERT_EQ(design.chains.size(), 2u);  // "elem" holds no character
    EXPECT_EQ(design.chains[0].id, "A");
    EXPECT_EQ(design.chains[1].id, "B");
    EXPECT_EQ(design.chains[0].stages, (std::vector<std::string>{"a1", "a2", "a3"}));
    ASSERT_EQ(design.characterQuests.size(), 3u);
    const auto* q2 = design.FindQuest("q2");
    ASSERT_NE(q2, nullptr);
    // q2 belongs to a2, the second id of chain A, hence chain 0 and stage 1.
    EXPECT_EQ(q2->chain, 0u);
    EXPECT_EQ(q2->stage, 1u);
    EXPECT_EQ(q2->requiredQuestId, "q1");
    EXPECT_EQ(design.FindQuest("q3")->chain, 1u);
    ASSERT_NE(design.FindTask("t1"), nullptr);
    EXPECT_EQ(design.FindTask("t1")->requiredValue, 3);
    EXPECT_EQ(design.dailyTrack, (std::vector<std::string>{"D1", "D2"}));
}

// A missing file counts as an empty list, unlike a file that exists with bad content, which throws
// in the next test.
TEST(GoalsDesignTest, AbsentFilesGiveEmptyGoals) {
    testsupport::TempDir dir;
    const GoalsDesign design = server::LoadGoalsDesign(dir.Path());
    EXPECT_TRUE(design.chains.empty());
    EXPECT_TRUE(design.characterQuests.empty());
    EXPECT_TRUE(design.dailyTasks.empty());
    EXPECT_TRUE(design.dailyTrack.empty());
}

TEST(GoalsDesignTest, BrokenFilesThrowNamingTheFile) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*breakIt)(GoalFiles&);
        const char* file;
    };
    const Case cases[] = {
        {"quest of a character in no chain", [](GoalFiles& f) { f.quests["Quests"].push_back(Quest("q9", "zz")); },
         "CharactersQuests.json"},
        {"quest defined twice", [](GoalFiles& f) { f.quests["Quests"].push_back(Quest("q1", "a1")); }, "CharactersQuests.json"},
        {"required quest unknown", [](GoalFiles& f) { f.quests["Quests"].push_back(Quest("q9", "a1", "nope")); },
         "CharactersQuests.json"},
        {"required quest id empty",
         [](GoalFiles& f) { f.quests["Quests"][0]["QuestUnlockCondition"] = {{"$type", kQuestType}}; }, "CharactersQuests.json"},
        {"chain list missing", [](GoalFiles& f) { f.types.erase("ItemTypes"); }, "ItemTypesData.json"},
        {"task defined twice", [](GoalFiles& f) { f.tasks["DailyTasks"].push_back(Task("t1", 2)); }, "DailyTasks.json"},
        {"task required value zero", [](GoalFiles& f) { f.tasks["DailyTasks"].push_back(Task("t9", 0)); }, "DailyTasks.json"},
        {"task required value not whole", [](GoalFiles& f) { f.tasks["DailyTasks"].push_back(Task("t9", "3")); },
         "DailyTasks.json"},
        {"track reward unknown", [](GoalFiles& f) { f.track["days"].push_back("D9"); }, "DailyTrack.json"},
        {"track empty", [](GoalFiles& f) { f.track["days"] = json::array(); }, "DailyTrack.json"},
    };
    for (const auto& c : cases) {
        // Directory and files are made anew for each case, so one defect can't leak into the next.
        testsupport::TempDir dir;
        GoalFiles files;
        c.breakIt(files);
        files.Write(dir.Path());
        // Only std::runtime_error is caught. The exceptions of nlohmann::json derive from
        // std::exception directly, so one that left the loader unwrapped would escape this catch
        // and fail the test.
        try {
            server::LoadGoalsDesign(dir.Path());
            ADD_FAILURE() << c.what << ": no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

// Chains A (a1 a2 a3), B (b1 b2), C (c1).
GoalsDesign RulesDesign() {
    GoalsDesign design;
    design.chains = {{"A", {"a1", "a2", "a3"}}, {"B", {"b1", "b2"}}, {"C", {"c1"}}};
    auto quest = [](std::string id, std::string item, std::size_t chain, std::size_t stage, std::string required = "") {
        return server::CharacterQuestDesign{std::move(id), std::move(item), chain, stage, std::move(required)};
    };
    // The order matters: q1, q2 and q6 share item a1, and the first one that may start takes it.
    // With q1 completed both q2 and q6 qualify, yet only q2 opens; q6 follows once q2 is completed
    // too. q4 waits for s1, which is no character quest and can only come from the story set.
    design.characterQuests = {
        quest("q1", "a1", 0, 0),        quest("q2", "a1", 0, 0, "q1"), quest("q3", "a2", 0, 1),
        quest("q4", "a3", 0, 2, "s1"),  quest("q5", "b1", 1, 0),       quest("q6", "a1", 0, 0),
        quest("q7", "c1", 2, 0),
    };
    return design;
}

TEST(GoalsDesignTest, ActiveQuestRules) {
    struct Case {
        const char* what;
        CharacterQuestState state;
        std::set<std::string> story;
        std::vector<std::string> active;
    };
    // Each state lists completed quests, active quests, the current chain and the index reached in
    // it. For chain B at index 0, all stages of A are open: q1 and q3 start, q2 still waits for
    // q1, q4 for s1, and q5 is stage 0 of B itself.
    const std::vector<Case> cases = {
        {"start: one quest per item, waiting quests wait", {{}, {}, "A", 0}, {}, {"q1"}},
        {"a completed requirement opens the next quest of the item", {{"q1"}, {}, "A", 0}, {}, {"q2"}},
        {"the sequence index opens later stages", {{"q1"}, {}, "A", 1}, {}, {"q2", "q3"}},
        {"a story quest requirement needs the story quest", {{"q1", "q2", "q3"}, {}, "A", 2}, {}, {"q6"}},
        {"a completed story quest opens it", {{"q1", "q2", "q3"}, {}, "A", 2}, {"s1"}, {"q4", "q6"}},
        {"an earlier chain counts whole", {{}, {}, "B", 0}, {}, {"q1", "q3", "q5"}},
        {"later chains stay closed", {{}, {}, "A", 2}, {}, {"q1", "q3"}},
        {"active ids are kept, even unknown or beyond the index", {{}, {"zz", "q5"}, "A", 0}, {}, {"zz", "q5", "q1"}},
        {"an active quest holds its item", {{"q1"}, {"q6"}, "A", 0}, {}, {"q6"}},
        {"an unknown chain opens nothing", {{}, {}, "Z", 0}, {}, {}},
    };
    const GoalsDesign design = RulesDesign();
    for (const auto& c : cases) {
        // AddEligibleQuests changes the state in place, so it works on a copy and c.state keeps
        // the original completed list for the comparison below.
        CharacterQuestState state = c.state;
        server::AddEligibleQuests(design, state, c.story);
        // Compares the order as well: ids already active come first, then the new ones in design
        // order.
        EXPECT_EQ(state.activeQuests, c.active) << c.what;
        EXPECT_EQ(state.completedQuests, c.state.completedQuests) << c.what;
    }
}

TEST(GoalsDesignTest, DailyChoiceIsStablePerPlayerAndDay) {
    GoalsDesign design;
    for (int i = 1; i <= 6; ++i) design.dailyTasks.push_back({"t" + std::to_string(i), i});

    std::set<std::vector<std::string>> seen;
    for (std::int64_t day = 19'700; day < 19'720; ++day) {
        // The choice takes no state besides the design, player and day, which is why a repeated
        // call must return the same ids in the same order.
        const auto chosen = server::ChooseDailyTasks(design, "player-1", day);
        ASSERT_EQ(chosen.size(), 3u);
        // A set drops duplicates, so a size of 3 shows that no task was chosen twice.
        EXPECT_EQ(std::set<std::string>(chosen.begin(), chosen.end()).size(), 3u) << "day " << day;
        EXPECT_EQ(server::ChooseDailyTasks(design, "player-1", day), chosen) << "day " << day;
        seen.insert(chosen);
    }
    EXPECT_GT(seen.size(), 5u);  // the choice changes from day to day
    bool playersDiffer = false;
    for (std::int64_t day = 19'700; day < 19'720; ++day) {
        // Two players may well get the same tasks on some day, so one differing day among the
        // twenty is enough.
        playersDiffer |= server::ChooseDailyTasks(design, "player-1", day) != server::ChooseDailyTasks(design, "player-2", day);
    }
    EXPECT_TRUE(playersDiffer);

    design.dailyTasks.resize(2);  // fewer tasks than a day's three: all of them, once each
    const auto few = server::ChooseDailyTasks(design, "player-1", 1);
    // Compared as sets because the order in which the two tasks come back doesn't matter here.
    EXPECT_EQ(std::set<std::string>(few.begin(), few.end()), (std::set<std::string>{"t1", "t2"}));
    design.dailyTasks.clear();
    EXPECT_TRUE(server::ChooseDailyTasks(design, "player-1", 1).empty());
}

}  // namespace
