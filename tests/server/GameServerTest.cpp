/*
 * Runs the game backend against a database in a temporary folder and a clock that the tests move
 * by hand. A test logs in, calls functions or saves user data with the ticket, and reads the
 * outcome back from the player's profile. Errors come at three levels: a failed result with an
 * HTTP code, a script error for an unknown function, and an "error" object inside an otherwise
 * good answer. Further tests reopen the backend on the same files to see what was really stored,
 * or inspect its log lines.
 */
#include <gtest/gtest.h>

#include "ServerTestSupport.hpp"
#include "server/Storage.hpp"

#include <sqlite3.h>

#include <filesystem>

namespace servertest {
namespace {

using namespace std::chrono_literals;
using server::FaultKind;

// Gives "" for an answer without an error, so an expected "" in the tables below stands for
// success.
std::string ErrorName(const json& answer) { return answer.contains("error") ? answer["error"].value("error", "") : ""; }

// Adds nothing to the base; it gives these tests a name of their own.
class GameServerTest : public BackendFixture {};

// The account is found again by its custom id and keeps its player id, while the ticket changes
// with each login.
TEST_F(GameServerTest, LoginCreatesOnceAndEachLoginReplacesTheSession) {
    // The id contains a slash and a plus sign, which must not keep the second login from finding
    // the account.
    const auto first = LoginOk("abc/def+g");
    EXPECT_TRUE(first.newlyCreated);
    EXPECT_EQ(first.sessionTicket.size(), 64u);
    const auto second = LoginOk("abc/def+g");
    EXPECT_FALSE(second.newlyCreated);
    EXPECT_EQ(second.playerId, first.playerId);
    EXPECT_NE(second.sessionTicket, first.sessionTicket);

    // The replaced ticket is no longer a session: fatal failure, for functions and user data alike.
    auto stale = Call("getUserProfile", json::object(), first.sessionTicket);
    ASSERT_FALSE(stale.ok());
    EXPECT_EQ(stale.failure().httpCode, 401);
    EXPECT_EQ(stale.failure().errorName, "NotAuthenticated");
    EXPECT_EQ(stale.failure().errorMessage, "Session ticket invalid");
    auto staleWrite = Server().UpdateUserData(first.sessionTicket, {{"tutorials", R"({"hard":[1]})"}});
    ASSERT_FALSE(staleWrite.ok());
    EXPECT_EQ(staleWrite.failure().httpCode, 401);
    // The refused write must have left no trace: the list is still empty for the session that
    // replaced the old one.
    EXPECT_EQ(Profile()["tutorials"]["hard"], json::array());

    // With false as second argument an unknown id is an error, and no account is created for it.
    auto missing = Server().Login("someone-else", false);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.failure().errorName, "AccountNotFound");
    // Both lengths are refused although creation is allowed: an id must not be empty, and 129
    // characters are too many.
    for (const std::string& bad : {std::string(), std::string(129, 'x')}) {
        auto refused = Server().Login(bad, true);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.failure().httpCode, 400);
    }
}

TEST_F(GameServerTest, NewPlayerProfileHasEveryMember) {
    LoginOk();
    const json profile = Profile();
    for (const char* member : {"progress", "currency", "field", "workers", "locations", "tutorials", "discoveries",
                               "fireflies", "drones", "offers"}) {
        EXPECT_TRUE(profile.contains(member)) << member;
    }
    // Level 2 begins at 10 experience in the fixture's design, hence the 10 as the next threshold.
    EXPECT_EQ(profile["progress"], json({{"level", 1}, {"experience", 0}, {"currentLevelExperience", 0},
                                         {"nextLevelExperience", 10}}));
    EXPECT_EQ(profile["currency"]["VirtualCurrency"], json({{"SC", 100}, {"HC", 10}, {"LC", 0}, {"EN", 10}}));
    const json& en = profile["currency"]["VirtualCurrencyRechargeTimes"]["EN"];
    EXPECT_EQ(en["RechargeMax"], 10);
    EXPECT_EQ(en["SecondsToRecharge"], 60);
    // Energy starts full at 10 of 10, so there is nothing to wait for and the recharge time is
    // simply the present.
    EXPECT_EQ(en["RechargeTime"], server::FormatDate(clock_.Now()));
    const json& field = profile["field"]["field"];
    EXPECT_EQ(field["left"], -2);
    EXPECT_EQ(field["bottom"], -1);
    EXPECT_EQ(field["right"], 2);
    EXPECT_EQ(field["top"], 3);
    EXPECT_EQ(field["cells"], json::parse(R"([{"x":-2,"y":-1,"r":"5"},{"x":-2,"y":0,"r":"5"},{"x":1,"y":2,"r":"7"}])"));
    // All ten item lists are there, also those without any item, so a reader need not check
    // whether a kind exists.
    EXPECT_EQ(profile["field"]["items"].size(), 10u);
    EXPECT_EQ(profile["field"]["items"]["elements"][0]["d"], "50001");
    EXPECT_EQ(profile["locations"]["unlockedLocations"], json::array({"1"}));
    EXPECT_EQ(profile["tutorials"], json({{"hard", json::array()}, {"soft", json::array()}}));
    EXPECT_EQ(profile["fireflies"]["nextReset"], "2024-03-02T00:00:00.000Z");
    EXPECT_EQ(profile["offers"].size(), 5u);

    // Changes a copy, so the fixture's own options stay as they were.
    auto skip = options_;
    skip.skipHardTutorials = true;
    Reopen(skip);
    LoginOk("demo-player");
    // With the option set, a new player starts with the hard tutorials 0 to 7 already listed.
    EXPECT_EQ(Profile()["tutorials"]["hard"], json::parse("[0,1,2,3,4,5,6,7]"));
}

