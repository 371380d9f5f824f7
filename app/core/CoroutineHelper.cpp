/*
 * Keeps one lazily made host in a function-local slot and forwards starts and stops to it. A step
 * function is first wrapped into a coroutine, so both kinds of routine end up as tasks on the same
 * host. Starting makes a missing host; stopping and looking it up do not.
 */
#include "app/core/CoroutineHelper.hpp"

#include "engine/core/Log.hpp"
#include "engine/tasks/Awaitables.hpp"

#include <memory>
#include <utility>

namespace Helpers {

namespace {

std::unique_ptr<CoroutineHost>& HostSlot() {
    static std::unique_ptr<CoroutineHost> host;
    return host;
}

CoroutineHost& EnsureHost() {
    auto& host = HostSlot();
    if (!host) host = std::make_unique<CoroutineHost>();
    return *host;
}

engine::Task<void> StepEachFrame(std::function<bool()> step) {
    // The step runs before the first wait, so one that returns false at once is called exactly
    // once and never waits for a frame.
    while (step()) {
        co_await engine::NextFrame();
    }
}

}  // namespace

CoroutineHelper::RoutineHandle CoroutineHelper::StartCoroutine(engine::Task<void> routine) {
    return EnsureHost().Start(std::move(routine));
}

CoroutineHelper::RoutineHandle CoroutineHelper::StartCoroutine(std::function<bool()> step) {
    // Calling an empty std::function would throw inside the coroutine, so it is refused here with
    // handle 0.
    if (!step) {
        engine::log::Error("CoroutineHelper: StartCoroutine got no routine.");
        return 0;
    }
    return EnsureHost().Start(StepEachFrame(std::move(step)));
}

bool CoroutineHelper::StopCoroutine(RoutineHandle handle) {
    auto& host = HostSlot();
    return host && host->Stop(handle);
}

CoroutineHost* CoroutineHelper::Host() { return HostSlot().get(); }

void CoroutineHelper::DestroyHost() {
    // Out of the slot first: a routine's destructor may start another routine on a new host.
    auto host = std::move(HostSlot());
    host.reset();
}

}  // namespace Helpers
