/*
 * Advances quest and goal requirements from game signals and the clock. CreateTrackers builds
 * trackers that each handle one requirement class, and RequirementsService routes every registered
 * requirement to the tracker for its exact type. Signal trackers connect in their Initialize,
 * which neither CreateTrackers nor the service calls, so they hear nothing until someone does.
 * Inside a tracker, a handler walks the tracked requirements, changes those the signal concerns
 * and reports for each whether it is fulfilled. Requirements whose type has no tracker are parked
 * in the service until RegisterTracker supplies one or they end by themselves.
 */
#include "goals/requirements/RequirementTrackers.hpp"

#include "app/signals/Signals.hpp"
#include "data/config/QuestConfigs.hpp"
#include "data/config/StoreConfigs.hpp"
#include "data/profile/DiscoveriesDataModel.hpp"
#include "data/profile/QuestsProgressDataModels.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/TypeName.hpp"
#include "engine/signals/SignalBus.hpp"

#include <algorithm>

namespace Requirements::Trackers {
namespace {

using namespace Requirements::Implementation;
using HardTutorialType = ::Tutorial::HardTutorial::HardTutorialType;

// A tracker that subscribes its signals when the container initializes it.
template <typename T>
class SignalTracker : public BaseRequirementTracker<T>, public engine::di::IInitializable {
public:
    explicit SignalTracker(engine::SignalBus& bus) : bus_(bus) {}

protected:
    // The caller names the signal type S, while the handler type is deduced. The handlers capture
    // their tracker, so the connection is stored in the tracker's own connections_.
    template <typename S, typename F>
    void Listen(F&& handler) {
        this->connections_.push_back(bus_.Connect<S>(std::forward<F>(handler)));
    }
    engine::SignalBus& bus_;
};

// +amount on every tracked requirement for which `concerns` holds.
template <typename T>
bool Step(T& requirement, int amount) {
    // Moves a single requirement; choosing which ones are concerned is left to the caller. The
    // result is the callback's answer to ForEachBackward.
    requirement.ChangeCurrentValueBy(amount);
    return requirement.Fulfilled();
}

class PlayerLevelTracker final : public SignalTracker<PlayerLevelRequirement> {
public:
    PlayerLevelTracker(engine::SignalBus& bus, std::function<int()> level) : SignalTracker(bus), level_(std::move(level)) {}
    void Initialize() override {
        Listen<Signals::UserLevelUpSignal>([this](const Signals::UserLevelUpSignal& s) {
            ForEachBackward([&](PlayerLevelRequirement& r) {
                // The level is set as an absolute value and not added, so a jump from 3 to 5 in
                // one signal leaves the requirement at 5.
                r.SetCurrentValue(s.Level);
                return r.Fulfilled();
            });
        });
    }

protected:
    // This check has a side effect: it writes the current level into the requirement, which thus
    // shows the real level even when the answer is false. Without a level getter the value stays
    // untouched.
    bool IsRequirementAlreadyMet(PlayerLevelRequirement& r) override {
        if (!level_) return false;
        r.SetCurrentValue(level_());
        return r.Fulfilled();
    }

private:
    std::function<int()> level_;
};

// Finds the enum value whose ToString equals the name, or nothing for an unknown name. The scan
// relies on the types being numbered without gaps from 0 to kHardTutorialTypeCount - 1.
std::optional<HardTutorialType> HardTutorialByName(std::string_view name) {
    for (int i = 0; i < ::Tutorial::HardTutorial::kHardTutorialTypeCount; ++i) {
        const auto type = static_cast<HardTutorialType>(i);
        if (::Tutorial::HardTutorial::ToString(type) == name) return type;
    }
    return std::nullopt;
}

// One required id may name a single tutorial step, a soft tutorial or a whole hard tutorial. The
// two signals are reduced to a string id and share Complete; the state check has to look up the
// soft and the hard tutorials separately.
class TutorialStepCompleteTracker final : public SignalTracker<TutorialStepCompletedRequirement> {
public:
    TutorialStepCompleteTracker(engine::SignalBus& bus, const Models::TutorialDataModel* tutorial)
        : SignalTracker(bus), tutorial_(tutorial) {}
    void Initialize() override {
        Listen<Signals::Tutorial::TutorialStepCompleteSignal>(
            [this](const Signals::Tutorial::TutorialStepCompleteSignal& s) { Complete(s.StepId); });
        Listen<Signals::Tutorial::HardTutorialCompleteSignal>([this](const Signals::Tutorial::HardTutorialCompleteSignal& s) {
            // Finishing a hard tutorial is reported under its name, so a requirement can wait for
            // the whole tutorial as if it were one step.
            Complete(std::string(::Tutorial::HardTutorial::ToString(s.Tutorial)));
        });
    }

protected:
    bool IsRequirementAlreadyMet(TutorialStepCompletedRequirement& r) override {
        if (!tutorial_) return false;
        const std::string& id = r.RequiredId();
        // A finished soft tutorial's step id is "Soft_" + its id.
        constexpr std::string_view kSoft = "Soft_";
        // The prefix is optional: "Soft_Merge" loses its 5 leading characters and looks up
        // "Merge", while a plain "Merge" is looked up as it stands. The view points into id, so it
        // must not outlive that string.
        const std::string_view softId = std::string_view(id).substr(id.starts_with(kSoft) ? kSoft.size() : 0);
        if (const auto* soft = tutorial_->GetActiveSoftTutorial(softId); soft && soft->Complete) return true;
        // Reached when no finished soft tutorial matches. An id that is not a hard tutorial's name
        // gives an empty result here and counts as not yet met.
        const auto hard = HardTutorialByName(id);
        return hard && tutorial_->IsHardTutorialStepComplete(*hard);
    }
    void SetFulfilled(TutorialStepCompletedRequirement& r) override { r.SetFulfilled(); }

private:
    void Complete(const std::string& id) {
        ForEachBackward([&](TutorialStepCompletedRequirement& r) {
            if (r.RequiredId() != id) return false;
            r.SetFulfilled();
            return true;
        });
    }
    const Models::TutorialDataModel* tutorial_;
};

class StoryQuestCompleteTracker final : public SignalTracker<StoryQuestCompletedRequirement> {
public:
    StoryQuestCompleteTracker(engine::SignalBus& bus, const Models::IStoryQuestsProgressDataModel* model)
        : SignalTracker(bus), model_(model) {}
    void Initialize() override {
        Listen<Signals::Quests::StoryQuestCompletedSignal>([this](const Signals::Quests::StoryQuestCompletedSignal& s) {
            // The signal carries the quest as a pointer; without one there is no id to compare.
            if (!s.CompletedQuest) return;
            ForEachBackward([&](StoryQuestCompletedRequirement& r) {
                if (r.RequiredId() != s.CompletedQuest->QuestId) return false;
                r.SetFulfilled();
                return true;
            });
        });
    }

protected:
    bool IsRequirementAlreadyMet(StoryQuestCompletedRequirement& r) override {
        if (!model_) return false;
        // The completed list covers quests finished before the requirement was tracked, which the
        // signal handler alone would miss.
        const auto& done = model_->CompletedQuests();
        return std::find(done.begin(), done.end(), r.RequiredId()) != done.end();
    }
    void SetFulfilled(StoryQuestCompletedRequirement& r) override { r.SetFulfilled(); }

private:
    const Models::IStoryQuestsProgressDataModel* model_;
};

class UnlockDiscoveryItemTracker final : public SignalTracker<UnlockDiscoveryItemRequirement> {
public:
    UnlockDiscoveryItemTracker(engine::SignalBus& bus, const Models::DiscoveriesDataModel* discoveries)
        : SignalTracker(bus), discoveries_(discoveries) {}
    void Initialize() override {
        Listen<Signals::Discoveries::UnlockDiscoveryItemSignal>(
            [this](const Signals::Discoveries::UnlockDiscoveryItemSignal& s) {
                ForEachBackward([&](UnlockDiscoveryItemRequirement& r) {
                    if (r.RequiredId() != s.DesignId) return false;
                    r.SetFulfilled();
                    return true;
                });
            });
    }

protected:
    bool IsRequirementAlreadyMet(UnlockDiscoveryItemRequirement& r) override {
        // The same test as the feature gate for discovered items: an existing entry means
        // discovered, and without a model nothing is.
        return discoveries_ && discoveries_->GetInfo(r.RequiredId()) != nullptr;
    }
    void SetFulfilled(UnlockDiscoveryItemRequirement& r) override { r.SetFulfilled(); }

private:
    const Models::DiscoveriesDataModel* discoveries_;
};

// A counter advanced by one signal: `amount` says by how much the signal moves a requirement
// (0: not concerned).
template <typename T, typename S>
class CountingTracker final : public SignalTracker<T> {
public:
    using Amount = std::function<int(const T&, const S&)>;
    CountingTracker(engine::SignalBus& bus, Amount amount) : SignalTracker<T>(bus), amount_(std::move(amount)) {}
    void Initialize() override {
        // The base class depends on T, so the compiler needs this-> to find Listen and the
        // template keyword to parse its argument.
        this->template Listen<S>([this](const S& signal) {
            this->ForEachBackward([&](T& r) {
                const int n = amount_(r, signal);
                // With 0 the && stops before Step, leaving the requirement unchanged. Otherwise n
                // is added: a signal of 30 in the matching currency moves the requirement by 30.
                return n != 0 && Step(r, n);
            });
        });
    }

private:
    Amount amount_;
};

// Callers must spell out T and S, because the parameter type does not allow deducing them. That
// fixed signature is also what lets the generic lambdas below convert to Amount.
template <typename T, typename S>
std::shared_ptr<IRequirementTracker> Counting(engine::SignalBus& bus, typename CountingTracker<T, S>::Amount amount) {
    return std::make_shared<CountingTracker<T, S>>(bus, std::move(amount));
}

// An empty required id is a wildcard that accepts whatever was opened or destroyed; otherwise the
// ids must be equal.
bool AnyOrSame(const std::string& required, const std::string& actual) { return required.empty() || required == actual; }

}  // namespace

void WaitTillTimeTracker::Tick() {
    // Runs every tick, so the clock is not even read while nothing is tracked.
    if (TrackedCount() == 0) return;
    // Read once, so that all requirements of this pass are compared with the same moment.
    const auto now = time_.CurrentTime();
    ForEachBackward([&](Implementation::WaitTillTimeRequirement& r) {
        // A time equal to now is already due. Fulfilment comes with the first tick at or after the
        // required time.
        if (r.RequiredDateTime() > now) return false;
        r.SetFulfilled();
        return true;
    });
}

// The order of the list does not matter for routing, which goes by type. The level getter and the
// model pointers may be empty; their trackers then report nothing as already met and work from
// signals alone.
std::vector<std::shared_ptr<IRequirementTracker>> CreateTrackers(const TrackerContext& context) {
    auto& bus = context.signalBus;
    std::vector<std::shared_ptr<IRequirementTracker>> list;
    list.push_back(std::make_shared<PlayerLevelTracker>(bus, context.currentLevel));
    list.push_back(std::make_shared<TutorialStepCompleteTracker>(bus, context.tutorialModel));
    list.push_back(std::make_shared<StoryQuestCompleteTracker>(bus, context.storyQuestsModel));
    list.push_back(std::make_shared<UnlockDiscoveryItemTracker>(bus, context.discoveries));
    // Without a time provider this tracker is left out, and the service parks requirements that
    // wait for a time.
    if (context.timeProvider) list.push_back(std::make_shared<WaitTillTimeTracker>(*context.timeProvider));
    list.push_back(Counting<CharacterQuestsRequirement, Signals::Quests::CharacterQuestCompletedSignal>(
        bus, [](const auto&, const auto&) { return 1; }));
    // One step per collected item, and the id must match exactly; there is no wildcard as with
    // chests and obstacles.
    list.push_back(Counting<CollectRequirement, Signals::MapItems::ItemCollectedSignal>(
        bus, [](const CollectRequirement& r, const auto& s) { return s.DesignId == r.ItemId() ? 1 : 0; }));
    // Counts merges, not items: with a minimum of 5, merging 5 or more adds 1 and merging 3 adds
    // 0.
    list.push_back(Counting<MergeRequirement, Signals::Merge::MergeResponseSuccessSignal>(
        bus, [](const MergeRequirement& r, const auto& s) { return s.MergedItemsCount >= r.MinimumItemsPerMerge() ? 1 : 0; }));
    list.push_back(Counting<MarketPurchaseRequirement, Signals::Store::StorePurchaseSuccessSignal>(
        bus, [](const auto&, const Signals::Store::StorePurchaseSuccessSignal& s) {
            // The cast picks market packs out of all store purchases; a signal without a pack also
            // gives null and counts 0.
            return dynamic_cast<const ConfigsData::Store::Packs::MarketPurchasePack*>(s.StorePack.get()) ? 1 : 0;
        }));
    list.push_back(Counting<CollectCurrencyRequirement, Signals::UserProfile::CurrencyAddedSignal>(
        bus, [](const CollectCurrencyRequirement& r, const auto& s) {
            return r.RequiredCurrencyType() == s.CurrencyType ? s.AddAmount : 0;
        }));
    list.push_back(Counting<CollectEnergyRequirement, Signals::UserProfile::EnergyAddedSignal>(
        bus, [](const auto&, const auto& s) { return s.Amount; }));
    list.push_back(Counting<SpendCurrencyRequirement, Signals::CurrencySubtractedSignal>(
        bus, [](const SpendCurrencyRequirement& r, const auto& s) {
            return r.RequiredCurrencyType() == s.CurrencyType ? s.SubtractAmount : 0;
        }));
    list.push_back(Counting<SpendEnergyRequirement, Signals::UserProfile::EnergySubtractedSignal>(
        bus, [](const auto&, const auto& s) { return s.Amount; }));
    list.push_back(Counting<OpenChestRequirement, Signals::MapItems::ChestOpenedSignal>(
        bus, [](const OpenChestRequirement& r, const auto& s) { return AnyOrSame(r.RequiredId(), s.ChestDesignModelId) ? 1 : 0; }));
    list.push_back(Counting<DestroyObstacleRequirement, Signals::MapItems::ObstacleDestroyedSignal>(
        bus, [](const DestroyObstacleRequirement& r, const auto& s) {
            return AnyOrSame(r.RequiredId(), s.ObstacleDesignModelId) ? 1 : 0;
        }));
    // Counts every completed story quest whatever its id, while StoryQuestCompleteTracker waits
    // for one particular quest on the same signal.
    list.push_back(Counting<CompleteStoryQuestsRequirement, Signals::Quests::StoryQuestCompletedSignal>(
        bus, [](const auto&, const auto&) { return 1; }));
    list.push_back(Counting<CollectFirefliesRequirement, Signals::Fireflies::FireflyFellSignal>(
        bus, [](const auto&, const auto&) { return 1; }));
    return list;
}

}  // namespace Requirements::Trackers

