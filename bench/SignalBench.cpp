// Cost of one firing delivered to ten subscribers, for a shared class signal and a value record.

#include "engine/signals/SignalBus.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace {

struct BenchClassSignal {
    int Value = 0;
    // At 25 characters this outgrows the usual inline string buffer, so copying the signal would
    // normally cost a heap allocation, which the value record never does.
    std::string Id = "runtime-id-of-some-length";
};

struct BenchValueSignal {
    static constexpr bool IsValueSignal = true;
    int Value = 0;
    float X = 0.0f;
    float Y = 0.0f;
};

struct Subscriber {
    // Both handlers add only Value here, so the subscriber's own work is the same for either
    // signal kind.
    long long sum = 0;
    void OnClass(const BenchClassSignal& s) { sum += s.Value; }
    void OnValue(const BenchValueSignal& s) { sum += s.Value; }
};

template <typename S, void (Subscriber::*Method)(const S&)>
void FireToTenSubscribers(benchmark::State& state) {
    engine::SignalBus bus;
    bus.DeclareSignal<S>();
    // The bus is handed raw addresses of these elements, so the array must not move while signals
    // fire.
    std::array<Subscriber, 10> subscribers{};
    for (auto& subscriber : subscribers) bus.Subscribe<S>(&subscriber, Method);

    // Built once before the timed loop, which keeps the string's construction out of the
    // measurement.
    S signal{};
    for (auto _ : state) {
        signal.Value = static_cast<int>(state.iterations());
        bus.Fire(signal);
    }
    benchmark::DoNotOptimize(subscribers[9].sum);
}

BENCHMARK(FireToTenSubscribers<BenchClassSignal, &Subscriber::OnClass>)->Name("SignalBus/FireClassSignalTo10");
BENCHMARK(FireToTenSubscribers<BenchValueSignal, &Subscriber::OnValue>)->Name("SignalBus/FireValueSignalTo10");

}  // namespace
