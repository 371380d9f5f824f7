/*
 * Drives the loading steps as a chain: RunStep subscribes to a step and executes it, and
 * OnStepComplete detaches from it and calls RunStep for the next. Only one step is subscribed at a
 * time, tracked by current_. The network subscription made in Initialize is independent of that
 * chain.
 */
#include "app/loading/LoadingController.hpp"

#include "app/network/NetworkStatus.hpp"
#include "engine/core/Log.hpp"

#include <algorithm>

namespace Core::Loading {

LoadingController::LoadingController(std::vector<std::shared_ptr<ILoadingStep>> loadingSteps,
                                     ILoadingScreenWindowsDecorator* loadingScreenWindowsDecorator,
                                     Services::NetworkStatus* networkStatus)
    : steps_(std::move(loadingSteps)), decorator_(loadingScreenWindowsDecorator), networkStatus_(networkStatus) {
    // Nulls must go before the sort, whose comparison dereferences both pointers.
    std::erase(steps_, nullptr);
    // Every pipeline uses distinct values; equal ones keep their given order.
    std::stable_sort(steps_.begin(), steps_.end(),
                     [](const auto& a, const auto& b) { return a->Progress() < b->Progress(); });
}

LoadingController::~LoadingController() { Dispose(); }

void LoadingController::Initialize() {
    // The last test makes a repeated Initialize harmless: there is one network subscription at
    // most.
    if (!decorator_ || !networkStatus_ || networkSubscription_) return;
    networkSubscription_ = networkStatus_->NetworkStatusChange().Subscribe([this](bool online) { ApplyNetworkStatus(online); });
    // Applies a status known before the subscription, without waiting for the next change.
    if (const auto known = networkStatus_->Status()) ApplyNetworkStatus(*known);
}

// Stops listening but does not stop the running step itself. A second call, such as the
// destructor's, finds both subscriptions already cleared.
void LoadingController::Dispose() {
    if (networkSubscription_ && networkStatus_) networkStatus_->NetworkStatusChange().Unsubscribe(*networkSubscription_);
    networkSubscription_.reset();
    if (current_) current_->CompleteEvent().Unsubscribe(stepSubscription_);
    current_ = nullptr;
}

void LoadingController::ApplyNetworkStatus(bool online) { decorator_->SetNoInternetWindowVisibility(!online); }

void LoadingController::Run() {
    if (steps_.empty()) {
        progressChangeEvent_.Raise(1.0f);
        completeEvent_.Raise();
        return;
    }
    RunStep(0);
}

void LoadingController::RunStep(std::size_t index) {
    current_ = steps_[index].get();
    currentIndex_ = index;
    stepSubscription_ = current_->CompleteEvent().Subscribe([this] { OnStepComplete(); });
    engine::log::Info("Start loading step: {}", current_->Name());
    // Must come last: if the step completes inside Execute, current_ may already be a later step,
    // or null, on return.
    current_->Execute();
}

void LoadingController::OnStepComplete() {
    ILoadingStep* finished = current_;
    if (!finished) return;
    progressChangeEvent_.Raise(finished->Progress());
    finished->CompleteEvent().Unsubscribe(stepSubscription_);
    // A step that got on by its own retry takes the error screen away again.
    if (decorator_ != nullptr) decorator_->HideLoadingError();
    // Cleared before completeEvent_ is raised, so its listeners see no current step.
    current_ = nullptr;
    const std::size_t next = currentIndex_ + 1;
    if (next < steps_.size()) {
        RunStep(next);
    } else {
        completeEvent_.Raise();
    }
}

}  // namespace Core::Loading
