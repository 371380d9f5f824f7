#pragma once
// Counting requirements: small goal objects that become fulfilled exactly once, or are cancelled.
// A requirement only holds its goal, its state and its events; the trackers of
// RequirementTrackers.hpp listen to the game and advance the requirements handed to them.
//
// Fulfilling raises FulfilEvent once (its handlers stay subscribed; it is never raised again).
// Cancelling raises CancelEvent once and then drops every handler of both events (and, for a
// counter, of CurrentValueChangedEvent). A fulfilled requirement may still be cancelled; neither
// state is ever cleared. Refusals (writing a finished counter, fulfilling a cancelled requirement,
// a duplicate composite child) are logged as errors and change nothing. Main thread only.

#include "app/time/DateTime.hpp"
#include "data/CurrencyType.hpp"
#include "engine/core/Event.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Requirements {

class IRequirement {
public:
    using RequirementEvent = engine::Event<IRequirement&>;
    virtual ~IRequirement() = default;
    virtual RequirementEvent& FulfilEvent() = 0;
    virtual RequirementEvent& CancelEvent() = 0;
    virtual bool Fulfilled() const = 0;
    virtual bool Cancelled() const = 0;
    virtual void Cancel() = 0;
};

using RequirementPtr = std::shared_ptr<IRequirement>;

}  // namespace Requirements

namespace Requirements::Abstract {

class BaseRequirement : public IRequirement {
public:
    RequirementEvent& FulfilEvent() override { return fulfilEvent_; }
    RequirementEvent& CancelEvent() override { return cancelEvent_; }
    bool Fulfilled() const override { return fulfilled_; }
    bool Cancelled() const override { return cancelled_; }
    void Cancel() override;

protected:
    virtual void OnCancel() {}
    void SetFulfilledInternal();

private:
    RequirementEvent fulfilEvent_;
    RequirementEvent cancelEvent_;
    bool fulfilled_ = false;
    bool cancelled_ = false;
};

// Fulfilled from outside when the thing named by the id happens.
class IdFulfilmentRequirement : public BaseRequirement {
public:
    explicit IdFulfilmentRequirement(std::string requiredId) : requiredId_(std::move(requiredId)) {}
    const std::string& RequiredId() const { return requiredId_; }
    void SetFulfilled() { SetFulfilledInternal(); }

private:
    std::string requiredId_;
};

enum class IntRequirementType : std::int32_t { More = 0, MoreOrEqual = 1, Equal = 2, LessOrEqual = 3, Less = 4 };

class IntValueRequirement : public BaseRequirement {
public:
    static constexpr const char* CantModifyFinishedRequirement = "Trying to modify fulfilled or cancelled requirement.";

    IntValueRequirement(int requiredValue, IntRequirementType requirementType)
        : requiredValue_(requiredValue), requirementType_(requirementType) {}

    int RequiredValue() const { return requiredValue_; }
    IntRequirementType RequirementType() const { return requirementType_; }
    int CurrentValue() const { return currentValue_; }
    engine::Event<IRequirement&>& CurrentValueChangedEvent() { return currentValueChanged_; }

    // Replaces the value, then tests the comparison; raises no change event.
    void SetCurrentValue(int value);
    // Adds to the value, raises CurrentValueChangedEvent, then tests the comparison.
    void ChangeCurrentValueBy(int amount);

protected:
    void OnCancel() override;

private:
    void TestComparison();

    int requiredValue_;
    IntRequirementType requirementType_;
    int currentValue_ = 0;
    engine::Event<IRequirement&> currentValueChanged_;
};

}  // namespace Requirements::Abstract

