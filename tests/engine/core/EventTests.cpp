#include "engine/core/Event.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Event, DeliveryOrderAndChangesDuringARaise) {
    engine::Event<int> event;
    std::vector<int> calls;
    engine::Event<int>::Id third = 0;
    event.Subscribe([&](int v) {
        calls.push_back(v * 10 + 1);
        event.Unsubscribe(third);                                     // not yet called: skipped
        event.Subscribe([&](int w) { calls.push_back(w * 10 + 4); }); // waits for the next raise
    });
    event.Subscribe([&](int v) { calls.push_back(v * 10 + 2); });
    third = event.Subscribe([&](int v) { calls.push_back(v * 10 + 3); });

    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<int>{11, 12}));
    calls.clear();
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<int>{21, 22, 24}));
    EXPECT_FALSE(event.Unsubscribe(third));
}

}  // namespace
