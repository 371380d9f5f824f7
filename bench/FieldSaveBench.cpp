// A one-merge save against a whole-field write: on a field of 2,000 items (60 x 60) and on a
// 100 x 100 field holding 10,000 items, three alike items merge into one. The save computes the
// difference against the acknowledged copy, verifies the copy it would give and writes the
// difference text; the whole-field write is the saved field's JSON text. The counters give the
// bytes of each (goals: the difference at most 2 % of the bytes and 25 % of the CPU).

#include "field/FieldClientApi.hpp"
#include "field/FieldDifference.hpp"
#include "field/FieldSaveService.hpp"

#include <benchmark/benchmark.h>

namespace {

using ClientApi::Models::FieldClientModel;

struct Fields {
    FieldClientModel before;
    FieldClientModel after;
};

// `items` 1 x 1 items filling the field column by column; a fifth of them chests with state.
Fields MakeFields(int width, int height, int items) {
    Fields f;
    auto& field = f.before.Field;
    field.MinX = 0;
    field.MinY = 0;
    field.MaxX = width;
    field.MaxY = height;
    for (int i = 0; i < items; ++i) {
        const std::string id = "item" + std::to_string(i);
        field.Cells.push_back({i / height, i % height, id});
        if (i % 5 == 0) {
            FieldClientModel::GeneratorItemInfo chest;
            chest.DesignId = "Chest_2";
            chest.RuntimeId = id;
            chest.ItemsLeftForGeneration = 3;
            chest.GenerationSeed = 1000 + i;
            f.before.ItemsModel.Chests.push_back(chest);
        } else {
            f.before.ItemsModel.Collectables.push_back({"Coin_1", id});
        }
    }
    // The merge: items 1, 2 and 3 (collectables) become one new item on item 1's cell.
    f.after = f.before;
    auto& cells = f.after.Field.Cells;
    cells[1].RuntimeId = "merged";
    cells.erase(cells.begin() + 2, cells.begin() + 4);
    auto& list = f.after.ItemsModel.Collectables;
    list.erase(list.begin(), list.begin() + 3);
    list.push_back({"Coin_2", "merged"});
    return f;
}

void SaveDifference(benchmark::State& state, int width, int height, int items) {
    const Fields f = MakeFields(width, height, items);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto diff = Game::Map::FieldExtensions::CalculateDifference(f.before, f.after);
        const bool verified = Game::Map::FieldSaveService::ApplyDiffAndVerify(f.before, diff);
        const std::string text = ClientApi::FieldClientApi::DifferenceText(diff);
        bytes = text.size();
        benchmark::DoNotOptimize(verified);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void WholeField(benchmark::State& state, int width, int height, int items) {
    const Fields f = MakeFields(width, height, items);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = nlohmann::json(f.after).dump();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The difference alone (no verification, no text): the part that must stay linear.
void DifferenceOnly(benchmark::State& state, int width, int height, int items) {
    const Fields f = MakeFields(width, height, items);
    for (auto _ : state) {
        auto diff = Game::Map::FieldExtensions::CalculateDifference(f.before, f.after);
        benchmark::DoNotOptimize(diff);
    }
}

BENCHMARK_CAPTURE(SaveDifference, items2000, 60, 60, 2000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WholeField, items2000, 60, 60, 2000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DifferenceOnly, items2000, 60, 60, 2000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SaveDifference, items10000, 100, 100, 10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WholeField, items10000, 100, 100, 10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DifferenceOnly, items10000, 100, 100, 10000)->Unit(benchmark::kMicrosecond);

}  // namespace
