#pragma once
// Explains a job refused for lack of a free regular worker: points at the item whose work ends
// first (when a work runs) and shows a hint that the workers are busy, or that there are not
// enough of them. Map scene.

#include "engine/di/Lifecycle.hpp"

namespace engine {
class SignalBus;
}

namespace Game::Workers {

class IWorkerDataProvider;

class WorkerHintHandler final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    static constexpr const char* kWorkersBusy = "TXT_HINT_WORKERS_BUSY";
    static constexpr const char* kNotEnoughWorkers = "TXT_HINT_NOT_ENOUGH_WORKERS";

    WorkerHintHandler(engine::SignalBus& signalBus, const IWorkerDataProvider& data) : bus_(signalBus), data_(data) {}
    ~WorkerHintHandler() override { Dispose(); }

    void Initialize() override;
    void Dispose() override;

private:
    void OnNotEnoughWorker();

    engine::SignalBus& bus_;
    const IWorkerDataProvider& data_;
    bool subscribed_ = false;
};

}  // namespace Game::Workers
