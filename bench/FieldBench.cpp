// The field's searches on a 20 x 20 and a 100 x 100 field: the group search costs what its group
// holds (a 3-item group costs the same on both fields), the free-place search grows with the
// distance to the nearest free cell.

#include "BenchField.hpp"

#include <benchmark/benchmark.h>

namespace {

using benchfield::BenchField;

void BM_GroupSearch(benchmark::State& state) {
    BenchField bench(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        const auto& group = bench.calculation.GetMergeableItemsCoordinates({1, 1}, "A1", bench.draggedId);
        benchmark::DoNotOptimize(group.data());
    }
}
BENCHMARK(BM_GroupSearch)->Args({20, 3})->Args({100, 3})->Args({20, 18})->Args({100, 18})->Args({100, 98});

void BM_FindPositionNearbyFree(benchmark::State& state) {
    BenchField bench(static_cast<int>(state.range(0)), 3);
    const int side = static_cast<int>(state.range(0));
    // One free cell two rings away from the middle.
    auto freed = bench.At(side / 2 + 2, side / 2);
    bench.writer.RemoveItemFromField(*freed);
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.provider.FindPosition({side / 2, side / 2}, {1, 1}, "", {1, 1}));
}
BENCHMARK(BM_FindPositionNearbyFree)->Arg(20)->Arg(100);

void BM_FindPositionFullField(benchmark::State& state) {
    BenchField bench(static_cast<int>(state.range(0)), 3);
    const int side = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.provider.FindPosition({side / 2, side / 2}, {1, 1}, "", {1, 1}));
}
BENCHMARK(BM_FindPositionFullField)->Arg(20)->Arg(100);

}  // namespace
