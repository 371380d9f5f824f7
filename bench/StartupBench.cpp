// The headless start of the real game, from launch to the active map, over the embedded backend:
// the CPU the pipeline costs. The start's fixed waits (the 100 ms prewarm pause, the 1 s before
// the session, the 200 ms before the loading scene unloads) pass on the simulated clock and take
// no wall time, so what is measured is the work: frames, the backend's answers, the fills.
//
// The yardstick is a bare parse of the same bytes: every design file of the assets folder and
// every stored document of the player, parsed right after each start. The machine's speed drifts
// from one second to the next, so each start is set against the parse beside it: "ratio" is the
// median of those paired ratios, "mean_ratio" the sum of the starts' CPU over the parses'. In
// process, the start is set against a parse in process; the whole game process against a parse
// in this process (stricter) and against a whole parse program, started alike (like for like).

#include "app/Application.hpp"
#include "BenchProcess.hpp"
#include "engine/assets/SharedFiles.hpp"
#include "engine/core/Log.hpp"
#include "server/Log.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kAssets = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";

std::filesystem::path FreshDataDir() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("merge-startup-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    return dir;
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The CPU a run spent: from launch until the map is active, and then on its teardown.
struct RunCpu {
    double toMap = 0.0;
    double teardown = 0.0;
};

bool RunToMap(const std::filesystem::path& dataDir, RunCpu* cpu = nullptr) {
    const double launched = ProcessCpuSeconds();
    double mapReached = launched;
    bool reached = false;
    {
        App::LaunchOptions options;
        options.Headless = true;
        options.DataDir = dataDir;
        options.AssetsDir = kAssets;
        App::Application app(options);
        if (!app.Start()) return false;
        const double limit = App::Application::kMapTimeoutSeconds;
        while (app.MapReachedCount() == 0 && app.Loop().Time().unscaledTime < limit) {
            app.SimulatedClock()->Advance(options.FrameDelta);
            app.Step();
        }
        reached = app.MapReachedCount() > 0;
        mapReached = ProcessCpuSeconds();
    }
    if (cpu) {
        cpu->toMap += mapReached - launched;
        cpu->teardown += ProcessCpuSeconds() - mapReached;
    }
    return reached;
}

// Every design file of the assets folder.
std::vector<std::filesystem::path> DesignFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kAssets))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    return files;
}

// The player's stored documents, as the backend keeps them.
std::vector<std::string> StoredDocuments(const std::filesystem::path& dataDir) {
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataDir)) {
        if (entry.path().extension() != ".sqlite3") continue;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(entry.path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT body FROM documents", -1, &stmt, nullptr) == SQLITE_OK) {
                while (sqlite3_step(stmt) == SQLITE_ROW)
                    texts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                       static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
            }
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
    }
    return texts;
}

// The texts a start reads: the design files and the player's stored documents.
std::vector<std::string> StartBytes(const std::filesystem::path& dataDir) {
    std::vector<std::string> texts;
    for (const auto& file : DesignFiles()) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        texts.push_back(text.str());
    }
    for (auto& document : StoredDocuments(dataDir)) texts.push_back(std::move(document));
    return texts;
}

double BareParseCpu(const std::vector<std::string>& texts) {
    const double start = ProcessCpuSeconds();
    for (const auto& text : texts) benchmark::DoNotOptimize(nlohmann::json::parse(text, nullptr, false));
    return ProcessCpuSeconds() - start;
}

// The start's CPU and the bare parse's beside it, one pair per iteration.
struct Paired {
    std::vector<double> starts, parses;

    void Add(double start, double parse) {
        starts.push_back(start);
        parses.push_back(parse);
    }
    static double Median(std::vector<double> values) {
        if (values.empty()) return 0.0;
        const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
        std::nth_element(values.begin(), middle, values.end());
        if (values.size() % 2 == 1) return *middle;
        return (*middle + *std::max_element(values.begin(), middle)) / 2.0;
    }
    void Report(benchmark::State& state) const {
        std::vector<double> ratios;
        double startSum = 0.0, parseSum = 0.0;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            if (parses[i] > 0.0) ratios.push_back(starts[i] / parses[i]);
            startSum += starts[i];
            parseSum += parses[i];
        }
        state.counters["start_ms"] = Median(starts) * 1e3;
        state.counters["parse_ms"] = Median(parses) * 1e3;
        state.counters["ratio"] = Median(ratios);
        state.counters["mean_ratio"] = parseSum > 0.0 ? startSum / parseSum : 0.0;
    }
};