// The order is ticket, app version, session id. When several are wrong, the earliest check decides
// which error the game sees.
TEST_F(GameServerTest, SessionChecksRunInOrder) {
    LoginOk();
    struct Case {
        const char* what;
        json args;
        const char* expected;
    };
    // A case names only the session fields it changes. The last one passes with "1.10" because
    // version parts compare as numbers, which puts it above the refused "1.1.9".
    const std::vector<Case> cases = {
        {"old app version", {{"appVersion", "1.1.9"}}, "ExpiredAppVersionException"},
        {"missing app version", {{"appVersion", nullptr}}, "ExpiredAppVersionException"},
        {"version before session", {{"appVersion", "0.9"}, {"sessionId", "other"}}, "ExpiredAppVersionException"},
        {"other session id", {{"sessionId", "other"}}, "ExpiredSessionIdException"},
        {"no session id", {{"sessionId", nullptr}}, "ExpiredSessionIdException"},
        {"newer version", {{"appVersion", "1.10"}}, ""},
    };
    for (const auto& c : cases) {
        const json answer = CallOk("getUserProfile", c.args);
        EXPECT_EQ(ErrorName(answer), c.expected) << c.what;
    }
    // The ticket check comes first: an unknown ticket with an old version is the fatal failure.
    auto unknown = Call("getUserProfile", {{"appVersion", "0.1"}}, "feedface");
    ASSERT_FALSE(unknown.ok());
    // A bad ticket fails the call itself, whereas an old version or a wrong session id arrives as
    // an error inside a good answer.
    EXPECT_EQ(unknown.failure().httpCode, 401);

    // A session idle for longer than sessionIdleHours expires; a new login starts a fresh one.
    clock_.Advance(24h + 1s);
    // The clock has moved one second past the limit of 24 hours, and the ticket that worked before
    // is now answered as expired.
    EXPECT_EQ(ErrorName(CallOk("getUserProfile")), "ExpiredSessionIdException");
    // Saving user data has no answer object to carry an error, so the expired session fails the
    // result.
    EXPECT_FALSE(Server().UpdateUserData(ticket_, {{"offers", "{}"}}).ok());
    LoginOk();
    EXPECT_EQ(ErrorName(CallOk("getUserProfile")), "");
}

TEST_F(GameServerTest, UnknownFunctionIsAScriptError) {
    LoginOk();
    auto result = Call("noSuchFunction");
    // The call itself succeeds; the unknown name is reported beside it as a script error, and no
    // function result is present.
    ASSERT_TRUE(result.ok());
    ASSERT_TRUE(result.value().scriptError.has_value());
    EXPECT_EQ(result.value().scriptError->name, "FunctionNotFound");
    EXPECT_FALSE(result.value().functionResult.has_value());
}

