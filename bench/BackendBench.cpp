// Round trip of one server function call: in-process and over loopback HTTP.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>

#include "server/GameServer.hpp"
#include "server/HttpService.hpp"
#include "server/Log.hpp"

namespace {

using nlohmann::json;

// A backend on a fresh data folder over the shipped design data.
struct BenchBackend {
    // Each benchmark function builds its own backend, so folder, server and session ticket are not
    // shared between benchmarks.
    std::filesystem::path dataDir;
    std::unique_ptr<server::GameServer> server;
    std::string ticket;

    BenchBackend() {
        // Drops log lines below warning, so that writing them does not count in the timings.
        server::log::SetLevel(spdlog::level::warn);
        // The random suffix keeps runs, and the benchmarks within one run, from meeting each
        // other's data.
        dataDir = std::filesystem::temp_directory_path() / ("merge-bench-" + std::to_string(std::random_device{}()));
        server::GameServer::Config config;
        config.dataDir = dataDir;
        // Found from the path of this source file, two levels up and then "assets", so the source
        // tree must still be in place when the benchmark runs.
        config.designDir = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
        server = std::make_unique<server::GameServer>(std::move(config));
        ticket = server->Login("bench-user", true).value().sessionTicket;
    }
    ~BenchBackend() {
        // The server goes first, so that it no longer uses the folder when it is deleted. The
        // error_code overload keeps a failed deletion from throwing out of the destructor.
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    std::string Args(bool write, int i) const {
        json args = {{"sessionId", ticket}, {"appVersion", "9.9.9"}, {"platform", "Linux"}};
        if (write) {
            args["currencyId"] = "SC";
            args["amount"] = 1;
            // The counter makes each id new within a backend: i = 7 gives "bench-7".
            args["requestId"] = "bench-" + std::to_string(i);
        }
        return args.dump();
    }
};

void BM_InProcessGetUserProfile(benchmark::State& state) {
    BenchBackend backend;
    // Built once outside the loop, so the timing holds the call and not the making of its JSON.
    const std::string args = backend.Args(false, 0);
    for (auto _ : state) {
        auto result = backend.server->ExecuteFunction(backend.ticket, "getUserProfile", args);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_InProcessGetUserProfile);

// A committed write per call: one transaction, one flush of the write-ahead log (wall time: the
// flush is the disk's).
void BM_InProcessAddCurrency(benchmark::State& state) {
    BenchBackend backend;
    int i = 0;
    for (auto _ : state) {
        // The arguments change with each call and are built inside the loop, so their JSON is part
        // of the measured time.
        auto result = backend.server->ExecuteFunction(backend.ticket, "addCurrency", backend.Args(true, ++i));
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_InProcessAddCurrency)->UseRealTime();

// The disk's own price of one flush, side by side with the call: "ratio" is the call's wall time
// over a bare 4 KB write and fdatasync on the same disk.
void BM_InProcessAddCurrencyAgainstBareFlush(benchmark::State& state) {
    BenchBackend backend;
    // Placed in the data folder so that the probe hits the same disk as the server's own files; it
    // is removed along with the folder.
    const auto file = backend.dataDir / "flush-probe";
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        state.SkipWithError("cannot open the probe file");
        return;
    }
    const std::string page(4096, 'x');
    // The benchmark's own time covers both halves of an iteration, so each half is summed
    // separately with a steady clock.
    double callSeconds = 0.0, flushSeconds = 0.0;
    int i = 0;
    for (auto _ : state) {
        auto started = std::chrono::steady_clock::now();
        auto result = backend.server->ExecuteFunction(backend.ticket, "addCurrency", backend.Args(true, ++i));
        benchmark::DoNotOptimize(result);
        callSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        started = std::chrono::steady_clock::now();
        // Writing at offset 0 each time overwrites the same 4096 bytes, so the file stops growing
        // after the first pass. A short write counts as a failure, and the flush is then not
        // tried.
        if (::pwrite(fd, page.data(), page.size(), 0) != static_cast<ssize_t>(page.size()) || ::fdatasync(fd) != 0) {
            state.SkipWithError("the probe write failed");
            break;
        }
        flushSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    ::close(fd);
    // kAvgIterations divides the sum by the number of iterations: 0.5 s over 1000 calls is 500000
    // / 1000 = 500 microseconds. The ratio is taken from the two sums directly, so 0.5 s against
    // 0.2 s gives 2.5, and it stays 0 when no flush was timed.
    state.counters["call_us"] = benchmark::Counter(callSeconds * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["flush_us"] = benchmark::Counter(flushSeconds * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = flushSeconds > 0.0 ? callSeconds / flushSeconds : 0.0;
}
BENCHMARK(BM_InProcessAddCurrencyAgainstBareFlush)->UseRealTime();

void BM_HttpGetUserProfile(benchmark::State& state) {
    // Writing to a socket whose other end has closed raises SIGPIPE, which ends the process by
    // default; ignored, it becomes an ordinary write error. The setting is process-wide and stays
    // in force after this benchmark.
    std::signal(SIGPIPE, SIG_IGN);
    BenchBackend backend;
    server::HttpService service(*backend.server, {0, 1, 1024 * 1024});
    if (!service.Start()) {
        state.SkipWithError("cannot bind");
        return;
    }
    // Built only after Start has succeeded, because the port is asked of the running service.
    httplib::Client client("127.0.0.1", service.Port());
    // One connection serves all iterations, so connection setup is not timed again with each call.
    // Turning off Nagle's algorithm keeps small packets from being held back for an
    // acknowledgement.
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    const httplib::Headers headers = {{"Authorization", "Bearer " + backend.ticket}};
    const std::string args = backend.Args(false, 0);
    for (auto _ : state) {
        auto res = client.Post("/v1/function/getUserProfile", headers, args, "application/json");
        // `res` is empty when no HTTP answer arrived, so it is tested before the status is read.
        if (!res || res->status != 200) {
            state.SkipWithError("request failed");
            break;
        }
        benchmark::DoNotOptimize(res->body);
    }
    // The client lets go of its kept-alive connection before the service stops, and the service
    // stops while the server it refers to still exists.
    client.stop();
    service.Stop();
}
BENCHMARK(BM_HttpGetUserProfile);

}  // namespace