void Quiet() {
    engine::log::Configure(engine::log::Level::Error);
    server::log::SetLevel(spdlog::level::err);
}

// A returning player: the account and its documents exist already.
void BM_StartToMapReturningPlayer(benchmark::State& state) {
    Quiet();
    const auto dir = FreshDataDir();
    RunToMap(dir);  // creates the player
    for (auto _ : state) {
        // Each start is a fresh process's: nothing read or parsed by an earlier one is kept.
        engine::files::ClearSharedFiles();
        if (!RunToMap(dir)) state.SkipWithError("the map was not reached");
    }
    std::filesystem::remove_all(dir);
    engine::log::Configure(engine::log::Level::Info);
}
BENCHMARK(BM_StartToMapReturningPlayer)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// In process: the start's CPU, from launch until the map is active, over a bare parse of the
// bytes it reads, side by side. The teardown after it (scenes, services, the embedded backend)
// is no part of the start: it is counted on its own, "teardown_ms".
void BM_StartToMapAgainstBareParse(benchmark::State& state) {
    Quiet();
    const auto dir = FreshDataDir();
    RunToMap(dir);
    const auto texts = StartBytes(dir);
    Paired paired;
    double teardown = 0.0;
    for (auto _ : state) {
        engine::files::ClearSharedFiles();
        RunCpu run;
        if (!RunToMap(dir, &run)) state.SkipWithError("the map was not reached");
        paired.Add(run.toMap, BareParseCpu(texts));
        teardown += run.teardown;
    }
    paired.Report(state);
    state.counters["teardown_ms"] = benchmark::Counter(teardown * 1e3, benchmark::Counter::kAvgIterations);
    std::filesystem::remove_all(dir);
    engine::log::Configure(engine::log::Level::Info);
}
BENCHMARK(BM_StartToMapAgainstBareParse)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(30);

// The whole process (`merge-game --headless --until-map`, libraries loaded and all) against the
// same bare parse in this process, which loads no program and no library for it: the stricter of
// the two whole-process figures (the other sets the start against a parse program's launch). The
// game logs the CPU it has spent since launch when the map becomes active; that is the start
// ("ratio"). What the whole process spent, its exit included, is "process_ms".
struct ProcessRun {
    double reported = -1.0;  // the CPU it reports since launch (the game's: at the map); below zero: none
    double whole = 0.0;
};

// The CPU a program reports having spent since launch ("<ms> ms of CPU since launch"), in
// seconds; below zero when it reports none.
double ReportedCpu(const std::string& output) {
    constexpr std::string_view kSince = " ms of CPU since launch";
    const auto mark = output.find(kSince);
    if (mark == std::string::npos) return -1.0;
    std::size_t start = mark;
    while (start > 0 && (std::isdigit(static_cast<unsigned char>(output[start - 1])) || output[start - 1] == '.')) --start;
    if (start == mark) return -1.0;
    return std::stod(output.substr(start, mark - start)) * 1e-3;
}

// Runs `program` to its end, reading its `piped` stream (1 or 2): the CPU it reports having spent
// since launch ("reported", below zero when it failed or reported none) and all it spent ("whole").
ProcessRun RunReporting(const std::filesystem::path& program, std::vector<std::string> args, int piped) {
    const bench::Spawned child = bench::SpawnPiped(program, std::move(args), piped);
    if (child.pid < 0) return {};
    std::string output;
    char chunk[4096];
    for (ssize_t n; (n = ::read(child.out, chunk, sizeof chunk)) > 0;) output.append(chunk, static_cast<std::size_t>(n));
    ::close(child.out);
    int status = 0;
    rusage usage{};
    wait4(child.pid, &status, 0, &usage);
    ProcessRun run;
    run.whole = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) run.reported = ReportedCpu(output);
    return run;
}