// The refusals come from the function and travel inside a good answer, with code 400 in its error
// object.
TEST_F(GameServerTest, BadArgumentsAreRefusedAndChangeNothing) {
    LoginOk();
    const json before = Profile();
    // The largest unsigned 64-bit value must be refused, not wrapped to a negative amount.
    // 2000000000 would fit into an int but is above what one call may add, while 1000000000 is
    // accepted further down.
    const std::vector<std::pair<std::string, json>> cases = {
        {"addCurrency", {{"currencyId", "XX"}, {"amount", 5}}},
        {"addCurrency", {{"currencyId", "sc"}, {"amount", 5}}},
        {"addCurrency", {{"currencyId", 1}, {"amount", 5}}},
        {"addCurrency", {{"amount", 5}}},
        {"addCurrency", {{"currencyId", "SC"}}},
        {"addCurrency", {{"currencyId", "SC"}, {"amount", 0}}},
        {"addCurrency", {{"currencyId", "SC"}, {"amount", -3}}},
        {"addCurrency", {{"currencyId", "SC"}, {"amount", 2.5}}},
        {"addCurrency", {{"currencyId", "SC"}, {"amount", "5"}}},
        {"addCurrency", {{"currencyId", "SC"}, {"amount", 18446744073709551615ULL}}},
        {"addCurrency", {{"currencyId", "SC"}, {"amount", 2000000000}}},
        {"subtractCurrency", {{"currencyId", "EN"}, {"amount", -1}}},
        {"subtractCurrency", {{"currencyId", "HC"}, {"amount", true}}},
        {"addExperience", {{"experience", 0}}},
        {"addExperience", {{"experience", -10}}},
        {"addExperience", {{"experience", "10"}}},
        {"addExperience", json::object()},
        {"addCurrency", {{"currencyId", "SC"}, {"amount", 5}, {"requestId", 42}}},
    };
    for (const auto& [name, args] : cases) {
        const json answer = CallOk(name, args);
        EXPECT_EQ(ErrorName(answer), "InvalidArgument") << name << " " << args.dump();
        EXPECT_EQ(answer["error"]["code"], 400);
    }
    // The balance would pass the int range: refused as well.
    CallOk("addCurrency", {{"currencyId", "SC"}, {"amount", 1000000000}});
    CallOk("addCurrency", {{"currencyId", "SC"}, {"amount", 1000000000}});
    // The balance is 2000000100 by now. Another 1000000000 would make 3000000100, beyond the int
    // limit of 2147483647, so the amount is refused although it was accepted twice before.
    EXPECT_EQ(ErrorName(CallOk("addCurrency", {{"currencyId", "SC"}, {"amount", 1000000000}})), "InvalidArgument");
    // The two subtractions take back the two accepted additions, so the wallet can be compared
    // with the one from the start.
    CallOk("subtractCurrency", {{"currencyId", "SC"}, {"amount", 1000000000}});
    CallOk("subtractCurrency", {{"currencyId", "SC"}, {"amount", 1000000000}});

    // Sent straight to ExecuteFunction because these texts are no JSON objects: an array, broken
    // text and a plain string. They fail before any function runs, as a failed result and not as
    // an error in an answer.
    for (const char* text : {"[1,2]", "not json", "\"text\""}) {
        auto result = Server().ExecuteFunction(ticket_, "addCurrency", text);
        ASSERT_FALSE(result.ok()) << text;
        EXPECT_EQ(result.failure().errorName, "InvalidParams");
    }
    json after = Profile();
    EXPECT_EQ(after["currency"]["VirtualCurrency"], before["currency"]["VirtualCurrency"]);
    EXPECT_EQ(after["progress"], before["progress"]);
}

