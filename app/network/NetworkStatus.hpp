#pragma once
// Tells the game whether the backend can be reached. It probes at an interval (5 s until the
// timer configuration's NetworkStatusTimeout is known) with a time-out of the same length, and
// announces the first result and every change through NetworkStatusChange (true: reached).
// Probes are not serialised: each records its start when it begins and announces its own result
// when it finishes. The probe is a setting: by default the backend client's health probe (the
// embedded backend answers it itself; over HTTP it is GET /v1/health).
//
// Main thread only; a probe's answer arrives on the main thread and is dropped after Dispose.

#include "engine/core/Event.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tasks/TaskScope.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace platform::backend {
class IBackendClient;
}

namespace Core::Services {

class NetworkStatus final : public engine::di::IInitializable,
                            public engine::di::ITickable,
                            public engine::di::IDisposable {
public:
    static constexpr int DefaultTimeout = 5;

    // Starts one probe that gives up after `timeoutSeconds`; `done` gets the result on the main
    // thread (a later frame), exactly once.
    using Probe = std::function<void(double timeoutSeconds, std::function<void(bool reached)> done)>;
    // TimerConfiguration.NetworkStatusTimeout once the configuration is loaded; none until then.
    using IntervalSource = std::function<std::optional<int>()>;
    // Seconds on the device clock (real time).
    using DeviceClock = std::function<double()>;

    NetworkStatus(Probe probe, IntervalSource intervalSource, DeviceClock deviceClock);

    // The backend client's health probe.
    static Probe BackendProbe(platform::backend::IBackendClient& backend);

    void Initialize() override;
    void Tick() override;
    void Dispose() override;

    std::optional<bool> Status() const { return status_; }
    int IntervalSeconds() const { return interval_; }
    engine::Event<bool>& NetworkStatusChange() { return networkStatusChange_; }

    // Starts a probe now.
    void CheckNetworkReachability();

private:
    engine::Task<void> GetTimeoutFromConfig();
    void OnProbeResult(bool reached);

    Probe probe_;
    IntervalSource intervalSource_;
    DeviceClock deviceClock_;
    double lastProbeStart_ = 0.0;
    std::optional<bool> status_;
    int interval_ = DefaultTimeout;
    engine::Event<bool> networkStatusChange_;
    engine::TaskScope tasks_{"NetworkStatus"};
    // Its token tells the callbacks this owner started that it is gone.
    engine::TaskScope scope_{"NetworkStatus"};
};

}  // namespace Core::Services
