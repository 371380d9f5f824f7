#pragma once
// Feature-gating requirements: conditions that can be asked at any time whether they hold
// (IsSatisfied) and that raise Satisfied once, the first time a re-check finds them true. Each
// kind re-checks itself on the signals and model events that can change its condition; a kind
// whose condition holds from the start never raises Satisfied (the two tutorial kinds do, at
// their first re-check). The records they are built from come from the title data (their JSON
// is read by the design-data reader: a "type" member names the kind, the members follow);
// ToJson writes one back in the same form, "type" first.
//
// A list with an entry that yielded no requirement (no "type", an unknown kind) counts as not
// satisfied, so a broken gate keeps its feature closed. The factory hands out one shared tutorial
// gate per hard tutorial or step id. Main thread only.

#include "data/config/RequirementData.hpp"
#include "engine/core/Event.hpp"
#include "engine/signals/ScopedConnection.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {
class SignalBus;
}
namespace Models {
class TutorialDataModel;
class IStoryQuestsProgressDataModel;
class ICharactersQuestsProgressDataModel;
class DiscoveriesDataModel;
class IWalletModel;
class IEnergyModel;
}  // namespace Models

namespace Game::RequirementSystem {

// What the kinds read and listen to; a missing piece makes its kinds never hold.
struct FeatureRequirementContext {
    engine::SignalBus& signalBus;
    std::function<int()> level;
    engine::Event<>* progressionChanged = nullptr;
    const Models::IStoryQuestsProgressDataModel* storyQuests = nullptr;
    const Models::ICharactersQuestsProgressDataModel* characterQuests = nullptr;
    const Models::DiscoveriesDataModel* discoveries = nullptr;
    Models::TutorialDataModel* tutorial = nullptr;
    std::function<bool(Models::CurrencyType, int)> enoughCurrency;
    Models::IWalletModel* wallet = nullptr;
    std::function<bool(int)> enoughEnergy;
    Models::IEnergyModel* energy = nullptr;
    // The hard tutorial that owns a step id; none for an unknown step.
    std::function<std::optional<::Tutorial::HardTutorial::HardTutorialType>(const std::string&)> stepOwner;
};

class Requirement {
public:
    virtual ~Requirement() { Dispose(); }
    engine::Event<> Satisfied;
    bool HasBeenSatisfiedAtLeastOnce() const { return satisfiedOnce_; }
    bool IsSatisfied() const { return CheckIsRequirementMet(); }
    // Raises Satisfied the first time the condition is seen to hold.
    void PerformCheck();
    virtual void Initialize() = 0;
    void Dispose() { connections_.clear(); DropModelEvents(); }
    virtual bool CheckIsRequirementMet() const = 0;

protected:
    // Subscribes PerformCheck to a model event, for as long as the requirement lives.
    void Watch(engine::Event<>* event);
    // A condition true from the start raises nothing later.
    void MarkIfMetNow() {
        if (CheckIsRequirementMet()) satisfiedOnce_ = true;
    }
    std::vector<engine::ScopedConnection> connections_;

private:
    void DropModelEvents();
    std::vector<std::pair<engine::Event<>*, engine::Event<>::Id>> watched_;
    bool satisfiedOnce_ = false;
};

// The live requirement of a record, initialized (listening from now on); null for a kind this
// build does not know.
std::unique_ptr<Requirement> CreateRequirement(const ConfigsData::Requirements::RequirementData& data,
                                               const FeatureRequirementContext& context);
// One record in its JSON form: {"type": ..., members in declaration order}.
nlohmann::ordered_json ToJson(const ConfigsData::Requirements::RequirementData& data);

// True when every entry holds (an empty list holds); an entry without a requirement does not.
bool AreRequirementsSatisfied(const std::vector<std::unique_ptr<Requirement>>& requirements);

// One shared tutorial gate per hard tutorial and per step id, for as long as the factory lives.
class RequirementsFactory {
public:
    explicit RequirementsFactory(FeatureRequirementContext context) : context_(std::move(context)) {}
    Requirement& GetTutorialStartedWithId(::Tutorial::HardTutorial::HardTutorialType type);
    Requirement& GetTutorialStepPassedWithId(const std::string& stepId);
    // What the gates it makes read and listen to.
    const FeatureRequirementContext& Context() const { return context_; }

private:
    using Key = std::variant<::Tutorial::HardTutorial::HardTutorialType, std::string>;
    FeatureRequirementContext context_;
    std::vector<std::pair<Key, std::unique_ptr<Requirement>>> gates_;
};

}  // namespace Game::RequirementSystem