TEST_F(GameServerTest, CurrenciesAddAndSubtractWithClamp) {
    BackendLogCapture logs;
    LoginOk();
    EXPECT_EQ(CallOk("addCurrency", {{"currencyId", "SC"}, {"amount", 5}}), json({{"balance", 105}}));
    EXPECT_EQ(CallOk("subtractCurrency", {{"currencyId", "HC"}, {"amount", 4}}), json({{"balance", 6}}));
    // Only 6 are left, so taking 50 stops at 0 and still answers with a balance instead of an
    // error.
    EXPECT_EQ(CallOk("subtractCurrency", {{"currencyId", "HC"}, {"amount", 50}}), json({{"balance", 0}}));
    // Just the clamped call warns; the subtraction before it, from 10 to 6, was covered and stays
    // silent.
    EXPECT_EQ(logs.Count(spdlog::level::warn, "subtractCurrency"), 1);
    EXPECT_EQ(CallOk("addCurrency", {{"currencyId", "LC"}, {"amount", 3}}), json({{"balance", 3}}));
    // Energy may go above its maximum when granted.
    EXPECT_EQ(CallOk("addCurrency", {{"currencyId", "EN"}, {"amount", 5}}), json({{"balance", 15}}));
    // Reads the profile anew at each use, since the value is compared before and after the balance
    // changes.
    const auto recharge = [&] { return Profile()["currency"]["VirtualCurrencyRechargeTimes"]["EN"]["RechargeTime"]; };
    const json untouched = recharge();
    clock_.Advance(10s);
    // 15 -> 12 stays at or above the maximum: no new recharge time.
    CallOk("subtractCurrency", {{"currencyId", "EN"}, {"amount", 3}});
    // Ten seconds have passed, so a time set by the subtraction would differ from the one noted
    // before.
    EXPECT_EQ(recharge(), untouched);
    clock_.Advance(10s);
    // 12 -> 9 crosses below the maximum: the next restore is one restore time away.
    CallOk("subtractCurrency", {{"currencyId", "EN"}, {"amount", 3}});
    // The full 60 seconds count from the moment of crossing, not from the old recharge time, which
    // by now lies 20 seconds back.
    EXPECT_EQ(recharge(), server::FormatDate(clock_.Now() + 60s));
    const json wallet = Profile()["currency"]["VirtualCurrency"];
    EXPECT_EQ(wallet, json({{"SC", 105}, {"HC", 0}, {"LC", 3}, {"EN", 9}}));
}

TEST_F(GameServerTest, ExperienceLevelsAndRewards) {
    BackendLogCapture logs;
    LoginOk();
    // What is added in one step, followed by the progress and the reward expected after it. The
    // steps build on each other, so their order matters.
    struct Step {
        int add;
        int level, experience, current, next;
        const char* reward;
    };
    // The levels begin at 0, 10, 30 and 60 experience. From 15, adding 100 gives 115 and passes
    // both 30 and 60, so level 3 is skipped and its reward is not named. At the last level both
    // thresholds are 60.
    const std::vector<Step> steps = {
        {9, 1, 9, 0, 10, ""},     // just below level 2
        {1, 2, 10, 10, 30, "R2"},  // exactly on the threshold
        {5, 2, 15, 10, 30, ""},
        {100, 4, 115, 60, 60, "R4"},  // several levels at once: highest reward only; max level span is zero
        {1, 4, 116, 60, 60, ""},
    };
    for (const auto& s : steps) {
        const json model = CallOk("addExperience", {{"experience", s.add}})["model"];
        EXPECT_EQ(model["progress"], json({{"level", s.level}, {"experience", s.experience},
                                           {"currentLevelExperience", s.current}, {"nextLevelExperience", s.next}}))
            << s.add;
        // An empty reward id means that the step reached no new level.
        EXPECT_EQ(model["rewardId"], s.reward);
    }
    // Jumping over a level is allowed but leaves a warning; the earlier rise from 1 to 2 does not
    // match this text.
    EXPECT_EQ(logs.Count(spdlog::level::warn, "jumped from level 2 to 4"), 1);
    // The sums are stored and not only returned: 9 + 1 + 5 + 100 + 1 = 116.
    EXPECT_EQ(Profile()["progress"]["experience"], 116);
}

TEST_F(GameServerTest, RepeatedRequestIdIsAnsweredFromTheCache) {
    LoginOk();
    const json args = {{"currencyId", "SC"}, {"amount", 5}, {"requestId", "req-1"}};
    EXPECT_EQ(CallOk("addCurrency", args), json({{"balance", 105}}));
    // The second call returns the stored answer; had it run again, the balance would be 110.
    EXPECT_EQ(CallOk("addCurrency", args), json({{"balance", 105}}));
    EXPECT_EQ(Profile()["currency"]["VirtualCurrency"]["SC"], 105);
    // A refusal is cached too, and a request id cannot be reused for another function.
    EXPECT_EQ(ErrorName(CallOk("addExperience", {{"experience", 3}, {"requestId", "req-1"}})), "InvalidArgument");
    EXPECT_EQ(Profile()["progress"]["experience"], 0);

    // A repeat still finds its answer after a hundred newer calls (a held report may come back
    // that late); the bound itself is Storage::kRepliesPerPlayer.
    static_assert(server::Storage::kRepliesPerPlayer > 100);
    // Each call has its own id, h0 to h99, so each one is applied and adds an answer to those kept
    // for the player.
    for (int i = 0; i < 100; ++i) {
        CallOk("addCurrency", {{"currencyId", "HC"}, {"amount", 1}, {"requestId", fmt::format("h{}", i)}});
    }
    // The answer shows the 11 from the time of the first call, although the balance has risen to
    // 110 since.
    EXPECT_EQ(CallOk("addCurrency", {{"currencyId", "HC"}, {"amount", 1}, {"requestId", "h0"}}), json({{"balance", 11}}));
    EXPECT_EQ(CallOk("addCurrency", args), json({{"balance", 105}}));
    // 10 at the start and 100 from the loop; the repeat of h0 added nothing.
    EXPECT_EQ(Profile()["currency"]["VirtualCurrency"]["HC"], 110);
}

