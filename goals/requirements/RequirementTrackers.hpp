#pragma once
// The requirement trackers and the registry. One tracker per counting-requirement class listens
// to the one or two signals that matter for its kind and advances or fulfils the requirements
// handed to it; some also fulfil at once a goal that the game state meets already (the level is
// reached, the quest was completed). RequirementsService is the single entry point: it hands a
// requirement to the tracker of its exact class, splits a composite into its pending children,
// and parks a requirement whose class has no tracker until one is registered.
//
// A tracker walks its list from the last requirement to the first on each signal and drops a
// requirement as soon as it is fulfilled; a cancelled one leaves the list. At scene end
// (Dispose) each tracker cancels what it still tracks, so every owner hears of it. Main thread only.

#include "app/time/ITimeProvider.hpp"
#include "engine/core/TypeName.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "goals/requirements/Requirements.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {
class SignalBus;
}
namespace Models {
class TutorialDataModel;
class IStoryQuestsProgressDataModel;
class DiscoveriesDataModel;
}  // namespace Models

namespace Requirements::Trackers {

class IRequirementTracker {
public:
    virtual ~IRequirementTracker() = default;
    virtual std::type_index RequirementType() const = 0;
    // The namespace-qualified class name of RequirementType.
    virtual std::string RequirementTypeName() const = 0;
    virtual void TrackRequirement(const RequirementPtr& requirement) = 0;
};

template <typename T>
class BaseRequirementTracker : public IRequirementTracker, public engine::di::IDisposable {
public:
    ~BaseRequirementTracker() override { DropCancelSubscriptions(); }

    std::type_index RequirementType() const override { return typeid(T); }
    std::string RequirementTypeName() const override { return engine::TypeName<T>(); }

    void TrackRequirement(const RequirementPtr& requirement) override {
        if (!requirement || requirement->Fulfilled()) return;
        auto typed = std::dynamic_pointer_cast<T>(requirement);
        if (!typed) return;
        for (const auto& entry : requirements_)
            if (entry.requirement == typed) return;
        if (IsRequirementAlreadyMet(*typed)) {
            SetFulfilled(*typed);
            return;
        }
        const auto id = typed->CancelEvent().Subscribe([this](IRequirement& cancelled) { Remove(&cancelled); });
        requirements_.push_back({typed, id});
    }

    void Dispose() override {
        OnDispose();
        auto held = std::move(requirements_);
        requirements_.clear();
        for (auto& entry : held) {
            entry.requirement->CancelEvent().Unsubscribe(entry.cancelSubscription);
            entry.requirement->Cancel();
        }
    }

    std::size_t TrackedCount() const { return requirements_.size(); }

protected:
    virtual void OnDispose() { connections_.clear(); }
    // The already-met check; trackers without one never fulfil at hand-over.
    virtual bool IsRequirementAlreadyMet(T&) { return false; }
    virtual void SetFulfilled(T&) {}

    // Walks the tracked requirements from the last to the first; `advance` returns true when the
    // requirement must leave the list (it is fulfilled).
    void ForEachBackward(const std::function<bool(T&)>& advance) {
        // The snapshot's buffer is kept between passes (trackers that run every frame must not
        // allocate); a pass started from inside another one takes a buffer of its own.
        std::vector<std::shared_ptr<T>> nested;
        const bool outer = !iterating_;
        auto& snapshot = outer ? scratch_ : nested;
        struct Guard {
            BaseRequirementTracker& self;
            std::vector<std::shared_ptr<T>>& buffer;
            bool outer;
            ~Guard() {
                buffer.clear();
                if (outer) self.iterating_ = false;
            }
        } guard{*this, snapshot, outer};
        iterating_ = true;
        snapshot.clear();
        snapshot.reserve(requirements_.size());
        for (const auto& entry : requirements_) snapshot.push_back(entry.requirement);
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
            if (!Holds(it->get())) continue;
            if (advance(**it)) Remove(it->get());
        }
    }

