// Reading the whole design configuration: the 39 files through the configuration provider (copy
// into the data folder, read, map onto the record classes, index) next to nlohmann-json's bare
// parse of the same bytes.

#include "data/config/ConfigurationProvider.hpp"
#include "engine/core/Log.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

// Built from the path this source was compiled under: two parents up from bench/ConfigBench.cpp is
// the folder that holds assets, so the working directory doesn't matter.
const std::filesystem::path kConfigs = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets" / "Configs";

// Called before the timed loop, so reading the files isn't measured. On failure the benchmark is
// marked as skipped and the empty list only lets the caller run on to its end, as its loop body
// then never executes.
std::vector<ConfigsData::ConfigAsset> Assets(benchmark::State& state) {
    auto assets = ConfigsData::FolderConfigSource(kConfigs).ReadAll();
    if (!assets) {
        state.SkipWithError(assets.error().c_str());
        return {};
    }
    return *assets;
}

// Size of one pass over the files; multiplied by the iterations it gives the throughput, so 10
// passes over 2,000 bytes report 20,000.
std::int64_t Bytes(const std::vector<ConfigsData::ConfigAsset>& assets) {
    std::int64_t bytes = 0;
    for (const auto& asset : assets) bytes += static_cast<std::int64_t>(asset.Text().size());
    return bytes;
}

void BM_NlohmannParseOnly(benchmark::State& state) {
    const auto assets = Assets(state);
    for (auto _ : state)
        for (const auto& asset : assets) benchmark::DoNotOptimize(nlohmann::json::parse(asset.Text()));
    state.SetBytesProcessed(state.iterations() * Bytes(assets));
    state.counters["files"] = static_cast<double>(assets.size());
}
BENCHMARK(BM_NlohmannParseOnly)->Unit(benchmark::kMicrosecond);

// Works on texts already in memory, without the provider or the data folder, so set against the
// bare parse it shows what mapping and initializing add.
void BM_ParseAndMapAllConfigs(benchmark::State& state) {
    const auto assets = Assets(state);
    for (auto _ : state) {
        for (const auto& asset : assets) {
            // The table is keyed by file name with its extension, which the asset's name lacks; an
            // asset without a row is passed over.
            const auto* row = ConfigsData::FindConfigFile(asset.name + ".json");
            if (row == nullptr) continue;
            auto doc = Data::Json::ParseJson(asset.Text(), row->fileName);
            auto config = row->make();
            benchmark::DoNotOptimize(Data::Json::ReadInto(*doc, row->fileName, *config));
            // Kept inside the loop so that its cost counts too.
            config->Initialize();
        }
    }
    state.SetBytesProcessed(state.iterations() * Bytes(assets));
}
BENCHMARK(BM_ParseAndMapAllConfigs)->Unit(benchmark::kMicrosecond);

void BM_LoadConfigsThroughDataFolder(benchmark::State& state) {
    engine::log::Configure(engine::log::Level::Warning);  // one info line per file otherwise
    const auto assets = Assets(state);
    const auto folder = std::filesystem::temp_directory_path() / "merge-config-bench";
    ConfigsData::FolderConfigSource source(kConfigs);
    ConfigsData::ConfigurationProvider provider(source, folder, nullptr, 0.0);
    for (auto _ : state) {
        // Deserializing starts only once the copy has succeeded.
        const bool loaded = provider.CopyToDataFolder(assets) && provider.DeserializeAll(assets);
        if (!loaded) state.SkipWithError(provider.LastError().c_str());
    }
    state.SetBytesProcessed(state.iterations() * Bytes(assets));
    std::filesystem::remove_all(folder);
    // The level is process-wide, so it is raised again for the benchmarks that follow.
    engine::log::Configure(engine::log::Level::Info);
}
BENCHMARK(BM_LoadConfigsThroughDataFolder)->Unit(benchmark::kMicrosecond);

}  // namespace
