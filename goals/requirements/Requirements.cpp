/*
 * Carries the state changes of requirements: a write or an outside call sets a flag, then raises
 * the matching event. Counters test their comparison after a write and fulfil themselves through
 * the base class. A composite subscribes to its children's fulfil events and finishes when the
 * last pending child leaves its list. The flag is set before the event is raised, so handlers
 * already see the new state.
 */
#include "goals/requirements/Requirements.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/TypeName.hpp"

#include <stdexcept>

namespace Requirements::Abstract {

// A repeated call returns silently, which keeps the event to one raise; a call after cancelling is
// logged instead.
void BaseRequirement::SetFulfilledInternal() {
    if (cancelled_) {
        engine::log::Error("Trying to set cancelled requirement as fulfilled");
        return;
    }
    if (fulfilled_) return;
    fulfilled_ = true;
    fulfilEvent_.Raise(*this);
}

void BaseRequirement::Cancel() {
    if (cancelled_) return;
    cancelled_ = true;
    cancelEvent_.Raise(*this);
    // Handlers are dropped only after the raise, since clearing first would leave nobody to hear
    // of the cancellation. OnCancel comes last, so a subclass's own events are still connected
    // while cancel handlers run.
    fulfilEvent_.Clear();
    cancelEvent_.Clear();
    OnCancel();
}

void IntValueRequirement::SetCurrentValue(int value) {
    if (Fulfilled() || Cancelled()) {
        engine::log::Error("{}", CantModifyFinishedRequirement);
        return;
    }
    currentValue_ = value;
    TestComparison();
}

void IntValueRequirement::ChangeCurrentValueBy(int amount) {
    if (Fulfilled() || Cancelled()) {
        engine::log::Error("{}", CantModifyFinishedRequirement);
        return;
    }
    currentValue_ += amount;
    // Change handlers see the new value while Fulfilled() is still false. With 5 required and 3
    // held, adding 2 reports 5 here, and the test below then fulfils the requirement.
    currentValueChanged_.Raise(*this);
    TestComparison();
}

// Runs only after a write, not at construction: a LessOrEqual goal of 3 starts at 0 but stays
// unfulfilled until a value is set.
void IntValueRequirement::TestComparison() {
    bool met = false;
    switch (requirementType_) {
        case IntRequirementType::More: met = currentValue_ > requiredValue_; break;
        case IntRequirementType::MoreOrEqual: met = currentValue_ >= requiredValue_; break;
        case IntRequirementType::Equal: met = currentValue_ == requiredValue_; break;
        case IntRequirementType::LessOrEqual: met = currentValue_ <= requiredValue_; break;
        case IntRequirementType::Less: met = currentValue_ < requiredValue_; break;
    }
    if (met) SetFulfilledInternal();
}

void IntValueRequirement::OnCancel() {
    currentValueChanged_.Clear();
    BaseRequirement::OnCancel();
}

}  // namespace Requirements::Abstract

namespace Requirements::Implementation {
namespace {

// Keeps what follows the last "::", so "A::B::C" gives "C"; a name without a qualifier is returned
// whole.
std::string ShortName(const std::string& qualified) {
    const auto colon = qualified.rfind("::");
    return colon == std::string::npos ? qualified : qualified.substr(colon + 2);
}

}  // namespace

CompositeRequirement::CompositeRequirement(const std::vector<RequirementPtr>* initialRequirements) {
    if (!initialRequirements) {
        throw std::invalid_argument("InitialRequirements for " + ShortName(engine::DemangledName(typeid(*this))) +
                                    " are NULL");
    }
    for (const auto& child : *initialRequirements) AddChild(child);
}

CompositeRequirement::~CompositeRequirement() {
    // Children are shared and may outlive the composite, while their handlers capture a raw
    // `this`.
    for (auto& child : children_) child.requirement->FulfilEvent().Unsubscribe(child.subscription);
}

void CompositeRequirement::AddChild(const RequirementPtr& child) {
    if (!child) throw std::invalid_argument("Requirement can't be null!");
    for (const auto& held : children_) {
        if (held.requirement == child) {
            engine::log::Error("Trying to add duplicate '{}' child requirement into {}",
                               ShortName(engine::DemangledName(typeid(*child))),
                               ShortName(engine::DemangledName(typeid(*this))));
            return;
        }
    }
    // A fulfilled child never raises its event again, so waiting for it would block the composite
    // forever.
    if (child->Fulfilled()) return;
    const auto id = child->FulfilEvent().Subscribe([this](IRequirement& fulfilled) { OnChildFulfilled(fulfilled); });
    children_.push_back({child, id});
}

std::vector<RequirementPtr> CompositeRequirement::Children() const {
    std::vector<RequirementPtr> list;
    list.reserve(children_.size());
    for (const auto& child : children_) list.push_back(child.requirement);
    return list;
}

void CompositeRequirement::OnChildFulfilled(IRequirement& child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->requirement.get() != &child) continue;
        RequirementPtr keep = it->requirement;  // the child may be held only here
        keep->FulfilEvent().Unsubscribe(it->subscription);
        children_.erase(it);
        break;
    }
    // With two children, the first leaves one pending and nothing happens; the second empties the
    // list and fulfils the composite.
    if (!fulfilled_ && !cancelled_ && children_.empty()) {
        fulfilled_ = true;
        fulfilEvent_.Raise(*this);
    }
}

void CompositeRequirement::Cancel() {
    if (cancelled_) return;
    // The list is moved to a local first, so handlers run by a child's Cancel() can't disturb this
    // loop. Children are cancelled before the composite's own event is raised.
    auto pending = std::move(children_);
    children_.clear();
    for (auto& child : pending) {
        child.requirement->FulfilEvent().Unsubscribe(child.subscription);
        child.requirement->Cancel();
    }
    cancelled_ = true;
    cancelEvent_.Raise(*this);
    fulfilEvent_.Clear();
    cancelEvent_.Clear();
}

void FulfilledRequirement::Cancel() {
    if (cancelled_) return;
    cancelled_ = true;
    cancelEvent_.Raise(*this);
    fulfilEvent_.Clear();
    cancelEvent_.Clear();
}

void WaitTillTimeRequirement::SetFulfilled() {
    if (cancelled_) {
        engine::log::Error("Trying to set disposed requirement as fulfilled");
        return;
    }
    if (fulfilled_) return;
    fulfilled_ = true;
    fulfilEvent_.Raise(*this);
}

void WaitTillTimeRequirement::SetRequiredDateTime(Core::DateTime time) {
    if (fulfilled_ || cancelled_) {
        engine::log::Error("Trying to modify fulfilled or disposed requirement.");
        return;
    }
    // Only stores the time; even a past one fulfils nothing until SetFulfilled is called.
    requiredDateTime_ = time;
}

void WaitTillTimeRequirement::Cancel() {
    if (cancelled_) return;
    cancelled_ = true;
    cancelEvent_.Raise(*this);
    fulfilEvent_.Clear();
    cancelEvent_.Clear();
}

}  // namespace Requirements::Implementation