    std::vector<engine::ScopedConnection> connections_;

private:
    std::vector<std::shared_ptr<T>> scratch_;
    bool iterating_ = false;

    struct Entry {
        std::shared_ptr<T> requirement;
        engine::Event<IRequirement&>::Id cancelSubscription = 0;
    };

    bool Holds(const IRequirement* requirement) const {
        for (const auto& entry : requirements_)
            if (entry.requirement.get() == requirement) return true;
        return false;
    }
    // The requirement leaves the list and its cancel event no longer reaches this tracker: a
    // requirement its owner cancels later (or after the tracker is gone) calls nothing here.
    void Remove(const IRequirement* requirement) {
        for (auto it = requirements_.begin(); it != requirements_.end(); ++it) {
            if (it->requirement.get() == requirement) {
                it->requirement->CancelEvent().Unsubscribe(it->cancelSubscription);
                requirements_.erase(it);
                return;
            }
        }
    }
    void DropCancelSubscriptions() {
        for (auto& entry : requirements_) entry.requirement->CancelEvent().Unsubscribe(entry.cancelSubscription);
        requirements_.clear();
    }

    std::vector<Entry> requirements_;
};

// What the trackers read of the game: the signal bus and, for the already-met checks, the state.
struct TrackerContext {
    engine::SignalBus& signalBus;
    std::function<int()> currentLevel;
    const Models::TutorialDataModel* tutorialModel = nullptr;
    const Models::IStoryQuestsProgressDataModel* storyQuestsModel = nullptr;
    const Models::DiscoveriesDataModel* discoveries = nullptr;
    const Core::Services::ITimeProvider* timeProvider = nullptr;
};

// The seventeen trackers, in their installation order.
std::vector<std::shared_ptr<IRequirementTracker>> CreateTrackers(const TrackerContext& context);

// The timer tracker, ticked every frame by the container.
class WaitTillTimeTracker final : public BaseRequirementTracker<Implementation::WaitTillTimeRequirement>,
                                  public engine::di::ITickable {
public:
    explicit WaitTillTimeTracker(const Core::Services::ITimeProvider& time) : time_(time) {}
    void Tick() override;

protected:
    bool IsRequirementAlreadyMet(Implementation::WaitTillTimeRequirement& r) override {
        return r.RequiredDateTime() <= time_.CurrentTime();
    }
    void SetFulfilled(Implementation::WaitTillTimeRequirement& r) override { r.SetFulfilled(); }

private:
    const Core::Services::ITimeProvider& time_;
};

}  // namespace Requirements::Trackers

namespace Requirements::Service {

class IRequirementsService {
public:
    virtual ~IRequirementsService() = default;
    // The owner subscribes to the requirement's events first: a goal met already is fulfilled
    // inside this call.
    virtual void RegisterRequirement(const RequirementPtr& requirement) = 0;
    virtual void RegisterTracker(const std::shared_ptr<Trackers::IRequirementTracker>& tracker) = 0;
};

class RequirementsService final : public IRequirementsService, public engine::di::IDisposable {
public:
    explicit RequirementsService(const std::vector<std::shared_ptr<Trackers::IRequirementTracker>>& trackers);
    ~RequirementsService() override;

    void RegisterRequirement(const RequirementPtr& requirement) override;
    void RegisterTracker(const std::shared_ptr<Trackers::IRequirementTracker>& tracker) override;
    void Dispose() override;

    std::size_t AwaitingCount() const;

private:
    struct Parked {
        RequirementPtr requirement;
        engine::Event<IRequirement&>::Id fulfil = 0;
        engine::Event<IRequirement&>::Id cancel = 0;
    };
    void Unpark(IRequirement* requirement);

    std::map<std::type_index, std::shared_ptr<Trackers::IRequirementTracker>> trackers_;
    std::map<std::type_index, std::vector<Parked>> awaiting_;
};

}  // namespace Requirements::Service