namespace Requirements::Service {

RequirementsService::RequirementsService(const std::vector<std::shared_ptr<Trackers::IRequirementTracker>>& trackers) {
    for (const auto& tracker : trackers) {
        if (tracker) trackers_.emplace(tracker->RequirementType(), tracker);
    }
}

RequirementsService::~RequirementsService() { Dispose(); }

// Hands a requirement to its tracker, or parks it when there is none. Null, fulfilled and
// cancelled ones are ignored.
void RequirementsService::RegisterRequirement(const RequirementPtr& requirement) {
    if (!requirement || requirement->Fulfilled() || requirement->Cancelled()) return;
    if (auto composite = std::dynamic_pointer_cast<Implementation::CompositeRequirement>(requirement)) {
        // The composite itself goes to no tracker; its children are registered one by one. The
        // recursion handles nested composites, and the guard above skips children that are already
        // done.
        for (const auto& child : composite->Children()) RegisterRequirement(child);
        return;
    }
    // Dereferencing yields the runtime class, and the lookup is exact: a class derived from a
    // tracked one needs a tracker of its own.
    const std::type_index type = typeid(*requirement);
    if (auto found = trackers_.find(type); found != trackers_.end()) {
        found->second->TrackRequirement(requirement);
        return;
    }
    engine::log::Error("Fulfilment tracker for requirement type '{}' is not found", engine::DemangledName(typeid(*requirement)));
    auto& list = awaiting_[type];
    for (const auto& parked : list)
        if (parked.requirement == requirement) return;
    Parked parked{requirement};
    // The handlers sit in the requirement's own events. Capturing the shared pointer there would
    // make the requirement keep itself alive, so they take the raw one.
    IRequirement* raw = requirement.get();
    parked.fulfil = requirement->FulfilEvent().Subscribe([this, raw](IRequirement&) { Unpark(raw); });
    parked.cancel = requirement->CancelEvent().Subscribe([this, raw](IRequirement&) { Unpark(raw); });
    list.push_back(std::move(parked));
}

// Drops a parked requirement that was fulfilled or cancelled while waiting, so a tracker arriving
// later does not receive it.
void RequirementsService::Unpark(IRequirement* requirement) {
    for (auto& [type, list] : awaiting_) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->requirement.get() != requirement) continue;
            // Erasing the entry releases its shared pointer; this copy keeps the object alive
            // through the rest of the function.
            RequirementPtr keep = it->requirement;
            keep->FulfilEvent().Unsubscribe(it->fulfil);
            keep->CancelEvent().Unsubscribe(it->cancel);
            list.erase(it);
            // The erase invalidates the iterator, so the loops must be left at once. The type's
            // list may now be empty but stays in awaiting_.
            return;
        }
    }
}

