// Runs the real merge-backend executable: restarts keep the data, and a SIGKILL in the middle of
// a stream of writes loses none that were acknowledged.

#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "ServerTestSupport.hpp"

// POSIX leaves this declaration to the program. It goes to posix_spawn so that the child runs with
// this process's environment.
extern char** environ;

namespace servertest {
namespace {

// Owns one merge-backend child process. The constructor blocks until the child has printed its
// first line, closed its stdout or been silent for ten seconds, so a test can read Port() straight
// away. A port of 0 means that no listening line was seen.
class BackendProcess {
public:
    // `extra`: further arguments; `expectListening` false for a start that is to be refused.
    BackendProcess(const std::filesystem::path& dataDir, const std::filesystem::path& designDir,
                   const std::vector<std::string>& extra = {}, bool expectListening = true) {
        const std::string binary = FindBinary();
        // Leaving here keeps pid_ at -1 and port_ at 0, so the destructor has nothing to stop and
        // the caller's check of Port() ends the test.
        if (access(binary.c_str(), X_OK) != 0) {
            ADD_FAILURE() << "merge-backend not found at " << binary;
            return;
        }
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, stdout becomes the write end of the pipe. The actions run in the order
        // they are added.
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        // Port 0 is no fixed port: the one really in use is read from the child's output below, so
        // backends started side by side need not agree on a number.
        std::vector<std::string> args = {binary,        "--port", "0", "--data-dir", dataDir.string(), "--design-dir",
                                         designDir.string(), "--keep-alive", "1"};
        args.insert(args.end(), extra.begin(), extra.end());
        // These pointers lead into the strings of args, so args must not change or go away before
        // the spawn. The closing null pointer marks the end of the list.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to drop its own copy of the write end. While it is open, read never
        // reports the end of the stream, and a child that exits without a word would cost the full
        // ten seconds of poll.
        close(pipeFds[1]);
        if (rc != 0) {
            close(pipeFds[0]);
            pid_ = -1;
            ADD_FAILURE() << "cannot start merge-backend";
            return;
        }
        // The first line on stdout names the port: "listening 127.0.0.1:<port>".
        std::string line;
        // The line may arrive in pieces, so reading goes on until a newline. The ten seconds apply
        // to each wait, not to the whole loop; the end of the stream or an error ends it too.
        pollfd fd{pipeFds[0], POLLIN, 0};
        while (line.find('\n') == std::string::npos && poll(&fd, 1, 10000) > 0) {
            char buffer[256];
            const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
            if (got <= 0) break;
            line.append(buffer, static_cast<std::size_t>(got));
        }
        close(pipeFds[0]);
        const auto colon = line.rfind(':');
        if (line.rfind("listening 127.0.0.1:", 0) == 0 && colon != std::string::npos) port_ = std::stoi(line.substr(colon + 1));
        if (expectListening) {
            EXPECT_GT(port_, 0) << "merge-backend said: " << line;
        }
    }
    // A test that leaves early through a failed ASSERT still ends its child here. After an
    // explicit Stop pid_ is -1, and nothing is signalled twice.
    ~BackendProcess() {
        if (pid_ > 0) Stop(SIGKILL);
    }
    int Port() const { return port_; }
    // MERGE_BINARY_DIR/merge-backend; without that variable, the build folder above this test binary.
    static std::string FindBinary() {
        if (const char* dir = std::getenv("MERGE_BINARY_DIR")) return std::string(dir) + "/merge-backend";
        std::error_code ec;
        // If the link cannot be read, the path is empty and the loop is skipped. Otherwise three
        // folders are tried: for /b/tests/server/run these are /b/tests/server, /b/tests and /b.
        auto dir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
        for (int up = 0; up < 3 && !dir.empty(); ++up, dir = dir.parent_path()) {
            if (std::filesystem::exists(dir / "merge-backend")) return (dir / "merge-backend").string();
        }
        // posix_spawn does not search PATH, so this bare name means a file in the current
        // directory.
        return "merge-backend";
    }
    // Sends the signal and returns the exit status (of a backend that ended by itself, too).
    int Stop(int signal) {
        if (pid_ <= 0) return -1;
        // A child that has already ended stays a zombie until waitpid collects it. Its pid cannot
        // pass to another process meanwhile, the signal changes nothing, and the status is that of
        // its own exit. The value returned is the raw wait status, to be read with WIFEXITED and
        // WEXITSTATUS.
        kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// Each test gets a fixture of its own, while the backends started within one test share data_.
// That is what makes a second BackendProcess a restart on the first one's data.
class BackendProcessTest : public ::testing::Test {
protected:
    BackendProcessTest() {
        // A write to a connection whose backend was killed must come back as an error and not end
        // the test program. An ignored signal stays ignored across the spawn, so the child also
        // starts that way, which matters once the read end of its stdout is closed.
        std::signal(SIGPIPE, SIG_IGN);
        WriteDesign(design_.Path());
    }

    static std::unique_ptr<httplib::Client> Connect(int port) {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_connection_timeout(5);
        client->set_read_timeout(10);
        return client;
    }
    // The customId is fixed, so a login after a restart asks for the same account; expectNew then
    // tells whether the account was kept. A failed login returns an empty ticket.
    static std::string Login(httplib::Client& client, bool expectNew) {
        auto res = client.Post("/v1/login", R"({"customId":"process/user+1","createAccount":true})", "application/json");
        EXPECT_TRUE(res && res->status == 200);
        if (!res || res->status != 200) return {};
        const json body = json::parse(res->body);
        EXPECT_EQ(body["newlyCreated"].get<bool>(), expectNew);
        return body["sessionTicket"];
    }
    // args is taken by value because the session fields are added to it. The result is empty when
    // no answer came, so callers test it before they look at the status.
    static httplib::Result Call(httplib::Client& client, const std::string& ticket, const std::string& name, json args) {
        args["sessionId"] = ticket;
        args["appVersion"] = "1.2.3";
        args["platform"] = "Linux";
        return client.Post("/v1/function/" + name, httplib::Headers{{"Authorization", "Bearer " + ticket}}, args.dump(),
                           "application/json");
    }
    // Without an answer this is a null json. Looking up a currency in it gives null, so a
    // comparison with a balance fails as a normal expectation.
    static json Wallet(httplib::Client& client, const std::string& ticket) {
        auto res = Call(client, ticket, "getUserProfile", json::object());
        EXPECT_TRUE(res && res->status == 200);
        if (!res) return nullptr;
        return json::parse(res->body)["functionResult"]["profile"]["currency"]["VirtualCurrency"];
    }

    testsupport::TempDir design_;
    testsupport::TempDir data_;
};

TEST_F(BackendProcessTest, DataSurvivesARestart) {
    {
        BackendProcess backend(data_.Path(), design_.Path());
        ASSERT_GT(backend.Port(), 0);
        auto client = Connect(backend.Port());
        const std::string ticket = Login(*client, true);
        auto add = Call(*client, ticket, "addCurrency", {{"currencyId", "HC"}, {"amount", 15}});
        ASSERT_TRUE(add && add->status == 200);
        // The value of "locations" is itself JSON text inside a JSON string. The profile read
        // after the restart has to show it as a parsed object with an array.
        auto write = client->Post("/v1/userdata", httplib::Headers{{"Authorization", "Bearer " + ticket}},
                                  R"({"data":{"locations":"{\"unlockedLocations\":[\"1\",\"2\"]}"}})", "application/json");
        ASSERT_TRUE(write && write->status == 200);
        // Closes the client's connection before the backend is asked to end.
        client.reset();
        const int status = backend.Stop(SIGTERM);
        // The backend has to handle SIGTERM and exit with 0. If the signal itself ended it,
        // WIFEXITED would be false.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    BackendProcess backend(data_.Path(), design_.Path());
    ASSERT_GT(backend.Port(), 0);
    auto client = Connect(backend.Port());
    const std::string ticket = Login(*client, false);
    // The 15 added above come on top of the 10 HC this account starts with.
    EXPECT_EQ(Wallet(*client, ticket)["HC"], 25);
    auto profile = Call(*client, ticket, "getUserProfile", json::object());
    ASSERT_TRUE(profile);
    EXPECT_EQ(json::parse(profile->body)["functionResult"]["profile"]["locations"]["unlockedLocations"],
              json::array({"1", "2"}));
}

TEST_F(BackendProcessTest, SigkillMidStreamLosesNoAcknowledgedWrite) {
    int acknowledged = 0;
    {
        BackendProcess backend(data_.Path(), design_.Path());
        ASSERT_GT(backend.Port(), 0);
        // Both are shared by the writer thread and the test thread. The ticket needs no such care:
        // it is set before the thread starts and only read afterwards.
        std::atomic<int> acked{0};
        std::atomic<bool> stop{false};
        std::string ticket;
        {
            auto client = Connect(backend.Port());
            ticket = Login(*client, true);
        }
        std::thread writer([&] {
            auto client = Connect(backend.Port());
            // The account starts with 100 SC and each write adds 1, so write i must answer 100 +
            // i. Only then is i stored in acked, which therefore never counts a write without a
            // good answer. After the kill the missing answer ends the loop.
            for (int i = 1; !stop && i < 100000; ++i) {
                auto res = Call(*client, ticket, "addCurrency",
                                {{"currencyId", "SC"}, {"amount", 1}, {"requestId", fmt::format("w{}", i)}});
                if (!res || res->status != 200) break;
                if (json::parse(res->body)["functionResult"]["balance"] != 100 + i) break;
                acked = i;
            }
        });
        while (acked < 40) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The kill comes before stop is set, so that it strikes while the writer is still sending.
        // The count is read after the join, since an answer may still be processed in between.
        backend.Stop(SIGKILL);
        stop = true;
        writer.join();
        acknowledged = acked;
    }
    BackendProcess backend(data_.Path(), design_.Path());
    ASSERT_GT(backend.Port(), 0);
    auto client = Connect(backend.Port());
    const std::string ticket = Login(*client, false);
    // Exactly a prefix: every acknowledged write, plus at most the one in flight.
    const int stored = Wallet(*client, ticket)["SC"].get<int>() - 100;
    EXPECT_GE(stored, acknowledged);
    EXPECT_LE(stored, acknowledged + 1);
    // The client repeats the unanswered write with its request id: it is applied exactly once.
    auto repeat = Call(*client, ticket, "addCurrency",
                       {{"currencyId", "SC"}, {"amount", 1}, {"requestId", fmt::format("w{}", acknowledged + 1)}});
    ASSERT_TRUE(repeat && repeat->status == 200);
    // With 57 acknowledged writes, 57 or 58 are stored. Repeating w58 has to give 158 in both
    // cases, whether it is applied now or was already applied before the kill.
    EXPECT_EQ(json::parse(repeat->body)["functionResult"]["balance"], 100 + acknowledged + 1);
    EXPECT_EQ(Wallet(*client, ticket)["SC"], 100 + acknowledged + 1);
}

// The backend's clock moved back and forth through its offset file: the daily track pays what one
// day gives however often the clock jumps, and each day first reached pays once. On the shipped
// design data, with the calls the game makes; times are given from noon of a fixed day.
TEST_F(BackendProcessTest, ClockJumpsPayTheDailyTrackOncePerDay) {
    using namespace std::chrono;
    testsupport::TempDir clockDir;
    const auto offsetFile = clockDir.Path() / "offset";
    const auto noon = sys_days(year(2031) / 3 / 4) + hours(12);
    // The file holds the distance from the real clock to the wanted time in whole seconds, so it
    // is worked out anew at each move.
    auto moveTo = [&](seconds fromNoon) {
        const auto offset = duration_cast<seconds>(noon + fromNoon - system_clock::now());
        testsupport::WriteFile(clockDir.Path() / "offset.new", std::to_string(offset.count()) + "\n");
        std::filesystem::rename(clockDir.Path() / "offset.new", offsetFile);  // never half a file
    };
    // The offset file must exist before the backend starts, as a missing one is refused.
    moveTo(0s);
    BackendProcess backend(data_.Path(), testsupport::SourceDir() / "assets", {"--clock-offset-file", offsetFile.string()});
    ASSERT_GT(backend.Port(), 0);
    auto client = Connect(backend.Port());

    // Completes all of today's tasks and collects every reward there is: how many were paid.
    std::size_t perDay = 0;
    auto collectAll = [&](const std::string& ticket, server::TimePoint now, const std::string& what) {
        auto res = Call(*client, ticket, "getDailyTasks", json::object());
        if (!res || res->status != 200) {
            ADD_FAILURE() << what << ": " << (res ? res->body : "no answer");
            return 0;
        }
        const json model = json::parse(res->body)["functionResult"]["dailyTasksModel"];
        const auto reset = server::ParseDate(model.value("nextReset", ""));
        // The next reset is the next day start as the backend's clock runs now, never further.
        EXPECT_TRUE(reset && *reset > now && *reset <= now + 24h) << what << ": " << model.dump();
        json updates = json::array();
        // The progress, 1 << 30, is so large that the test need not know a task's target, and it
        // still fits an int.
        for (const auto& task : model["tasks"]) updates.push_back({{"taskId", task["id"]}, {"progress", 1 << 30}});
        // One reward per task and one for the day. As the largest count seen is kept, the sums
        // below hold only if every paying day offers equally many tasks.
        perDay = std::max(perDay, updates.size() + 1);
        Call(*client, ticket, "setBatchedDailyTasksProgress", {{"taskUpdates", updates}});
        // A refused collection is answered with an "error" in the function's result.
        auto pays = [](const httplib::Result& collect) {
            return collect && collect->status == 200 && !json::parse(collect->body)["functionResult"].contains("error");
        };
        int paid = 0;
        // Each reward is requested even where it should be refused, and every success adds 1. A
        // reward paid a second time thus shows up in the sum.
        for (const auto& task : model["tasks"]) paid += pays(Call(*client, ticket, "collectDailyTaskReward", {{"id", task["id"]}}));
        paid += pays(Call(*client, ticket, "collectDailyReward", {{"dayIndex", model["currentDay"]}}));
        return paid;
    };

    struct Step {
        const char* what;
        seconds fromNoon;
        bool pays;  // a day reached for the first time
    };
    // Only a day later than all those before it pays. The day at -24h is new at the second step
    // and still gives nothing; -144h is a week before the day at 24h.
    const std::vector<Step> steps = {
        {"the first day", 0s, true},           {"a day back", -24h, false},         {"the first day again", 0s, false},
        {"two days back", -48h, false},        {"a week back", -168h, false},       {"the first day once more", 0s, false},
        {"the next day", 24h, true},           {"back to the first day", 0s, false}, {"the next day again", 24h, false},
        {"a week back from it", -144h, false}, {"the next day once more", 24h, false}, {"the day after", 48h, true},
    };
    int days = 0;
    int paid = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto& step = steps[i];
        moveTo(step.fromNoon);
        // A jump of more than a day idles the session: the game logs in again.
        auto login = client->Post("/v1/login", R"({"customId":"clock/user","createAccount":true})", "application/json");
        ASSERT_TRUE(login && login->status == 200) << step.what;
        EXPECT_EQ(json::parse(login->body)["newlyCreated"].get<bool>(), i == 0) << step.what;
        paid += collectAll(json::parse(login->body)["sessionTicket"], time_point_cast<milliseconds>(noon + step.fromNoon),
                           step.what);
        days += step.pays;
        // The running total is compared after each step, so a wrong payment is reported where it
        // happens. With four tasks perDay is 5: paid stays at 5 for six steps, is 10 from "the
        // next day" on and 15 at the end.
        EXPECT_EQ(paid, days * static_cast<int>(perDay)) << step.what;
    }
    // Shows that there were tasks to collect. With perDay at 0 the comparisons above would hold
    // without a single payment.
    EXPECT_GT(perDay, 1u);

    // An offset file that later holds no number leaves the clock where it was.
    testsupport::WriteFile(clockDir.Path() / "offset.new", "nan");
    std::filesystem::rename(clockDir.Path() / "offset.new", offsetFile);
    auto login = client->Post("/v1/login", R"({"customId":"clock/user","createAccount":true})", "application/json");
    ASSERT_TRUE(login && login->status == 200);
    auto daily = Call(*client, json::parse(login->body)["sessionTicket"], "getDailyTasks", json::object());
    ASSERT_TRUE(daily && daily->status == 200);
    // The last step stood at noon of 4 March plus 48 hours, which is 6 March, so the next day
    // start is 7 March. A clock that had dropped its offset would give another date.
    EXPECT_EQ(json::parse(daily->body)["functionResult"]["dailyTasksModel"]["nextReset"], "2031-03-07T00:00:00.000Z");
    EXPECT_EQ(backend.Stop(SIGTERM), 0);
}

// An offset file that holds no finite number of seconds stops the backend at its start.
TEST_F(BackendProcessTest, AClockOffsetThatIsNoNumberStopsTheBackend) {
    testsupport::TempDir clockDir;
    const auto offsetFile = clockDir.Path() / "offset";
    // Beside text that is no number there are numbers with something after them, a hexadecimal one
    // and 1e300, which is finite as a double but far beyond a 64-bit count of seconds.
    for (const std::string text : {"nan", "inf", "-inf", "", " \n", "12abc", "1e300", "0x10", "1 2", "--5"}) {
        testsupport::WriteFile(offsetFile, text);
        BackendProcess backend(data_.Path(), design_.Path(), {"--clock-offset-file", offsetFile.string()}, false);
        EXPECT_EQ(backend.Port(), 0) << '"' << text << '"';
        const int status = backend.Stop(SIGKILL);
        // The backend must have ended by itself with 1. One still running would be killed by Stop,
        // and WIFEXITED would then be false.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << '"' << text << "\": " << status;
    }
    BackendProcess missing(data_.Path(), design_.Path(), {"--clock-offset-file", (clockDir.Path() / "none").string()}, false);
    EXPECT_EQ(missing.Port(), 0);
    // Fractions and white space are numbers.
    testsupport::WriteFile(offsetFile, " -86400.5\n");
    // This offset is one day and half a second back, with white space on both sides.
    BackendProcess backend(data_.Path(), design_.Path(), {"--clock-offset-file", offsetFile.string()});
    EXPECT_GT(backend.Port(), 0);
}

}  // namespace
}  // namespace servertest