// Energy for the time away is granted by startPlayerSession, in whole periods of 60 seconds worth
// 2 each.
TEST_F(GameServerTest, OfflineEnergyRechargeAtSessionStart) {
    LoginOk();
    // Empties the energy, so what is found later can only come from the recharge.
    CallOk("subtractCurrency", {{"currencyId", "EN"}, {"amount", 10}});
    clock_.Advance(150s);  // two restore periods (2 x 2 energy) and a half
    EXPECT_EQ(CallOk("startPlayerSession"), json::object());
    json currency = Profile()["currency"];
    // 150 seconds hold two full periods, which makes 2 x 2 = 4 energy.
    EXPECT_EQ(currency["VirtualCurrency"]["EN"], 4);
    // The left-over 30 seconds are not credited: the next period starts in full from the present.
    EXPECT_EQ(currency["VirtualCurrencyRechargeTimes"]["EN"]["RechargeTime"], server::FormatDate(clock_.Now() + 60s));

    // Calling it again at once changes nothing but the recharge time.
    CallOk("startPlayerSession");
    // No time has passed since the last call, so there is no full period to grant. Without this
    // rule, starting a session repeatedly would multiply the energy.
    EXPECT_EQ(Profile()["currency"]["VirtualCurrency"]["EN"], 4);

    // A long absence (across a new login) fills up to the maximum, never beyond.
    clock_.Advance(72h);
    // 72 hours are beyond the session's idle limit, so the old ticket would be refused here.
    LoginOk();
    CallOk("startPlayerSession");
    currency = Profile()["currency"];
    EXPECT_EQ(currency["VirtualCurrency"]["EN"], 10);
    // At the maximum nothing is pending, so the recharge time is the present and not one period
    // ahead.
    EXPECT_EQ(currency["VirtualCurrencyRechargeTimes"]["EN"]["RechargeTime"], server::FormatDate(clock_.Now()));

    // Energy above the maximum is left as it is.
    CallOk("addCurrency", {{"currencyId", "EN"}, {"amount", 7}});
    clock_.Advance(1h);
    CallOk("startPlayerSession");
    // The 7 on top of the full 10 are kept. Filling up may raise the energy to the maximum but
    // must not cut it down to that.
    EXPECT_EQ(Profile()["currency"]["VirtualCurrency"]["EN"], 17);
}

// The write-ahead log grows by whole frames with each commit (after the new account was folded
// back at the login, no checkpoint happens this early), so its size tells whether a call wrote
// anything.
TEST_F(GameServerTest, OnlyCallsThatChangeStateWriteAndKeepTheirAnswer) {
    LoginOk();
    // A first change makes sure that the log file exists before its size is taken.
    CallOk("addCurrency", {{"currencyId", "SC"}, {"amount", 1}});
    const auto wal = data_.Path() / (std::string(server::GameServer::kDatabaseFile) + "-wal");
    // Fatal, because file_size below would throw for a file that is not there.
    ASSERT_TRUE(std::filesystem::exists(wal)) << "the database is not in write-ahead-log mode";
    const auto before = std::filesystem::file_size(wal);

    // A request id alone must not cause a write, not even when it is repeated.
    for (int i = 0; i < 3; ++i) CallOk("getUserProfile", {{"requestId", "read-1"}});
    EXPECT_EQ(std::filesystem::file_size(wal), before) << "a call that only reads wrote to the database";

    // The reads kept no answer: the same request id is free for a change, which is applied.
    EXPECT_EQ(CallOk("addCurrency", {{"currencyId", "SC"}, {"amount", 2}, {"requestId", "read-1"}}),
              json({{"balance", 103}}));
    EXPECT_GT(std::filesystem::file_size(wal), before);
    // Now the id has a kept answer, because its call changed something: still 103 and not 105.
    EXPECT_EQ(CallOk("addCurrency", {{"currencyId", "SC"}, {"amount", 2}, {"requestId", "read-1"}}),
              json({{"balance", 103}}));
}

