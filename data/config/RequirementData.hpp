/*
 * Defines the requirement records, each pairing a type string with a Describe that reads its few
 * fields. A reader picks the class from the registry declared at the end and then calls Describe
 * through the base. A field whose member is absent from the JSON keeps the default given in its
 * class.
 */
#pragma once
// Feature-gating requirements as they stand in design data and title data: one JSON object whose
// "type" names the kind by its short class name. These are records only; the requirements that
// evaluate them (signals, services) are built from these by the requirement system.

#include "data/CurrencyType.hpp"
#include "data/config/EnumNames.hpp"
#include "data/json/JsonReader.hpp"
#include "guidance/HardTutorialType.hpp"

#include <memory>
#include <string>

namespace ConfigsData::Requirements {

// Both methods are pure, so there is no plain base object, and a new kind must supply its name and
// its reading. UnreadableRequirementData also derives from this class, so code that switches on
// the kind meets it too.
class RequirementData {
public:
    virtual ~RequirementData() = default;
    // The "type" name ("PlayerLevelRequirement").
    virtual std::string_view Type() const = 0;
    virtual void Describe(Data::Json::JsonReader& r) = 0;
};

class PlayerLevelRequirementData : public RequirementData {
public:
    // Starts at 1, while the amounts further down start at 0.
    int levelRequired = 1;
    // The string drops the "Data" ending of the class name, so it cannot be derived from the class
    // name unchanged.
    std::string_view Type() const override { return "PlayerLevelRequirement"; }
    void Describe(Data::Json::JsonReader& r) override { r.Member("levelRequired", levelRequired); }
};
class CharacterQuestRequirementData : public RequirementData {
public:
    std::string questId;
    std::string_view Type() const override { return "CharacterQuestRequirement"; }
    void Describe(Data::Json::JsonReader& r) override { r.Member("questId", questId); }
};
// Has the same single field as the character quest kind; only the type string tells which sort of
// quest questId refers to.
class StoryQuestRequirementData : public RequirementData {
public:
    std::string questId;
    std::string_view Type() const override { return "StoryQuestRequirement"; }
    void Describe(Data::Json::JsonReader& r) override { r.Member("questId", questId); }
};
class ItemDiscoveredRequirementData : public RequirementData {
public:
    std::string itemId;
    std::string_view Type() const override { return "ItemDiscoveredRequirement"; }
    void Describe(Data::Json::JsonReader& r) override { r.Member("itemId", itemId); }
};
class TutorialStartedRequirementData : public RequirementData {
public:
    ::Tutorial::HardTutorial::HardTutorialType hardTutorialType = ::Tutorial::HardTutorial::HardTutorialType::Startup;
    std::string_view Type() const override { return "TutorialStartedRequirement"; }
    void Describe(Data::Json::JsonReader& r) override { r.Member("hardTutorialType", hardTutorialType); }
};
class TutorialStepPassedRequirementData : public RequirementData {
public:
    std::string tutorialStepId;
    std::string_view Type() const override { return "TutorialStepPassedRequirement"; }
    void Describe(Data::Json::JsonReader& r) override { r.Member("tutorialStepId", tutorialStepId); }
};
class CurrencyDeficiencyRequirementData : public RequirementData {
public:
    Models::CurrencyType currencyType = Models::CurrencyType::Soft;
    int amount = 0;
    std::string_view Type() const override { return "CurrencyDeficiencyRequirement"; }
    // Either member may be left out: an object with just "amount": 50 yields currencyType Soft and
    // amount 50.
    void Describe(Data::Json::JsonReader& r) override {
        r.Member("currencyType", currencyType);
        r.Member("amount", amount);
    }
};
class EnergyDeficiencyRequirementData : public RequirementData {
public:
    int amount = 0;
    std::string_view Type() const override { return "EnergyDeficiencyRequirement"; }
    void Describe(Data::Json::JsonReader& r) override { r.Member("amount", amount); }
};

}  // namespace ConfigsData::Requirements

// Declared ahead of any use that would instantiate the template for this base; including this
// header brings the declaration along.
template <>
struct Data::Json::PolymorphicKinds<ConfigsData::Requirements::RequirementData> {
    static const KindRegistry<ConfigsData::Requirements::RequirementData>& Registry();
};
