// The reports that must reach the backend once: kept on the device from before they are sent to
// their answer, written together in one replacement of the file, read back at the next start and
// sent then under their first request id, before anything else, for their own player only.

#include "BackendClientTestSupport.hpp"

#include "backend/ReportJournal.hpp"
#include "engine/core/Log.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace backendtest {
namespace {

using ClientApi::JournalEntry;
using ClientApi::ReportJournal;
using platform::backend::ExecuteFunctionRequest;
using platform::backend::ExecuteFunctionResult;

JournalEntry Entry(const std::string& player, const std::string& id, int amount) {
    return {player, id, "addCurrency", json{{"currencyId", "SC"}, {"amount", amount}, {"requestId", id}}};
}

TEST(ReportJournal, KeepsItsReportsAcrossRunsAndWritesABatchOnce) {
    testsupport::TempDir temp;
    const auto file = temp.Path() / "held-reports.json";
    {
        ReportJournal journal(file);
        EXPECT_TRUE(journal.Entries().empty());
        {
            ReportJournal::Batch together(&journal);
            journal.Add(Entry("p1", "a", 5));
            journal.Add(Entry("p1", "b", -3));
            journal.Add(Entry("p1", "a", 5));  // a known id is not added twice
            EXPECT_EQ(journal.Writes(), 0);
            EXPECT_FALSE(std::filesystem::exists(file));
        }
        EXPECT_EQ(journal.Writes(), 1);
        journal.Remove("a");
        EXPECT_EQ(journal.Writes(), 2);
        journal.Remove("unknown");
        EXPECT_EQ(journal.Writes(), 2);
    }
    ReportJournal again(file);
    ASSERT_EQ(again.Entries().size(), 1u);
    EXPECT_EQ(again.Entries()[0].RequestId, "b");
    EXPECT_EQ(again.Entries()[0].Player, "p1");
    EXPECT_EQ(again.Entries()[0].Arguments["amount"], -3);
}

TEST(ReportJournal, AFileThatIsNoJournalIsSetAsideAndNothingOfItIsSent) {
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const std::vector<std::string> bad = {
        "", "not json", "[]", "{}", R"({"reports": 5})", R"({"reports": [5]})",
        R"({"reports": [{"player": "p", "requestId": "a", "function": "addCurrency"}]})",
        R"({"reports": [{"player": "p", "requestId": "a", "function": "addCurrency", "arguments": {"requestId": "b"}}]})",
        R"({"reports": [{"player": "p", "requestId": "", "function": "f", "arguments": {"requestId": ""}}]})",
        R"({"reports": )" + deep + "}",
    };
    for (const auto& text : bad) {
        testsupport::TempDir temp;
        const auto file = temp.Path() / "held-reports.json";
        testsupport::WriteFile(file, text);
        engine::log::LogCapture log;
        ReportJournal journal(file);
        EXPECT_TRUE(journal.Entries().empty()) << text;
        EXPECT_EQ(log.Count("is not a list of reports"), 1) << text;
        EXPECT_FALSE(std::filesystem::exists(file)) << text;
        EXPECT_EQ(testsupport::ReadFile(temp.Path() / "held-reports.json.bad"), text);
    }
    // A folder where the file should be: logged, nothing read, nothing blocks.
    testsupport::TempDir temp;
    std::filesystem::create_directory(temp.Path() / "held-reports.json");
    ReportJournal journal(temp.Path() / "held-reports.json");
    EXPECT_TRUE(journal.Entries().empty());
}

class DurableQueueTest : public LoopFixture {
protected:
    DurableQueueTest() : backend_(loop_) {
        file_ = temp_.Path() / "held-reports.json";
        Open();
    }
    ~DurableQueueTest() override { queue_.reset(); }
    void Open() {
        queue_.reset();
        MakeQueue(backend_);
        journal_ = std::make_shared<ReportJournal>(file_);
        queue_->SetJournal(journal_);
        queue_->SetSessionId("ticket");
    }
    static ExecuteFunctionRequest Add(int amount) {
        ExecuteFunctionRequest request;
        request.FunctionName = "addCurrency";
        request.FunctionParameter = {{"currencyId", "SC"}, {"amount", amount}};
        return request;
    }