// The last activity of a call that only reads is kept in memory and counts for the offline
// recharge at once; it reaches the database with the next change.
TEST_F(GameServerTest, LastActivityOfReadsCountsWithoutAWrite) {
    LoginOk();
    CallOk("subtractCurrency", {{"currencyId", "EN"}, {"amount", 10}});
    clock_.Advance(150s);
    // Sets the last activity to this moment, so the 150 seconds before it no longer count as time
    // away.
    CallOk("getUserProfile");
    clock_.Advance(30s);
    CallOk("startPlayerSession");  // 30 s since the read: less than one restore period
    // Counted from the subtraction it would be 180 seconds, three periods and 6 energy.
    EXPECT_EQ(Profile()["currency"]["VirtualCurrency"]["EN"], 0);

    clock_.Advance(50s);
    CallOk("getUserProfile");
    clock_.Advance(10s);
    CallOk("addCurrency", {{"currencyId", "SC"}, {"amount", 1}});  // writes the activity with its change
    // Drops whatever the running backend had only in memory; from here on the stored activity
    // decides.
    Reopen(options_);
    LoginOk();
    clock_.Advance(70s);
    CallOk("startPlayerSession");  // 70 s since that change: one period
    // 70 seconds make one period, 2 energy. Had the change not stored its activity, at least 50 +
    // 10 + 70 = 130 seconds would count, which is two periods and 4 energy.
    EXPECT_EQ(Profile()["currency"]["VirtualCurrency"]["EN"], 2);
}

// Saving is all or nothing: each key must be known and each value a JSON object within the size
// limit, or none of the documents is stored.
TEST_F(GameServerTest, UserDataAcceptsOnlyTheSixKeys) {
    LoginOk();
    // One document for each accepted key, all saved in a single call.
    const std::map<std::string, std::string> documents = {
        {"tutorials", R"({"hard":[0,1],"soft":[{"id":"s1","progress":2}]})"},
        {"locations", R"({"unlockedLocations":["1","2"]})"},
        {"offers", R"({"activeOffers":{},"acceptedOffers":["o1"],"deniedOffers":[],"expiredOffers":{},"itemPromoOffers":[]})"},
        {"workers", R"({"works":[],"specialWorkers":[{"WorkerId":"w"}]})"},
        {"field", R"({"field":{"left":-2,"right":2,"bottom":-1,"top":3,"cells":[]},"items":{}})"},
        {"storyQuests", R"({"activeQuests":["q1"]})"},
    };
    ASSERT_TRUE(Server().UpdateUserData(ticket_, documents).ok());
    const json profile = Profile();
    // These four come back exactly as they were sent. The field is compared separately below
    // because its items are filled up when stored.
    for (const char* key : {"tutorials", "locations", "offers", "workers"}) {
        EXPECT_EQ(profile[key], json::parse(documents.at(key))) << key;
    }
    // A field is stored in its full form: the ten item lists, empty ones included.
    EXPECT_EQ(profile["field"]["field"], json::parse(documents.at("field"))["field"]);
    // The document was sent with empty items and still comes back with ten lists.
    EXPECT_EQ(profile["field"]["items"].size(), 10u);

    struct Bad {
        const char* what;
        std::map<std::string, std::string> data;
    };
    // The first case pairs a good key with an unknown one, so it would show a partial save. In the
    // last one the filler alone is 256 KiB, and the text around it takes the value past that size.
    const std::vector<Bad> bad = {
        {"unknown key beside a good one", {{"tutorials", R"({"hard":[]})"}, {"progress", R"({"level":99})"}}},
        {"not an object", {{"tutorials", "[1,2]"}}},
        {"not JSON", {{"tutorials", "{hard"}}},
        {"too large", {{"tutorials", R"({"x":")" + std::string(256 * 1024, 'a') + R"("})"}}},
    };
    for (const auto& b : bad) {
        auto result = Server().UpdateUserData(ticket_, b.data);
        ASSERT_FALSE(result.ok()) << b.what;
        EXPECT_EQ(result.failure().httpCode, 400) << b.what;
        EXPECT_EQ(result.failure().errorName, "InvalidParams") << b.what;
    }
    const json after = Profile();
    // Still the tutorials from the good call; "hard" would be empty if the first bad call had been
    // stored in part.
    EXPECT_EQ(after["tutorials"], json::parse(documents.at("tutorials")));
    // The progress belongs to the backend, so the level 99 that was sent must not appear.
    EXPECT_EQ(after["progress"]["level"], 1);
}

