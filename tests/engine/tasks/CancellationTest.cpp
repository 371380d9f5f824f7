/*
 * Checks how a CancellationSource, its tokens and the callbacks registered on them work together.
 * Cancel runs the callbacks in registration order and at most once, and skips a registration that
 * ended before its turn. Dispose drops callbacks without running them, but does not undo a
 * cancellation that came before it. The tests read the outcome from the token, the registrations
 * and the captured log.
 */
#include "engine/tasks/Cancellation.hpp"

#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::CancellationRegistration;
using engine::CancellationSource;
using engine::CancellationToken;

TEST(CancellationTest, DefaultTokenIsNeverCancelled) {
    CancellationToken token;
    EXPECT_FALSE(token.IsCancellationRequested());
    EXPECT_FALSE(token.CanBeCanceled());
    bool called = false;
    // Without a source nothing can cancel this token, so the callback is not kept and the
    // registration comes back inactive.
    auto registration = token.Register([&] { called = true; });
    EXPECT_FALSE(registration.IsRegistered());
    EXPECT_NO_THROW(token.ThrowIfCancellationRequested());
    EXPECT_FALSE(called);
}

TEST(CancellationTest, CallbacksRunOnceInOrderAndRegistrationsUnregister) {
    CancellationSource source;
    CancellationToken token = source.Token();
    std::vector<std::string> calls;
    auto a = token.Register([&] { calls.push_back("a"); });
    auto dropped = token.Register([&] { calls.push_back("dropped"); });
    auto b = token.Register([&] { calls.push_back("b"); });
    dropped.Dispose();
    source.Cancel();
    // The second call must not run the callbacks again.
    source.Cancel();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(token.IsCancellationRequested());
    EXPECT_THROW(token.ThrowIfCancellationRequested(), engine::OperationCanceledError);

    // Registering on a cancelled token runs the callback at once.
    bool late = false;
    auto lateRegistration = token.Register([&] { late = true; });
    EXPECT_TRUE(late);
    EXPECT_FALSE(lateRegistration.IsRegistered());
}

TEST(CancellationTest, CallbacksMayUnregisterOthersOrThrowDuringDelivery) {
    engine::log::LogCapture capture;
    CancellationSource source;
    std::vector<std::string> calls;
    // Optional, so that the first callback can destroy this registration from within Cancel. It is
    // filled in after that callback is registered but before Cancel runs.
    std::optional<CancellationRegistration> second;
    auto first = source.Token().Register([&] {
        calls.push_back("first");
        second.reset();  // ends the next one before its turn
        throw std::runtime_error("boom");
    });
    second = source.Token().Register([&] { calls.push_back("second"); });
    auto third = source.Token().Register([&] { calls.push_back("third"); });
    source.Cancel();
    // The exception from the first callback is logged and does not leave Cancel, so the third
    // still gets its turn.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "boom"), 1);
}

TEST(CancellationTest, DisposeDropsCallbacksAndRefusesCancel) {
    engine::log::LogCapture capture;
    bool called = false;
    CancellationToken token;
    CancellationRegistration registration;
    {
        CancellationSource source;
        token = source.Token();
        registration = token.Register([&] { called = true; });
        source.Dispose();
        EXPECT_FALSE(registration.IsRegistered());
        source.Cancel();
        EXPECT_EQ(capture.Count(engine::log::Level::Warning, "Cancel after Dispose"), 1);
    }
    EXPECT_FALSE(called);
    // Cancel after Dispose only logged a warning, so the token does not count as cancelled.
    EXPECT_FALSE(token.IsCancellationRequested());
    EXPECT_FALSE(token.CanBeCanceled());
    registration.Dispose();  // the source is gone: nothing to reach

    // A cancelled source stays cancelled for its tokens after Dispose.
    CancellationSource cancelled;
    cancelled.Cancel();
    cancelled.Dispose();
    EXPECT_TRUE(cancelled.Token().IsCancellationRequested());
}

}  // namespace