namespace Requirements::Implementation {

using Abstract::IdFulfilmentRequirement;
using Abstract::IntRequirementType;
using Abstract::IntValueRequirement;

// Counters: all compare with MoreOrEqual.
class CounterRequirement : public IntValueRequirement {
public:
    explicit CounterRequirement(int requiredValue) : IntValueRequirement(requiredValue, IntRequirementType::MoreOrEqual) {}
};

class CharacterQuestsRequirement final : public CounterRequirement {
public:
    using CounterRequirement::CounterRequirement;
};
class CollectEnergyRequirement final : public CounterRequirement {
public:
    using CounterRequirement::CounterRequirement;
};
class CollectFirefliesRequirement final : public CounterRequirement {
public:
    using CounterRequirement::CounterRequirement;
};
class CompleteStoryQuestsRequirement final : public CounterRequirement {
public:
    using CounterRequirement::CounterRequirement;
};
class MarketPurchaseRequirement final : public CounterRequirement {
public:
    using CounterRequirement::CounterRequirement;
};
class SpendEnergyRequirement final : public CounterRequirement {
public:
    using CounterRequirement::CounterRequirement;
};
// The required value is the level; the tracker sets the value rather than adding to it.
class PlayerLevelRequirement final : public CounterRequirement {
public:
    using CounterRequirement::CounterRequirement;
};

class CollectCurrencyRequirement final : public CounterRequirement {
public:
    CollectCurrencyRequirement(int requiredValue, Models::CurrencyType type)
        : CounterRequirement(requiredValue), requiredCurrencyType_(type) {}
    Models::CurrencyType RequiredCurrencyType() const { return requiredCurrencyType_; }

private:
    Models::CurrencyType requiredCurrencyType_;
};
class SpendCurrencyRequirement final : public CounterRequirement {
public:
    SpendCurrencyRequirement(int requiredValue, Models::CurrencyType type)
        : CounterRequirement(requiredValue), requiredCurrencyType_(type) {}
    Models::CurrencyType RequiredCurrencyType() const { return requiredCurrencyType_; }

private:
    Models::CurrencyType requiredCurrencyType_;
};
class CollectRequirement final : public CounterRequirement {
public:
    CollectRequirement(int requiredValue, std::string itemId) : CounterRequirement(requiredValue), itemId_(std::move(itemId)) {}
    const std::string& ItemId() const { return itemId_; }

private:
    std::string itemId_;
};
// Empty id: any obstacle.
class DestroyObstacleRequirement final : public CounterRequirement {
public:
    DestroyObstacleRequirement(int requiredValue, std::string requiredId)
        : CounterRequirement(requiredValue), requiredId_(std::move(requiredId)) {}
    const std::string& RequiredId() const { return requiredId_; }

private:
    std::string requiredId_;
};
// Empty id: any chest.
class OpenChestRequirement final : public CounterRequirement {
public:
    OpenChestRequirement(int requiredValue, std::string requiredId)
        : CounterRequirement(requiredValue), requiredId_(std::move(requiredId)) {}
    const std::string& RequiredId() const { return requiredId_; }

private:
    std::string requiredId_;
};
class MergeRequirement final : public CounterRequirement {
public:
    MergeRequirement(int requiredValue, int minimumItemsPerMerge)
        : CounterRequirement(requiredValue), minimumItemsPerMerge_(minimumItemsPerMerge) {}
    int MinimumItemsPerMerge() const { return minimumItemsPerMerge_; }

private:
    int minimumItemsPerMerge_;
};

// Id kinds.
class StoryQuestCompletedRequirement final : public IdFulfilmentRequirement {
public:
    using IdFulfilmentRequirement::IdFulfilmentRequirement;
};
// A tutorial step id, or the name of a hard tutorial ("DailyTask").
class TutorialStepCompletedRequirement final : public IdFulfilmentRequirement {
public:
    using IdFulfilmentRequirement::IdFulfilmentRequirement;
};
class UnlockDiscoveryItemRequirement final : public IdFulfilmentRequirement {
public:
    using IdFulfilmentRequirement::IdFulfilmentRequirement;
};

// Fulfilled when every child it accepted is fulfilled. Already fulfilled children are skipped;
// a null list or child is a programming error (std::invalid_argument).
class CompositeRequirement : public IRequirement {
public:
    explicit CompositeRequirement(const std::vector<RequirementPtr>* initialRequirements);
    explicit CompositeRequirement(const std::vector<RequirementPtr>& initialRequirements)
        : CompositeRequirement(&initialRequirements) {}
    ~CompositeRequirement() override;

    RequirementEvent& FulfilEvent() override { return fulfilEvent_; }
    RequirementEvent& CancelEvent() override { return cancelEvent_; }
    bool Fulfilled() const override { return fulfilled_; }
    bool Cancelled() const override { return cancelled_; }
    void Cancel() override;

    void AddChild(const RequirementPtr& child);
    // The pending children, in the order they were added.
    std::vector<RequirementPtr> Children() const;

private:
    struct Child {
        RequirementPtr requirement;
        engine::Event<IRequirement&>::Id subscription = 0;
    };
    void OnChildFulfilled(IRequirement& child);

    std::vector<Child> children_;
    RequirementEvent fulfilEvent_;
    RequirementEvent cancelEvent_;
    bool fulfilled_ = false;
    bool cancelled_ = false;
};

// Fulfilled from construction; never raises FulfilEvent.
class FulfilledRequirement final : public IRequirement {
public:
    RequirementEvent& FulfilEvent() override { return fulfilEvent_; }
    RequirementEvent& CancelEvent() override { return cancelEvent_; }
    bool Fulfilled() const override { return true; }
    bool Cancelled() const override { return cancelled_; }
    void Cancel() override;

private:
    RequirementEvent fulfilEvent_;
    RequirementEvent cancelEvent_;
    bool cancelled_ = false;
};

// Fulfilled by the timer tracker once the current time reaches RequiredDateTime.
class WaitTillTimeRequirement final : public IRequirement {
public:
    explicit WaitTillTimeRequirement(Core::DateTime requiredDateTime) : requiredDateTime_(requiredDateTime) {}

    RequirementEvent& FulfilEvent() override { return fulfilEvent_; }
    RequirementEvent& CancelEvent() override { return cancelEvent_; }
    bool Fulfilled() const override { return fulfilled_; }
    bool Cancelled() const override { return cancelled_; }
    void Cancel() override;

    Core::DateTime RequiredDateTime() const { return requiredDateTime_; }
    void SetFulfilled();
    // Refused (logged) once fulfilled or cancelled.
    void SetRequiredDateTime(Core::DateTime time);

private:
    Core::DateTime requiredDateTime_;
    RequirementEvent fulfilEvent_;
    RequirementEvent cancelEvent_;
    bool fulfilled_ = false;
    bool cancelled_ = false;
};

}  // namespace Requirements::Implementation
