// Round trip of one server function call through the game's client: the request queue's late
// pass starts it, the transport answers in a later frame, the client reads the typed answer.
// Frames are pumped in a loop until the answer is in; over HTTP a frame waits for an answer on its
// way, so a call takes two or three frames. CPU is the process's (the HTTP server's threads too).

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "app/localdata/GuidGenerator.hpp"
#include "app/signals/UiSignals.hpp"
#include "backend/ApiRequestQueue.hpp"
#include "BenchProcess.hpp"
#include "backend/LoginClientApi.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "platform/backend/EmbeddedBackendClient.hpp"
#include "platform/backend/HttpBackendClient.hpp"
#include "server/GameServer.hpp"
#include "server/HttpService.hpp"
#include "server/Log.hpp"

namespace {

class ClientRig {
public:
    // Over HTTP to the in-process service, or to `url` (a backend in its own process) when given.
    explicit ClientRig(bool http, const std::string& url = {}) {
        server::log::SetLevel(spdlog::level::warn);
        engine::log::Configure(engine::log::Level::Warning);
        dataDir_ = std::filesystem::temp_directory_path() / ("merge-client-bench-" + std::to_string(std::random_device{}()));
        server::GameServer::Config config;
        config.dataDir = dataDir_;
        config.designDir = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
        server_ = std::make_shared<server::GameServer>(std::move(config));
        if (http) {
            std::signal(SIGPIPE, SIG_IGN);
            platform::backend::HttpBackendClient::Settings settings;
            if (url.empty()) {
                service_ = std::make_unique<server::HttpService>(*server_, server::HttpService::Settings{0, 1, 1024 * 1024});
                service_->Start();
                settings.url = "http://127.0.0.1:" + std::to_string(service_->Port());
            } else {
                settings.url = url;
            }
            backend_ = platform::backend::HttpBackendClient::Create(loop_, settings);
        } else {
            backend_ = std::make_unique<platform::backend::EmbeddedBackendClient>(loop_, server_);
        }
        bus_.DeclareSignal<Signals::UI::ShowWindowSignal>().OptionalSubscriber();
        queue_ = std::make_unique<ClientApi::ApiRequestQueue>(*backend_, bus_, guids_);
        loop_.Add(engine::FramePhase::Coroutines, [this](const engine::FrameTime& f) { scheduler_.RunFrame(f); });
        loop_.Add(engine::FramePhase::LateUpdate, [this](const engine::FrameTime&) { queue_->LateTick(); });
        ClientApi::LoginClientApi login(*queue_, *backend_);
        bool done = false;
        login.Login("bench-device", [&](const std::string&, const ClientApi::LoginClientModel&) { done = true; }, nullptr);
        while (!done) Frame();
    }
    ~ClientRig() {
        queue_.reset();
        backend_.reset();
        if (service_) service_->Stop();
        server_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    void Frame() {
        clock_.Advance(1.0 / 60.0);
        loop_.Step();
    }
    // One getUserProfile through the queue; returns the frames it took.
    int RoundTrip() {
        bool answered = false;
        platform::backend::ExecuteFunctionRequest request;
        request.FunctionName = "getUserProfile";
        queue_->ExecuteCloudScript(
            request, [&](const platform::backend::ExecuteFunctionResult&) { answered = true; },
            [&](const platform::backend::BackendFailure&) { answered = true; });
        int frames = 0;
        while (!answered) {
            Frame();
            ++frames;
        }
        // The release happens in the answer's frame; one more late pass leaves the queue idle.
        return frames;
    }

private:
    std::filesystem::path dataDir_;
    engine::ManualClock clock_;
    engine::FrameLoop loop_{clock_};
    engine::Scheduler scheduler_;
    engine::Scheduler::ScopedCurrent current_{scheduler_};
    engine::SignalBus bus_;
    Core::Services::GuidGenerator guids_;
    std::shared_ptr<server::GameServer> server_;
    std::unique_ptr<server::HttpService> service_;
    std::unique_ptr<platform::backend::IBackendClient> backend_;
    std::unique_ptr<ClientApi::ApiRequestQueue> queue_;
};

void BM_ClientRoundTripEmbedded(benchmark::State& state) {
    ClientRig rig(false);
    std::int64_t frames = 0;
    for (auto _ : state) frames += rig.RoundTrip();
    state.counters["frames/call"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ClientRoundTripEmbedded)->MeasureProcessCPUTime();

void BM_ClientRoundTripHttp(benchmark::State& state) {
    ClientRig rig(true);
    std::int64_t frames = 0;
    for (auto _ : state) frames += rig.RoundTrip();
    state.counters["frames/call"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ClientRoundTripHttp)->MeasureProcessCPUTime();

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Embedded and HTTP calls taken in turn, each one's CPU counted apart.
struct SideBySide {
    double embeddedCpu = 0.0, httpCpu = 0.0;
    std::int64_t httpFrames = 0;

    void Run(benchmark::State& state, ClientRig& embedded, ClientRig& http) {
        for (auto _ : state) {
            double before = ProcessCpuSeconds();
            embedded.RoundTrip();
            embeddedCpu += ProcessCpuSeconds() - before;
            before = ProcessCpuSeconds();
            httpFrames += http.RoundTrip();
            httpCpu += ProcessCpuSeconds() - before;
        }
    }
    // "ratio" is HTTP's CPU per call over the embedded one's.
    void Report(benchmark::State& state) const {
        state.counters["embedded_us"] = benchmark::Counter(embeddedCpu * 1e6, benchmark::Counter::kAvgIterations);
        state.counters["http_us"] = benchmark::Counter(httpCpu * 1e6, benchmark::Counter::kAvgIterations);
        state.counters["http_frames/call"] = benchmark::Counter(static_cast<double>(httpFrames), benchmark::Counter::kAvgIterations);
        state.counters["ratio"] = embeddedCpu > 0.0 ? httpCpu / embeddedCpu : 0.0;
    }
};

// Both transports side by side in one run, the HTTP service in this process: its threads' CPU
// counts as the HTTP call's.
void BM_ClientRoundTripHttpAgainstEmbedded(benchmark::State& state) {
    ClientRig embedded(false);
    ClientRig http(true);
    SideBySide run;
    run.Run(state, embedded, http);
    run.Report(state);
}
BENCHMARK(BM_ClientRoundTripHttpAgainstEmbedded)->MeasureProcessCPUTime();

// The backend as it runs for the game: `merge-backend` in its own process, on a free port.
class BackendProcess {
public:
    BackendProcess() {
        const auto program = bench::BuiltProgram("merge-backend");
        if (program.empty()) return;
        dataDir_ = std::filesystem::temp_directory_path() / ("merge-backend-bench-" + std::to_string(std::random_device{}()));
        const std::string design = (std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string();
        const bench::Spawned child = bench::SpawnPiped(
            program, {"merge-backend", "--port", "0", "--data-dir", dataDir_.string(), "--design-dir", design}, 1);
        if (child.pid < 0) return;
        pid_ = child.pid;
        out_ = child.out;
        // Its first line: "listening 127.0.0.1:PORT".
        std::string line;
        char c;
        while (::read(out_, &c, 1) == 1 && c != '\n') line += c;
        const auto colon = line.rfind(':');
        if (line.rfind("listening ", 0) == 0 && colon != std::string::npos) url_ = "http://127.0.0.1" + line.substr(colon);
    }
    ~BackendProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (out_ >= 0) ::close(out_);
        std::error_code ec;
        if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
    }
    const std::string& Url() const { return url_; }
    // The CPU the backend process has spent so far.
    double CpuSeconds() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        if (close == std::string::npos) return 0.0;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        double ticks = 0.0;
        for (int i = 3; fields >> field; ++i) {
            if (i == 14 || i == 15) ticks += std::stod(field);
            if (i == 15) break;
        }
        return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string url_;
    std::filesystem::path dataDir_;
};

// The game's side of a call to a backend in its own process, as the game runs against
// `merge-backend`, side by side with the embedded one: "ratio" is the game process's CPU per HTTP
// call over its CPU per embedded call (which does the backend's work too). "backend_us" is what
// the backend process spent per call, from its tick counts (coarse: read it over many calls).
void BM_ClientRoundTripHttpBackendApartAgainstEmbedded(benchmark::State& state) {
    BackendProcess backend;
    if (backend.Url().empty()) {
        state.SkipWithError("merge-backend could not be started next to the benchmarks");
        return;
    }
    ClientRig embedded(false);
    ClientRig http(true, backend.Url());
    SideBySide run;
    const double backendBefore = backend.CpuSeconds();
    run.Run(state, embedded, http);
    const double backendCpu = backend.CpuSeconds() - backendBefore;
    run.Report(state);
    state.counters["backend_us"] = benchmark::Counter(backendCpu * 1e6, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ClientRoundTripHttpBackendApartAgainstEmbedded)->MeasureProcessCPUTime();

}  // namespace
