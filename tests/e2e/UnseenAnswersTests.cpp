// A change the backend made whose answer the game never saw (the game ended first, as a kill
// would end it) is whole at the next start: a discovery gift the backend took is paid, once, and a level an experience report
// reached shows its level-up window, whose button pays the level's reward once.

#include "e2e/GameRuns.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using e2e::GameRun;
using nlohmann::json;

int Soft(const GameRun& run) { return run.state["player"]["wallet"]["soft"].get<int>(); }
int Hard(const GameRun& run) { return run.state["player"]["wallet"]["hard"].get<int>(); }
int Level(const GameRun& run) { return run.state["player"]["level"]["level"].get<int>(); }

// The next 25 answers of `function` are lost on the way back (the backend carries the call out):
// the game sees only time-outs and repeats the call once a simulated second.
std::string LoseReplies(const std::string& function) {
    std::string lines;
    for (int i = 0; i < 25; ++i) lines += "fault lost-reply " + function + "\n";
    return lines;
}

// Runs `script`, then quits while the call's answers are still being lost: the game ends without
// ever seeing the backend's answer, as a run killed after the backend took the call. (A signal
// cannot be timed for this: a headless run repeats a call within a millisecond of real time.)
void RunUntilGoneUnanswered(const testsupport::TempDir& temp, const std::filesystem::path& assets,
                            const std::string& name, const std::string& script) {
    const GameRun run = e2e::RunGame(temp, assets, name, script + "wait 2\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_NE(run.output.find("quitting with saves still unanswered"), std::string::npos) << run.output;
}

TEST(UnseenAnswers, AGiftTheBackendTookWithoutTheGameSeeingItIsPaidOnce) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    // A finger merge makes the second energy stage, whose gift (2 coins) then waits in the book.
    const GameRun merged = e2e::RunGame(temp, assets, "merge",
                                        "wait-map\nspawn 60001 0 0\nspawn 60001 1 0\nspawn 60001 3 1\nwait 1.5\n"
                                        "drag-cell 3 1 1 0\nwait 11\n");
    ASSERT_EQ(merged.exitCode, 0) << merged.output;
    ASSERT_EQ(merged.state["discoveries"]["items"]["60002"]["claimable"], true) << merged.state["discoveries"].dump();

    ASSERT_NO_FATAL_FAILURE(RunUntilGoneUnanswered(
        temp, assets, "claim",
        "wait-map\nwait 1\nwindow DiscoveriesWindowPresenter\nwait 1\n" + LoseReplies("collectDiscoveries") +
            "discovery claim 60002\n"));

    const GameRun next = e2e::RunGame(temp, assets, "next",
                                      "wait-map\nwait 1\nwindow DiscoveriesWindowPresenter\nwait 1\n"
                                      "discovery claim 60002\nwait 12\n");
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(next.state["discoveries"]["items"]["60002"]["collected"], true);
    EXPECT_EQ(Soft(next), Soft(merged) + 2);
    const GameRun again = e2e::RunGame(temp, assets, "again", "wait-map\nwait 1\n");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(Soft(again), Soft(merged) + 2);
}

TEST(UnseenAnswers, ALevelAnEarlierRunReachedShowsItsWindowAndPaysOnce) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    // Ten experience of twenty for level 2 (and 15 coins), answered.
    const GameRun base = e2e::RunGame(temp, assets, "base", "wait-map\nreward StoryReward_10001\nwait 3\n");
    ASSERT_EQ(base.exitCode, 0) << base.output;
    ASSERT_EQ(Level(base), 1);

    // Ten more: the backend raises the level, the game never hears of it.
    ASSERT_NO_FATAL_FAILURE(RunUntilGoneUnanswered(
        temp, assets, "gain", "wait-map\nwait 1\n" + LoseReplies("addExperience") + "reward StoryReward_10001\n"));

    // The report goes out again at the next start; its answer brings the level-up window, and
    // its button pays level 2's reward (20 coins and a gem).
    const GameRun next = e2e::RunGame(temp, assets, "next", "wait-map\nwait 2\ntap-ui CollectButton\nwait 3\n");
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(e2e::Count(next.output, "reached by a gain of an earlier run"), 1) << next.output;
    EXPECT_EQ(Level(next), 2);
    EXPECT_EQ(Soft(next), Soft(base) + 15 + 20);
    EXPECT_EQ(Hard(next), Hard(base) + 1);

    // Once: no window at a later start (its button cannot be touched), and nothing paid again.
    const GameRun later = e2e::RunGame(temp, assets, "later", "wait-map\nwait 2\n");
    ASSERT_EQ(later.exitCode, 0) << later.output;
    EXPECT_EQ(e2e::Count(later.output, "reached by a gain of an earlier run"), 0);
    EXPECT_EQ(Soft(later), Soft(next));
    EXPECT_EQ(Hard(later), Hard(next));
    const GameRun noWindow = e2e::RunGame(temp, assets, "no-window", "wait-map\nwait 2\ntap-ui CollectButton\n");
    EXPECT_EQ(noWindow.exitCode, 4) << noWindow.output;
}

}  // namespace