// Faults wait in a queue; each call takes the oldest one and answers with it in place of its own
// result.
TEST_F(GameServerTest, InjectedFaultsAnswerTheNextCalls) {
    LoginOk();
    const json add = {{"currencyId", "SC"}, {"amount", 1}};
    // The second argument is how often the fault is given, so the four calls of the loop see two
    // time-outs, one throttle and one fatal failure, in that order.
    Server().Faults().Push(FaultKind::Timeout, 2);
    Server().Faults().Push(FaultKind::Throttle);
    Server().Faults().Push(FaultKind::Fatal);
    struct Expect {
        int http;
        const char* message;
    };
    for (const Expect e : {Expect{408, "Request timeout"}, Expect{408, "Request timeout"},
                           Expect{429, "DataUpdateRateExceeded"}, Expect{500, "Injected failure"}}) {
        auto result = Call("addCurrency", add);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.failure().httpCode, e.http);
        EXPECT_EQ(result.failure().errorMessage, e.message);
    }
    // None of the four calls was carried out, otherwise the balance would be above 100.
    EXPECT_EQ(Profile()["currency"]["VirtualCurrency"]["SC"], 100);

    Server().Faults().Push(FaultKind::ExpiredSession);
    Server().Faults().Push(FaultKind::ExpiredAppVersion);
    // These two kinds arrive as errors inside a good answer, the same way a really expired session
    // or version does, and not as failed results.
    EXPECT_EQ(ErrorName(CallOk("addCurrency", add)), "ExpiredSessionIdException");
    EXPECT_EQ(ErrorName(CallOk("addCurrency", add)), "ExpiredAppVersionException");

    // A lost reply: the call ran, the client saw a time-out and repeats with the same request id.
    Server().Faults().Push(FaultKind::Timeout, 1, true);
    // The request id is what makes the repeat recognisable; without one, the second call would
    // simply add again.
    json withId = add;
    withId["requestId"] = "lost-reply";
    EXPECT_FALSE(Call("addCurrency", withId).ok());
    // 101 is the kept answer of the call whose reply was lost. A second run would have made it
    // 102.
    EXPECT_EQ(CallOk("addCurrency", withId), json({{"balance", 101}}));
    EXPECT_EQ(Profile()["currency"]["VirtualCurrency"]["SC"], 101);

    Server().Faults().Push(FaultKind::Throttle);
    // Saving user data takes its fault from the same queue as the functions do.
    auto write = Server().UpdateUserData(ticket_, {{"offers", "{}"}});
    ASSERT_FALSE(write.ok());
    EXPECT_EQ(write.failure().errorMessage, "DataUpdateRateExceeded");
    // Each fault was used up by exactly one call, so none is left over for a later one.
    EXPECT_EQ(Server().Faults().Pending(), 0u);
}

// First reopens the same folder to see the player's state again, then marks the database as
// written in a higher format and expects the opening to fail.
TEST_F(GameServerTest, StateSurvivesReopeningAndNewerFormatsAreRefused) {
    LoginOk("returning");
    CallOk("addCurrency", {{"currencyId", "HC"}, {"amount", 15}});
    ASSERT_TRUE(Server().UpdateUserData(ticket_, {{"locations", R"({"unlockedLocations":["1","2"]})"}}).ok());
    Reopen(options_);
    const auto again = LoginOk("returning");
    EXPECT_FALSE(again.newlyCreated);
    const json profile = Profile();
    // 10 at the start and the 15 added before the backend was closed.
    EXPECT_EQ(profile["currency"]["VirtualCurrency"]["HC"], 25);
    EXPECT_EQ(profile["locations"]["unlockedLocations"], json::array({"1", "2"}));

    // Ends the backend, so the database can be opened directly below without a second user of the
    // same file.
    server_.reset();
    {
        // The inner block closes this storage again before the file is opened with plain SQLite.
        server::Storage storage(data_.Path() / server::GameServer::kDatabaseFile);
        EXPECT_EQ(storage.SchemaVersion(), server::Storage::kSchemaVersion);
    }
    // A database written by a newer backend is refused, not rewritten.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data_.Path() / server::GameServer::kDatabaseFile).c_str(), &db), SQLITE_OK);
    // Adds a row above the known version, which is enough for the backend to take the file as one
    // of a later format.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO schema_version (version) VALUES (99)", nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the reopening, so the failure expected there comes from the version and not
    // from a file still in use.
    sqlite3_close(db);
    try {
        Reopen(options_);
        FAIL() << "a newer saved format was opened";
    } catch (const std::runtime_error& e) {
        // The message has to name the format that was found, so this exception cannot be mistaken
        // for some other failure to open.
        EXPECT_NE(std::string(e.what()).find("saved format 99"), std::string::npos) << e.what();
    }
}

