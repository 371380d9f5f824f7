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

extern char** environ;

namespace servertest {
namespace {

class BackendProcess {
public:
    BackendProcess(const std::filesystem::path& dataDir, const std::filesystem::path& designDir) {
        const std::string binary = FindBinary();
        if (access(binary.c_str(), X_OK) != 0) {
            ADD_FAILURE() << "merge-backend not found at " << binary;
            return;
        }
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::vector<std::string> args = {binary,        "--port", "0", "--data-dir", dataDir.string(), "--design-dir",
                                         designDir.string(), "--keep-alive", "1"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        if (rc != 0) {
            close(pipeFds[0]);
            pid_ = -1;
            ADD_FAILURE() << "cannot start merge-backend";
            return;
        }
        // The first line on stdout names the port: "listening 127.0.0.1:<port>".
        std::string line;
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
        EXPECT_GT(port_, 0) << "merge-backend said: " << line;
    }
    ~BackendProcess() {
        if (pid_ > 0) Stop(SIGKILL);
    }
    int Port() const { return port_; }
    // MERGE_BINARY_DIR/merge-backend; without that variable, the build folder above this test binary.
    static std::string FindBinary() {
        if (const char* dir = std::getenv("MERGE_BINARY_DIR")) return std::string(dir) + "/merge-backend";
        std::error_code ec;
        auto dir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
        for (int up = 0; up < 3 && !dir.empty(); ++up, dir = dir.parent_path()) {
            if (std::filesystem::exists(dir / "merge-backend")) return (dir / "merge-backend").string();
        }
        return "merge-backend";
    }
    // Sends the signal and returns the exit status.
    int Stop(int signal) {
        if (pid_ <= 0) return -1;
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

class BackendProcessTest : public ::testing::Test {
protected:
    BackendProcessTest() {
        std::signal(SIGPIPE, SIG_IGN);
        WriteDesign(design_.Path());
    }

    static std::unique_ptr<httplib::Client> Connect(int port) {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_connection_timeout(5);
        client->set_read_timeout(10);
        return client;
    }
    static std::string Login(httplib::Client& client, bool expectNew) {
        auto res = client.Post("/v1/login", R"({"customId":"process/user+1","createAccount":true})", "application/json");
        EXPECT_TRUE(res && res->status == 200);
        if (!res || res->status != 200) return {};
        const json body = json::parse(res->body);
        EXPECT_EQ(body["newlyCreated"].get<bool>(), expectNew);
        return body["sessionTicket"];
    }
    static httplib::Result Call(httplib::Client& client, const std::string& ticket, const std::string& name, json args) {
        args["sessionId"] = ticket;
        args["appVersion"] = "1.2.3";
        args["platform"] = "Linux";
        return client.Post("/v1/function/" + name, httplib::Headers{{"Authorization", "Bearer " + ticket}}, args.dump(),
                           "application/json");
    }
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
        auto write = client->Post("/v1/userdata", httplib::Headers{{"Authorization", "Bearer " + ticket}},
                                  R"({"data":{"locations":"{\"unlockedLocations\":[\"1\",\"2\"]}"}})", "application/json");
        ASSERT_TRUE(write && write->status == 200);
        client.reset();
        const int status = backend.Stop(SIGTERM);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    BackendProcess backend(data_.Path(), design_.Path());
    ASSERT_GT(backend.Port(), 0);
    auto client = Connect(backend.Port());
    const std::string ticket = Login(*client, false);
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
        std::atomic<int> acked{0};
        std::atomic<bool> stop{false};
        std::string ticket;
        {
            auto client = Connect(backend.Port());
            ticket = Login(*client, true);
        }
        std::thread writer([&] {
            auto client = Connect(backend.Port());
            for (int i = 1; !stop && i < 100000; ++i) {
                auto res = Call(*client, ticket, "addCurrency",
                                {{"currencyId", "SC"}, {"amount", 1}, {"requestId", fmt::format("w{}", i)}});
                if (!res || res->status != 200) break;
                if (json::parse(res->body)["functionResult"]["balance"] != 100 + i) break;
                acked = i;
            }
        });
        while (acked < 40) std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
    EXPECT_EQ(json::parse(repeat->body)["functionResult"]["balance"], 100 + acknowledged + 1);
    EXPECT_EQ(Wallet(*client, ticket)["SC"], 100 + acknowledged + 1);
}

}  // namespace
}  // namespace servertest
