/*
 * Probes the backend and raises an event when the answer differs from the last one. A probe starts
 * once the configured interval has been read, from Tick when the interval has run out, or by a
 * direct CheckNetworkReachability call. Each of these stamps lastProbeStart_, and the answers end
 * in OnProbeResult, which keeps the last known state.
 */
#include "app/network/NetworkStatus.hpp"

#include "engine/core/Log.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "platform/backend/IBackendClient.hpp"

#include <utility>

namespace Core::Services {

NetworkStatus::NetworkStatus(Probe probe, IntervalSource intervalSource, DeviceClock deviceClock)
    : probe_(std::move(probe)), intervalSource_(std::move(intervalSource)), deviceClock_(std::move(deviceClock)) {
    lastProbeStart_ = deviceClock_ ? deviceClock_() : 0.0;
}

NetworkStatus::Probe NetworkStatus::BackendProbe(platform::backend::IBackendClient& backend) {
    return [&backend](double timeoutSeconds, std::function<void(bool)> done) {
        backend.ProbeHealth(timeoutSeconds, std::move(done));
    };
}

void NetworkStatus::Initialize() {
    interval_ = DefaultTimeout;
    tasks_.Spawn(GetTimeoutFromConfig());
}

engine::Task<void> NetworkStatus::GetTimeoutFromConfig() {
    for (;;) {
        std::optional<int> configured = intervalSource_ ? intervalSource_() : std::nullopt;
        co_await engine::NextFrame(tasks_.Token());
        if (!configured) continue;
        // A value below 1 is refused and the interval in use stays, yet the first check still
        // follows.
        if (*configured < 1) {
            engine::log::Error("NetworkStatus: NetworkStatusTimeout {} is below 1 s; keeping {} s.", *configured,
                               interval_);
        } else {
            interval_ = *configured;
        }
        CheckNetworkReachability();
        co_return;
    }
}

void NetworkStatus::Tick() {
    if (!deviceClock_) return;
    // The comparison is strict: with a start at 10.0 and an interval of 5, a tick at 15.0 starts
    // nothing and one at 15.1 does.
    if (deviceClock_() - lastProbeStart_ > static_cast<double>(interval_)) CheckNetworkReachability();
}

void NetworkStatus::CheckNetworkReachability() {
    // Stamped before the probe runs, so that Tick does not start another on each frame while the
    // answer is pending.
    lastProbeStart_ = deviceClock_ ? deviceClock_() : 0.0;
    if (!probe_) {
        OnProbeResult(false);
        return;
    }
    const engine::CancellationToken alive = scope_.Token();
    probe_(static_cast<double>(interval_), [this, alive](bool reached) {
        if (!alive.IsCancellationRequested()) OnProbeResult(reached);
    });
}

void NetworkStatus::OnProbeResult(bool reached) {
    // status_ is empty until the first answer, so that one is announced even when it is false.
    if (status_ && *status_ == reached) return;
    engine::log::Info("NetworkStatus: the backend is {}.", reached ? "reachable" : "unreachable");
    networkStatusChange_.Raise(reached);
    status_ = reached;
}

void NetworkStatus::Dispose() {
    tasks_.Dispose();
    scope_.Dispose();
}

}  // namespace Core::Services