    testsupport::TempDir temp_;
    std::filesystem::path file_;
    ScriptedBackend backend_;
    std::shared_ptr<ReportJournal> journal_;
};

TEST_F(DurableQueueTest, AReportIsOnTheDeviceBeforeItIsSentAndLeavesWithItsAnswer) {
    queue_->OnSignedIn("p1");
    int answered = 0;
    queue_->ExecuteDurableCloudScript(Add(5), [&](const ExecuteFunctionResult&) { ++answered; }, {});
    ASSERT_EQ(journal_->Entries().size(), 1u);
    EXPECT_EQ(ReportJournal(file_).Entries().size(), 1u);  // on the disk already
    const std::string id = journal_->Entries()[0].RequestId;
    EXPECT_EQ(journal_->Entries()[0].Player, "p1");
    Step();
    ASSERT_EQ(backend_.sent.size(), 1u);
    EXPECT_EQ(backend_.sent[0].FunctionParameter["requestId"], id);
    backend_.Succeed(json{{"balance", 5}});
    ASSERT_TRUE(StepUntil([&] { return answered == 1; }));
    EXPECT_TRUE(journal_->Entries().empty());
    EXPECT_TRUE(ReportJournal(file_).Entries().empty());

    // A script error leaves it unknown whether the backend applied it: it stays.
    queue_->ExecuteDurableCloudScript(Add(7), {}, {});
    ASSERT_TRUE(StepUntil([&] { return backend_.sent.size() == 2; }));
    ExecuteFunctionResult scriptError;
    scriptError.Error = platform::backend::ScriptExecutionError{"ServerException", "boom"};
    backend_.SucceedWith(scriptError);
    Step(3);
    EXPECT_EQ(journal_->Entries().size(), 1u);
}

TEST_F(DurableQueueTest, ReportsLeftUnansweredGoOutFirstAtTheNextStartUnderTheirIdsOnce) {
    queue_->OnSignedIn("p1");
    queue_->ExecuteDurableCloudScript(Add(5), {}, {});
    queue_->ExecuteDurableCloudScript(Add(-2 + 10), {}, {});
    Step();
    ASSERT_EQ(backend_.sent.size(), 1u);
    const std::string first = backend_.sent[0].FunctionParameter["requestId"];
    // The game ends here: nothing was answered.
    backend_.calls.clear();
    backend_.sent.clear();

    Open();
    ASSERT_EQ(journal_->Entries().size(), 2u);
    ExecuteFunctionRequest later;
    later.FunctionName = "getUserProfile";
    queue_->ExecuteCloudScript(later, {}, {});
    queue_->OnSignedIn("p1");
    queue_->OnSignedIn("p1");  // a later sign-in of the same run sends nothing again
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(StepUntil([&] { return backend_.sent.size() == static_cast<std::size_t>(i + 1); }));
        backend_.Succeed();
    }
    Step(3);
    ASSERT_EQ(backend_.sent.size(), 3u);
    EXPECT_EQ(backend_.sent[0].FunctionName, "addCurrency");
    EXPECT_EQ(backend_.sent[0].FunctionParameter["requestId"], first);
    EXPECT_EQ(backend_.sent[0].FunctionParameter["amount"], 5);
    EXPECT_EQ(backend_.sent[1].FunctionParameter["amount"], 8);
    EXPECT_EQ(backend_.sent[2].FunctionName, "getUserProfile");
    EXPECT_TRUE(journal_->Entries().empty());
}

TEST_F(DurableQueueTest, AnotherPlayersReportsAreKeptAndNotSent) {
    journal_->Add(Entry("p1", "a", 5));
    Open();
    queue_->OnSignedIn("p2");
    Step(3);
    EXPECT_TRUE(backend_.sent.empty());
    EXPECT_EQ(ReportJournal(file_).Entries().size(), 1u);
}

// The answer an earlier run never saw reaches its function's handler at this start, with the
// report's arguments; what the handler reports durably is written in the one write that takes
// the earlier report out, so a crash there keeps either the earlier report or its consequence.
TEST_F(DurableQueueTest, AnEarlierRunsAnswerReachesItsHandlerInTheWriteThatTakesItsReportOut) {
    queue_->OnSignedIn("p1");
    ExecuteFunctionRequest experience;
    experience.FunctionName = "addExperience";
    experience.FunctionParameter = {{"experience", 10}};
    queue_->ExecuteDurableCloudScript(experience, {}, {});
    queue_->ExecuteDurableCloudScript(Add(3), {}, {});
    Step();
    backend_.calls.clear();
    backend_.sent.clear();

    Open();
    std::vector<json> handled;
    int writesInHandler = -1;
    queue_->SetEarlierAnswerHandler("addExperience", [&](const json& arguments, const ExecuteFunctionResult& result) {
        handled.push_back({{"arguments", arguments}, {"answer", *result.FunctionResult}});
        queue_->ExecuteDurableCloudScript(Add(20), {}, {});
        writesInHandler = journal_->Writes();
    });
    queue_->OnSignedIn("p1");
    ASSERT_TRUE(StepUntil([&] { return backend_.sent.size() == 1; }));
    const int before = journal_->Writes();
    backend_.Succeed(json{{"model", {{"rewardId", "LevelReward_2"}}}});
    ASSERT_TRUE(StepUntil([&] { return handled.size() == 1; }));
    EXPECT_EQ(handled[0]["arguments"]["experience"], 10);
    EXPECT_EQ(handled[0]["answer"]["model"]["rewardId"], "LevelReward_2");
    EXPECT_EQ(writesInHandler, before) << "the handler's report waits for the removal";
    EXPECT_EQ(journal_->Writes(), before + 1);
    const auto onDisk = ReportJournal(file_).Entries();
    ASSERT_EQ(onDisk.size(), 2u);  // the earlier currency report and the handler's
    EXPECT_EQ(onDisk[0].Function, "addCurrency");
    EXPECT_EQ(onDisk[1].Arguments["amount"], 20);

    // A function without a handler is only taken out.
    ASSERT_TRUE(StepUntil([&] { return backend_.sent.size() == 2; }));
    backend_.Succeed();
    Step(3);
    EXPECT_EQ(handled.size(), 1u);
}

}  // namespace
}  // namespace backendtest
