/*
 * Turns requirement records from the configuration into live conditions that gate features.
 * CreateRequirement picks a class by the record's runtime type and initializes the object, which
 * then listens to signals or model events. Each notification that concerns it leads to
 * PerformCheck, which asks CheckIsRequirementMet again and raises Satisfied at the first success.
 * The conditions are computed from the context on every question, so IsSatisfied can turn false
 * again after Satisfied was raised. RequirementsFactory builds the two tutorial kinds directly and
 * keeps them for sharing.
 */
#include "goals/requirements/FeatureRequirements.hpp"

#include "data/config/RequirementList.hpp"

#include "app/signals/Signals.hpp"
#include "data/profile/DiscoveriesDataModel.hpp"
#include "data/profile/EnergyDataModel.hpp"
#include "data/profile/QuestsProgressDataModels.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "data/profile/WalletDataModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"

#include <algorithm>

namespace Game::RequirementSystem {
namespace {

using namespace ConfigsData::Requirements;
using HardTutorialType = ::Tutorial::HardTutorial::HardTutorialType;

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Holds from the required level upward: with level_ 5, level 4 fails while 5 and 6 pass. Without a
// level getter in the context the condition is false.
class PlayerLevelRequirement final : public Requirement {
public:
    PlayerLevelRequirement(const FeatureRequirementContext& c, int level) : c_(c), level_(level) {}
    void Initialize() override {
        connections_.push_back(c_.signalBus.Connect<Signals::UserLevelUpSignal>([this] { PerformCheck(); }));
        // The level is re-read on progression changes too, so a level that changes without a
        // level-up signal is still noticed.
        Watch(c_.progressionChanged);
        MarkIfMetNow();
    }
    bool CheckIsRequirementMet() const override { return c_.level && c_.level() >= level_; }

private:
    // This is a copy of the context, but its signal bus reference and model pointers still lead to
    // outside objects, which must outlive the requirement.
    FeatureRequirementContext c_;
    int level_;
};

// Serves both quest kinds; story_ selects the signal to listen to and the completed list to
// search. The two must agree, or a completion would trigger no check.
class QuestRequirement final : public Requirement {
public:
    QuestRequirement(const FeatureRequirementContext& c, std::string questId, bool story) : c_(c), questId_(std::move(questId)), story_(story) {}
    void Initialize() override {
        if (story_)
            connections_.push_back(c_.signalBus.Connect<Signals::Quests::StoryQuestCompletedSignal>([this] { PerformCheck(); }));
        else
            connections_.push_back(c_.signalBus.Connect<Signals::Quests::CharacterQuestCompletedSignal>([this] { PerformCheck(); }));
        // A quest completed in an earlier session is marked here, so the completion of some other
        // quest does not raise Satisfied for it.
        MarkIfMetNow();
    }
    bool CheckIsRequirementMet() const override {
        if (story_) return c_.storyQuests && Contains(c_.storyQuests->CompletedQuests(), questId_);
        return c_.characterQuests && Contains(c_.characterQuests->CompletedQuests(), questId_);
    }

private:
    FeatureRequirementContext c_;
    std::string questId_;
    bool story_;
};

class ItemDiscoveredRequirement final : public Requirement {
public:
    ItemDiscoveredRequirement(const FeatureRequirementContext& c, std::string itemId) : c_(c), itemId_(std::move(itemId)) {}
    void Initialize() override {
        connections_.push_back(c_.signalBus.Connect<Signals::Discoveries::UnlockDiscoveryItemSignal>([this] { PerformCheck(); }));
        MarkIfMetNow();
    }
    // An item counts as discovered as soon as the discoveries model has an entry for it; the
    // content of the entry is not looked at.
    bool CheckIsRequirementMet() const override { return c_.discoveries && c_.discoveries->GetInfo(itemId_) != nullptr; }

private:
    FeatureRequirementContext c_;
    std::string itemId_;
};

// Holds while the hard tutorial is the active one and also after it is complete, so the condition
// does not drop when the tutorial ends.
class TutorialStartedRequirement final : public Requirement {
public:
    TutorialStartedRequirement(const FeatureRequirementContext& c, HardTutorialType type) : c_(c), type_(type) {}
    void Initialize() override {
        // There is no MarkIfMetNow here, unlike in the level and quest kinds. If the tutorial is
        // already complete, the next start signal of any hard tutorial runs the check and raises
        // Satisfied.
        connections_.push_back(c_.signalBus.Connect<Signals::Tutorial::HardTutorialStartedSignal>([this] { PerformCheck(); }));
    }
    bool CheckIsRequirementMet() const override {
        return c_.tutorial && (c_.tutorial->IsHardTutorialStepComplete(type_) || c_.tutorial->ActiveTutorialType() == type_);
    }

private:
    FeatureRequirementContext c_;
    HardTutorialType type_;
};

// Combines two sources: justPassed_ for a step seen passing during this object's life, and the
// completed state of the owning hard tutorial for steps passed before. A new object therefore
// reports an earlier step as passed only once its whole tutorial is complete.
class TutorialStepPassedRequirement final : public Requirement {
public:
    TutorialStepPassedRequirement(const FeatureRequirementContext& c, std::string stepId) : c_(c), stepId_(std::move(stepId)) {
        // The owner is looked up once and kept. An unknown step leaves it empty, and then only the
        // step's own signal can meet the condition.
        if (c_.stepOwner && !stepId_.empty()) owner_ = c_.stepOwner(stepId_);
    }
    void Initialize() override {
        connections_.push_back(c_.signalBus.Connect<Signals::Tutorial::TutorialStepCompleteSignal>(
            [this](const Signals::Tutorial::TutorialStepCompleteSignal& s) {
                if (s.StepId != stepId_) return;
                // Must be set before PerformCheck, because the owning tutorial may still have
                // steps left and the condition would then read false.
                justPassed_ = true;
                PerformCheck();
            }));
    }
    bool CheckIsRequirementMet() const override {
        if (stepId_.empty()) return false;
        if (justPassed_) return true;
        return owner_ && c_.tutorial && c_.tutorial->IsHardTutorialStepComplete(*owner_);
    }

private:
    FeatureRequirementContext c_;
    std::string stepId_;
    std::optional<HardTutorialType> owner_;
    bool justPassed_ = false;
};

// Holds while the player cannot afford the amount, so the enoughCurrency answer is inverted. If it
// says 50 is not covered by a balance of 30, the requirement is met; after a top-up it no longer
// is. A missing callback means not met, not a deficiency.
class CurrencyDeficiencyRequirement final : public Requirement {
public:
    CurrencyDeficiencyRequirement(const FeatureRequirementContext& c, Models::CurrencyType type, int amount)
        : c_(c), type_(type), amount_(amount) {}
    void Initialize() override {
        connections_.push_back(c_.signalBus.Connect<Signals::CurrencySubtractedSignal>([this] { PerformCheck(); }));
        // The wallet event covers balance changes that come without a subtraction signal; Watch
        // accepts null when there is no wallet.
        Watch(c_.wallet ? &c_.wallet->ModelChangedEvent : nullptr);
        MarkIfMetNow();
    }
    bool CheckIsRequirementMet() const override { return c_.enoughCurrency && !c_.enoughCurrency(type_, amount_); }

private:
    FeatureRequirementContext c_;
    Models::CurrencyType type_;
    int amount_;
};

// Works as the currency kind does, with the energy check and the energy model in place of the
// wallet.
class EnergyDeficiencyRequirement final : public Requirement {
public:
    EnergyDeficiencyRequirement(const FeatureRequirementContext& c, int amount) : c_(c), amount_(amount) {}
    void Initialize() override {
        connections_.push_back(c_.signalBus.Connect<Signals::UserProfile::EnergySubtractedSignal>([this] { PerformCheck(); }));
        Watch(c_.energy ? &c_.energy->ModelChangedEvent : nullptr);
        MarkIfMetNow();
    }
    bool CheckIsRequirementMet() const override { return c_.enoughEnergy && !c_.enoughEnergy(amount_); }

private:
    FeatureRequirementContext c_;
    int amount_;
};

// Stands for an entry that could not be read: never met, so its list is never satisfied.
class UnreadableRequirement final : public Requirement {
public:
    void Initialize() override {}
    bool CheckIsRequirementMet() const override { return false; }
};

}  // namespace

void Requirement::PerformCheck() {
    if (!CheckIsRequirementMet()) return;
    // Satisfied goes out once per object, however often the condition turns true again. While the
    // handlers run, HasBeenSatisfiedAtLeastOnce still returns false, as the flag is set after the
    // raise.
    if (!satisfiedOnce_) Satisfied.Raise();
    satisfiedOnce_ = true;
}

void Requirement::Watch(engine::Event<>* event) {
    if (!event) return;
    // The event pointer is stored with the id because DropModelEvents unsubscribes through it; the
    // event must therefore still exist when the requirement is disposed. The handler captures
    // this, so a requirement must stay at one address.
    watched_.emplace_back(event, event->Subscribe([this] { PerformCheck(); }));
}

void Requirement::DropModelEvents() {
    for (auto& [event, id] : watched_) event->Unsubscribe(id);
    watched_.clear();
}

// Tries the record kinds in turn and takes the first cast that succeeds. An unreadable record
// yields an object that is never met, an unknown kind yields null; AreRequirementsSatisfied
// rejects a list holding either.
std::unique_ptr<Requirement> CreateRequirement(const RequirementData& data, const FeatureRequirementContext& c) {
    std::unique_ptr<Requirement> made;
    if (auto* d = dynamic_cast<const PlayerLevelRequirementData*>(&data)) made = std::make_unique<PlayerLevelRequirement>(c, d->levelRequired);
    else if (auto* d = dynamic_cast<const StoryQuestRequirementData*>(&data)) made = std::make_unique<QuestRequirement>(c, d->questId, true);
    else if (auto* d = dynamic_cast<const CharacterQuestRequirementData*>(&data)) made = std::make_unique<QuestRequirement>(c, d->questId, false);
    else if (auto* d = dynamic_cast<const ItemDiscoveredRequirementData*>(&data)) made = std::make_unique<ItemDiscoveredRequirement>(c, d->itemId);
    else if (auto* d = dynamic_cast<const TutorialStartedRequirementData*>(&data)) made = std::make_unique<TutorialStartedRequirement>(c, d->hardTutorialType);
    else if (auto* d = dynamic_cast<const TutorialStepPassedRequirementData*>(&data)) made = std::make_unique<TutorialStepPassedRequirement>(c, d->tutorialStepId);
    else if (auto* d = dynamic_cast<const CurrencyDeficiencyRequirementData*>(&data)) made = std::make_unique<CurrencyDeficiencyRequirement>(c, d->currencyType, d->amount);
    else if (auto* d = dynamic_cast<const EnergyDeficiencyRequirementData*>(&data)) made = std::make_unique<EnergyDeficiencyRequirement>(c, d->amount);
    else if (dynamic_cast<const UnreadableRequirementData*>(&data)) {
        engine::log::Warning("A requirement entry could not be read; its list counts as not satisfied");
        made = std::make_unique<UnreadableRequirement>();
    }
    if (!made) {
        engine::log::Error("Requirement of type '{}' cannot be built", data.Type());
        return nullptr;
    }
    // Initialize is virtual and needs the complete object, so it runs here and not in the base
    // constructor. Callers must not call it again, or the subscriptions would double.
    made->Initialize();
    return made;
}

// The ordered JSON type keeps insertion order, which is what puts "type" first. A kind without a
// branch here, such as the unreadable one, is written with its type alone.
nlohmann::ordered_json ToJson(const RequirementData& data) {
    nlohmann::ordered_json out;
    out["type"] = std::string(data.Type());
    if (auto* d = dynamic_cast<const PlayerLevelRequirementData*>(&data)) out["levelRequired"] = d->levelRequired;
    else if (auto* d = dynamic_cast<const StoryQuestRequirementData*>(&data)) out["questId"] = d->questId;
    else if (auto* d = dynamic_cast<const CharacterQuestRequirementData*>(&data)) out["questId"] = d->questId;
    else if (auto* d = dynamic_cast<const ItemDiscoveredRequirementData*>(&data)) out["itemId"] = d->itemId;
    else if (auto* d = dynamic_cast<const TutorialStartedRequirementData*>(&data)) out["hardTutorialType"] = static_cast<int>(d->hardTutorialType);
    else if (auto* d = dynamic_cast<const TutorialStepPassedRequirementData*>(&data)) out["tutorialStepId"] = d->tutorialStepId;
    else if (auto* d = dynamic_cast<const CurrencyDeficiencyRequirementData*>(&data)) {
        // Enums are written as their integer values, so renumbering them changes the meaning of
        // JSON written earlier.
        out["currencyType"] = static_cast<int>(d->currencyType);
        out["amount"] = d->amount;
    } else if (auto* d = dynamic_cast<const EnergyDeficiencyRequirementData*>(&data)) out["amount"] = d->amount;
    return out;
}

// Asks each condition afresh instead of reading the satisfied-once flag, so a deficiency that has
// since been covered fails the list again.
bool AreRequirementsSatisfied(const std::vector<std::unique_ptr<Requirement>>& requirements) {
    for (const auto& requirement : requirements)
        if (!requirement || !requirement->CheckIsRequirementMet()) return false;
    return true;
}

Requirement& RequirementsFactory::GetTutorialStartedWithId(HardTutorialType type) {
    for (auto& [key, gate] : gates_)
        if (key == Key(type)) return *gate;
    auto gate = std::make_unique<TutorialStartedRequirement>(context_, type);
    gate->Initialize();
    gates_.emplace_back(type, std::move(gate));
    // The returned reference stays valid when gates_ grows, since the vector moves the owning
    // pointers and not the gates themselves.
    return *gates_.back().second;
}

Requirement& RequirementsFactory::GetTutorialStepPassedWithId(const std::string& stepId) {
    for (auto& [key, gate] : gates_)
        if (key == Key(stepId)) return *gate;
    auto gate = std::make_unique<TutorialStepPassedRequirement>(context_, stepId);
    // The factory bypasses CreateRequirement, so it has to start the listening itself.
    gate->Initialize();
    gates_.emplace_back(stepId, std::move(gate));
    return *gates_.back().second;
}

}  // namespace Game::RequirementSystem