// Adds a tracker after construction and gives it the parked requirements of its type. A type that
// already has one keeps it, and the new tracker is refused. The tracker's Initialize is not called
// here.
void RequirementsService::RegisterTracker(const std::shared_ptr<Trackers::IRequirementTracker>& tracker) {
    if (!tracker) return;
    const auto type = tracker->RequirementType();
    if (trackers_.count(type)) {
        const auto name = tracker->RequirementTypeName();
        const auto colon = name.rfind("::");
        // Strips the namespaces for the log: in "A::B::Foo" the last "::" is at 4, so the text
        // from 6 on, "Foo", is printed.
        engine::log::Error("There is already tracker, which handle '{}' requirements!",
                           colon == std::string::npos ? name : name.substr(colon + 2));
        return;
    }
    // Entered before the handover, so a requirement of this type registered during it finds the
    // tracker instead of being parked.
    trackers_.emplace(type, tracker);
    auto found = awaiting_.find(type);
    if (found == awaiting_.end() || found->second.empty()) return;
    // The list is taken out of awaiting_ first, so anything that TrackRequirement sets off cannot
    // change it during the loop.
    auto list = std::move(found->second);
    awaiting_.erase(found);
    for (auto& parked : list) {
        // Both subscriptions end before tracking starts; if the tracker fulfils the requirement at
        // once, Unpark is no longer called for it.
        parked.requirement->FulfilEvent().Unsubscribe(parked.fulfil);
        parked.requirement->CancelEvent().Unsubscribe(parked.cancel);
        tracker->TrackRequirement(parked.requirement);
    }
    engine::log::Info("{} requirements left awaiting for registration.", AwaitingCount());
}

std::size_t RequirementsService::AwaitingCount() const {
    std::size_t count = 0;
    for (const auto& [type, list] : awaiting_) count += list.size();
    return count;
}

// The parked handlers capture this service, and the requirements may outlive it, so they must be
// unsubscribed before it goes. Clearing the map makes a second call harmless, which matters
// because the destructor calls Dispose again.
void RequirementsService::Dispose() {
    for (auto& [type, list] : awaiting_) {
        for (auto& parked : list) {
            parked.requirement->FulfilEvent().Unsubscribe(parked.fulfil);
            parked.requirement->CancelEvent().Unsubscribe(parked.cancel);
        }
    }
    awaiting_.clear();
}

}  // namespace Requirements::Service
