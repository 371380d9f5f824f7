#pragma once
// Runs loading steps one after another, in ascending order of their progress values: each
// completion raises ProgressChangeEvent with the finished step's value and starts the next; the
// last one raises CompleteEvent. A step may complete inside its own Execute; the run then goes
// on in the same call. With a window decorator, the loading screen's no-internet overlay follows
// the network status while the steps go on regardless.

#include "app/loading/LoadingStep.hpp"
#include "engine/core/Event.hpp"
#include "engine/di/Container.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace Core::Services {
class NetworkStatus;
}

namespace Core::Loading {

// The loading screen's own copies of the no-internet and update-required windows, shown and
// hidden without the window manager.
class ILoadingScreenWindowsDecorator {
public:
    virtual ~ILoadingScreenWindowsDecorator() = default;
    virtual void SetNoInternetWindowVisibility(bool visible) = 0;
    virtual void SetUpdateRequiredWindowVisibility(bool visible) = 0;
    // The screen's own network-error copy, shown when a step failed for good, goes when a step
    // completes after all (its own retry got through).
    virtual void HideLoadingError() {}
};

class LoadingController final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    LoadingController(std::vector<std::shared_ptr<ILoadingStep>> loadingSteps,
                      ILoadingScreenWindowsDecorator* loadingScreenWindowsDecorator,
                      Services::NetworkStatus* networkStatus);
    ~LoadingController() override;

    void Initialize() override;
    void Dispose() override;

    void Run();

    engine::Event<float>& ProgressChangeEvent() { return progressChangeEvent_; }
    engine::Event<>& CompleteEvent() { return completeEvent_; }

    const std::vector<std::shared_ptr<ILoadingStep>>& Steps() const { return steps_; }
    // The step running now; null before the run and after it.
    const ILoadingStep* CurrentStep() const { return current_; }

private:
    void RunStep(std::size_t index);
    void OnStepComplete();
    void ApplyNetworkStatus(bool online);

    std::vector<std::shared_ptr<ILoadingStep>> steps_;
    ILoadingScreenWindowsDecorator* decorator_;
    Services::NetworkStatus* networkStatus_;
    std::optional<engine::Event<bool>::Id> networkSubscription_;
    ILoadingStep* current_ = nullptr;
    std::size_t currentIndex_ = 0;
    engine::Event<>::Id stepSubscription_ = 0;
    engine::Event<float> progressChangeEvent_;
    engine::Event<> completeEvent_;
};

}  // namespace Core::Loading
