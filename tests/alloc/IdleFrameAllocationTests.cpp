// An idle frame of the running game must not touch the heap: the frame loop, the container's
// passes, the scheduler with many pending delays and the tween pass all run allocation-free.

#include "app/Application.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
std::atomic<bool> g_counting{false};
}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
// The replacement pairs malloc with free on purpose; GCC cannot see that through the operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

engine::Task<void> WaitLong(double seconds) {
    co_await engine::Delay(seconds);
}

TEST(IdleFrame, AllocatesNothingWithAThousandPendingDelays) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer owns the allocator";
#endif
    testsupport::TempDir temp;
    App::LaunchOptions options;
    options.Headless = true;
    options.DataDir = temp.Path();
    options.AssetsDir = testsupport::SourceDir() / "assets";
    App::Application app(options);
    ASSERT_TRUE(app.Start());

    engine::TaskScope scope("IdleFrameTest");
    for (int i = 0; i < 1000; ++i) scope.Spawn(WaitLong(1000.0 + i));
    // Warm up: the scene chain reaches the map and settles; lists size once; the start's one-time
    // analytics events (due 3 s in) and the first backend probe (5 s in) are behind us.
    for (int i = 0; i < 320; ++i) {
        app.SimulatedClock()->Advance(1.0 / 60.0);
        app.Step();
    }

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 120; ++i) {
        app.SimulatedClock()->Advance(1.0 / 60.0);
        app.Step();
    }
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);

    // The counter itself sees allocations.
    g_counting = true;
    auto probe = std::make_unique<int>(1);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 1);
    EXPECT_EQ(scope.RunningCount(), 1000u);
}

}  // namespace

namespace {

// Idle at the map: the camera, the map input, the item views, the land and its clouds cost no
// allocation per frame once their tweens have ended.
TEST(IdleFrame, AllocatesNothingAtTheMap) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer owns the allocator";
#endif
    testsupport::TempDir temp;
    App::LaunchOptions options;
    options.Headless = true;
    options.DataDir = temp.Path();
    options.AssetsDir = testsupport::SourceDir() / "assets";
    App::Application app(options);
    ASSERT_TRUE(app.Start());
    while (app.MapReachedCount() == 0 && app.Loop().Time().unscaledTime < App::Application::kMapTimeoutSeconds) {
        app.SimulatedClock()->Advance(1.0 / 60.0);
        app.Step();
    }
    ASSERT_EQ(app.MapReachedCount(), 1);
    for (int i = 0; i < 300; ++i) {  // the camera takes input after a second; pop-ins end
        app.SimulatedClock()->Advance(1.0 / 60.0);
        app.Step();
    }
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 120; ++i) {
        app.SimulatedClock()->Advance(1.0 / 60.0);
        app.Step();
    }
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
}

}  // namespace
