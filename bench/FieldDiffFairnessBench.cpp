// One large field difference against everybody else: a 40,000-entry "updateFieldPartially"
// (about 1 MB) is answered over loopback HTTP while a second player asks for the profile.
//
// Counters, each from the same run:
//   diff_s          wall time of the large difference's answer (refused or applied); goal < 0.2 s
//   alone_s         the second player's getUserProfile with nothing else going on (the yardstick)
//   meanwhile_s     the same call sent while the difference is being answered
//   extra_wait_s    meanwhile_s - alone_s; goal <= 0.1 s
//   extra_over_alone  extra_wait_s / alone_s

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "server/GameServer.hpp"
#include "server/HttpService.hpp"
#include "server/Log.hpp"

namespace {

using nlohmann::json;
using Steady = std::chrono::steady_clock;

double Seconds(Steady::duration d) { return std::chrono::duration<double>(d).count(); }

// 20,000 cells and 20,000 items set: every entry is looked up among those before it.
std::string LargeDifference() {
    json cells = json::array();
    json items = json::array();
    for (int i = 0; i < 20'000; ++i) {
        const std::string r = std::to_string(100'000 + i);
        cells.push_back({{"x", i % 200}, {"y", i / 200}, {"r", r}});
        items.push_back({{"d", "1"}, {"r", r}});
    }
    return json({{"fieldDiff", {{"cells", {{"set", cells}}}}}, {"itemDiff", {{"elements", {{"set", items}}}}}}).dump();
}

struct Player {
    std::string ticket;
    httplib::Headers headers;
    std::string Args(json args = json::object()) const {
        args["sessionId"] = ticket;
        args["appVersion"] = "9.9.9";
        args["platform"] = "Linux";
        return args.dump();
    }
};

void BM_LargeFieldDifferenceHoldsUpNobody(benchmark::State& state) {
    std::signal(SIGPIPE, SIG_IGN);
    server::log::SetLevel(spdlog::level::err);
    const auto dataDir = std::filesystem::temp_directory_path() / ("merge-bench-diff-" + std::to_string(std::random_device{}()));
    server::GameServer::Config config;
    config.dataDir = dataDir;
    config.designDir = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
    auto backend = std::make_unique<server::GameServer>(std::move(config));
    Player a{backend->Login("bench-large", true).value().sessionTicket, {}};
    Player b{backend->Login("bench-other", true).value().sessionTicket, {}};
    a.headers = {{"Authorization", "Bearer " + a.ticket}};
    b.headers = {{"Authorization", "Bearer " + b.ticket}};
    // The body cap is raised so that the 1 MB difference, escaped inside its argument object,
    // reaches the function at all.
    server::HttpService::Settings settings{0, 5, 4 * 1024 * 1024};
    server::HttpService service(*backend, settings);
    if (!service.Start()) {
        state.SkipWithError("cannot bind");
        return;
    }
    const std::string diff = LargeDifference();
    const std::string diffArgs = a.Args({{"fieldDiff", diff}});
    const std::string profileArgs = b.Args();
    auto profile = [&](httplib::Client& client) {
        const auto start = Steady::now();
        auto res = client.Post("/v1/function/getUserProfile", b.headers, profileArgs, "application/json");
        if (!res || res->status != 200) state.SkipWithError("getUserProfile failed");
        return Steady::now() - start;
    };

    httplib::Client otherClient("127.0.0.1", service.Port());
    otherClient.set_keep_alive(true);
    httplib::Client largeClient("127.0.0.1", service.Port());
    largeClient.set_keep_alive(true);
    largeClient.set_read_timeout(60);

    std::vector<double> diffTimes, alone, meanwhile;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) alone.push_back(Seconds(profile(otherClient)));

        std::atomic<bool> sent{false};
        Steady::duration diffTime{};
        std::thread large([&] {
            sent = true;
            const auto start = Steady::now();
            auto res = largeClient.Post("/v1/function/updateFieldPartially", a.headers, diffArgs, "application/json");
            diffTime = Steady::now() - start;
            if (!res) state.SkipWithError("the difference got no answer");
        });
        while (!sent) std::this_thread::yield();
        // The profile call goes out while the difference is on its way in and being answered.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        meanwhile.push_back(Seconds(profile(otherClient)));
        large.join();
        diffTimes.push_back(Seconds(diffTime));
    }
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double aloneS = median(alone);
    const double meanwhileS = median(meanwhile);
    state.counters["diff_s"] = median(diffTimes);
    state.counters["alone_s"] = aloneS;
    state.counters["meanwhile_s"] = meanwhileS;
    state.counters["extra_wait_s"] = meanwhileS - aloneS;
    state.counters["extra_over_alone"] = aloneS > 0 ? (meanwhileS - aloneS) / aloneS : 0.0;
    state.counters["entries"] = 40'000;
    state.counters["diff_bytes"] = static_cast<double>(diff.size());
    otherClient.stop();
    largeClient.stop();
    service.Stop();
    backend.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}
BENCHMARK(BM_LargeFieldDifferenceHoldsUpNobody)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
