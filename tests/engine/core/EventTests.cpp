#include "engine/core/Event.hpp"
#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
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

// A throwing listener must not silence the ones after it, nor leave the event stuck in its raise.
TEST(Event, EveryListenerRunsWhenOneThrows) {
    engine::log::LogCapture capture;
    engine::Event<int> event;
    std::vector<int> calls;
    event.Subscribe([&](int v) { calls.push_back(v); });
    event.Subscribe([](int) { throw std::runtime_error("listener broke"); });
    event.Subscribe([](int) { throw 42; });
    event.Subscribe([&](int v) { calls.push_back(v * 10); });

    EXPECT_NO_THROW(event.Raise(1));
    EXPECT_EQ(calls, (std::vector<int>{1, 10}));
    int errors = 0;
    bool named = false;
    for (const auto& line : capture.Lines()) {
        if (line.level != engine::log::Level::Error) continue;
        ++errors;
        named = named || line.text.find("listener broke") != std::string::npos;
    }
    EXPECT_EQ(errors, 2);
    EXPECT_TRUE(named);

    // The event is not left mid-raise: a new listener joins at once and an unsubscribe applies.
    event.Subscribe([&](int v) { calls.push_back(v * 100); });
    calls.clear();
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<int>{2, 20, 200}));
}

}  // namespace