// Runs through good calls, refused ones and warnings, then searches each captured line for the
// ticket, the custom id and its digest.
TEST_F(GameServerTest, LogsNeverHoldTicketsOrCustomIds) {
    BackendLogCapture logs;
    // Distinctive enough that finding it in a line cannot be chance.
    const std::string customId = "Secret/Custom+Id==";
    const auto login = LoginOk(customId);
    CallOk("startPlayerSession");
    CallOk("addCurrency", {{"currencyId", "SC"}, {"amount", 5}, {"requestId", "r"}});
    // The same request id again, so the path that answers from the kept replies logs as well.
    CallOk("addCurrency", {{"currencyId", "SC"}, {"amount", 5}, {"requestId", "r"}});
    // More than the balance, which brings out the warning about the clamp.
    CallOk("subtractCurrency", {{"currencyId", "SC"}, {"amount", 500}});
    CallOk("addExperience", {{"experience", 100}});
    CallOk("getUserProfile", {{"sessionId", "wrong"}});
    (void)Call("noSuchFunction");
    (void)Server().UpdateUserData(login.sessionTicket, {{"bad", "{}"}});
    // Replaces the session. From here on ticket_ and login.sessionTicket differ, so the calls
    // below use a ticket no longer valid and both values can be searched for.
    LoginOk(customId);
    (void)Call("getUserProfile", json::object(), login.sessionTicket);
    (void)Server().UpdateUserData(login.sessionTicket, {{"offers", "{}"}});
    (void)Server().Login(customId + "x", false);

    const auto lines = logs.Lines();
    // Guards the loop below, which would pass without checking anything if no lines had been
    // captured.
    ASSERT_GT(lines.size(), 5u);
    // The digest must stay out as well: it is the key under which the account is stored.
    const std::string hash = server::Sha256Hex(customId);
    for (const auto& line : lines) {
        EXPECT_EQ(line.find(customId), std::string::npos) << line;
        EXPECT_EQ(line.find(login.sessionTicket), std::string::npos) << line;
        EXPECT_EQ(line.find(ticket_), std::string::npos) << line;
        EXPECT_EQ(line.find(hash), std::string::npos) << line;
    }
    // The player id is what the log may use to name a player, and it has to appear so that lines
    // can still be traced to one.
    EXPECT_GT(logs.Count(spdlog::level::info, login.playerId), 0);
}

}  // namespace
}  // namespace servertest

namespace servertest {
namespace {

// A restore of the database file alone (its log lost) reopens the same account, as it was when
// the backend last stopped.
TEST_F(GameServerTest, TheDatabaseFileAloneReopensTheSameAccount) {
    const auto first = LoginOk("restored-device");
    EXPECT_TRUE(first.newlyCreated);
    CallOk("addCurrency", {{"currencyId", "SC"}, {"amount", 7}});
    const json before = Profile();
    // The stop has to come before the removal: changes still held only in the log would be lost
    // together with it.
    server_.reset();
    // Removing a file that is already gone is not an error, so this works whether or not the stop
    // has deleted the log.
    std::filesystem::remove(data_.Path() / (std::string(server::GameServer::kDatabaseFile) + "-wal"));
    Reopen(options_);
    const auto again = LoginOk("restored-device");
    // A database that lacked the account would create a new one here, and the login would still
    // succeed, so the flag has to be checked.
    EXPECT_FALSE(again.newlyCreated);
    // 107 on both sides: the starting 100 and the 7 added just before the stop.
    EXPECT_EQ(Profile()["currency"]["VirtualCurrency"]["SC"], before["currency"]["VirtualCurrency"]["SC"]);
}

}  // namespace
}  // namespace servertest
