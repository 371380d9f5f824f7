#pragma once
// A step of a loading run: it holds the bar value reached when it completes and raises
// CompleteEvent when done. Steps never report failure to their runner; a step that can fail
// retries by itself. FailEvent exists for listeners of a step's own; the runner ignores it.

#include "engine/core/Event.hpp"
#include "engine/di/Container.hpp"
#include "engine/tasks/TaskScope.hpp"

#include <string>

namespace Core::Loading {

class ILoadingStep {
public:
    virtual ~ILoadingStep() = default;
    virtual engine::Event<>& CompleteEvent() = 0;
    virtual engine::Event<>& FailEvent() = 0;
    virtual float Progress() const = 0;
    virtual void Execute() = 0;
    // The step's class name, for the log.
    virtual std::string Name() const = 0;
};

class LoadingStep : public ILoadingStep, public engine::di::IDisposable {
public:
    explicit LoadingStep(float progress) : progress_(progress) {}
    ~LoadingStep() override = default;

    engine::Event<>& CompleteEvent() override { return completeEvent_; }
    engine::Event<>& FailEvent() override { return failEvent_; }
    float Progress() const override { return progress_; }
    // Logs "Loading step: {class}:{progress}", then runs the step's own work.
    void Execute() override;
    std::string Name() const override;

    // Stops the step's waits and retries (the scene that made it goes away).
    void Dispose() override { scope_.Dispose(); }

protected:
    virtual void OnExecute() {}
    void Complete();
    void Fail();

    // Waits and retries the step started; ended with the step.
    engine::TaskScope& Scope() { return scope_; }

private:
    float progress_;
    engine::Event<> completeEvent_;
    engine::Event<> failEvent_;
    engine::TaskScope scope_{"LoadingStep"};
};

// A step that only moves the bar.
class EmptyStep final : public LoadingStep {
public:
    using LoadingStep::LoadingStep;

protected:
    void OnExecute() override { Complete(); }
};

}  // namespace Core::Loading