ProcessRun RunProcess(const std::filesystem::path& game, const std::filesystem::path& dir) {
    return RunReporting(
        game, {"merge-game", "--headless", "--until-map", "--data-dir", dir.string(), "--assets", kAssets.string()},
        2);  // the log
}

// A fresh data folder where `game` has created the player, so that each start measured is a
// returning player's; empty (the benchmark skipped) when the game did not reach its map.
std::filesystem::path ReturningPlayerDir(benchmark::State& state, const std::filesystem::path& game) {
    auto dir = FreshDataDir();
    if (RunProcess(game, dir).reported >= 0.0) return dir;
    state.SkipWithError("merge-game did not reach the map");
    return {};
}

void BM_StartToMapProcessAgainstBareParse(benchmark::State& state) {
    Quiet();
    const auto game = bench::BuiltProgram("merge-game");
    if (game.empty()) {
        state.SkipWithError("merge-game is not built next to the benchmarks");
        return;
    }
    const auto dir = ReturningPlayerDir(state, game);
    if (dir.empty()) return;
    const auto texts = StartBytes(dir);
    Paired paired;
    double wholeCpu = 0.0;
    for (auto _ : state) {
        const ProcessRun run = RunProcess(game, dir);
        if (run.reported < 0.0) state.SkipWithError("merge-game did not reach the map");
        paired.Add(run.reported, BareParseCpu(texts));
        wholeCpu += run.whole;
    }
    paired.Report(state);
    state.counters["process_ms"] = benchmark::Counter(wholeCpu * 1e3, benchmark::Counter::kAvgIterations);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartToMapProcessAgainstBareParse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

// The files a start reads, as files: every design file of the assets folder, and the player's
// stored documents written out into `documentsDir`.
std::vector<std::string> StartFiles(const std::filesystem::path& dataDir, const std::filesystem::path& documentsDir) {
    std::vector<std::string> files;
    for (const auto& file : DesignFiles()) files.push_back(file.string());
    std::filesystem::create_directories(documentsDir);
    const auto documents = StoredDocuments(dataDir);
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const auto file = documentsDir / ("document-" + std::to_string(i) + ".json");
        std::ofstream(file, std::ios::binary) << documents[i];
        files.push_back(file.string());
    }
    return files;
}

// The bare parse as a process: `merge_bare_parse` reads and parses `files`; its CPU since launch
// when the last is parsed. Below zero when it failed.
double BareParseProcessCpu(const std::filesystem::path& program, const std::vector<std::string>& files) {
    std::vector<std::string> args = {"merge_bare_parse"};
    args.insert(args.end(), files.begin(), files.end());
    return RunReporting(program, std::move(args), 1).reported;
}

// The whole process against the bare parse as a whole process too: each is a program started
// alike, loading its libraries, reading the same files, and reporting the CPU it has spent since
// launch (the game when its map is active, the parse program when its last file is parsed).
void BM_StartToMapProcessAgainstBareParseProcess(benchmark::State& state) {
    Quiet();
    const auto game = bench::BuiltProgram("merge-game");
    const auto parser = bench::BenchProgram("merge_bare_parse");
    if (game.empty() || parser.empty()) {
        state.SkipWithError("merge-game or merge_bare_parse is not built next to the benchmarks");
        return;
    }
    const auto dir = ReturningPlayerDir(state, game);
    if (dir.empty()) return;
    const auto documents = FreshDataDir();
    const auto files = StartFiles(dir, documents);
    Paired paired;
    for (auto _ : state) {
        const ProcessRun run = RunProcess(game, dir);
        const double parse = BareParseProcessCpu(parser, files);
        if (run.reported < 0.0 || parse < 0.0) state.SkipWithError("a program did not finish");
        paired.Add(run.reported, parse);
    }
    paired.Report(state);
    std::filesystem::remove_all(dir);
    std::filesystem::remove_all(documents);
}
BENCHMARK(BM_StartToMapProcessAgainstBareParseProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

}  // namespace
