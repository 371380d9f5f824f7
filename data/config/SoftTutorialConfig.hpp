/*
 * Holds the records that soft tutorials are read into: plain data with public fields, plus three
 * small class families for conditions. Each family has a base with a virtual destructor, a
 * TypeName and an empty Describe; a derived kind adds its fields and overrides Describe to read
 * them. The conditions carry parameters but contain no test of whether they are met. The
 * specialisations at the end tie each base to its registry, so a new kind needs both a class here
 * and an entry in that registry.
 */
#pragma once
// The soft tutorials ("SoftTutorials.json"): unlock condition, steps with their complete
// conditions, and the complete condition. Condition kinds are records named by "$type".

#include "data/config/BaseConfig.hpp"
#include "guidance/PointerArrowPosition.hpp"

#include <memory>
#include <string>
#include <vector>

namespace ConfigsData::Tutorial {

// Concrete on purpose: the registry creates this base itself for an element without a kind name,
// so it must not gain pure virtual methods.
class SoftTutorialUnlockCondition {
public:
    // Virtual because conditions are handled through pointers to this base.
    virtual ~SoftTutorialUnlockCondition() = default;
    // Returns a view of a string literal, which has static storage, so the result stays valid
    // after the object is gone. The text equals the name registered for the class.
    virtual std::string_view TypeName() const { return "ConfigsData.Tutorial.SoftTutorialUnlockCondition"; }
    // Reads nothing. A derived kind that has fields must override this, otherwise they keep their
    // initial values.
    virtual void Describe(Data::Json::JsonReader&) {}
};

// Parallel to the unlock family but unrelated by inheritance, so a condition of one family cannot
// be stored where the other is expected.
class SoftTutorialStepCompleteCondition {
public:
    virtual ~SoftTutorialStepCompleteCondition() = default;
    virtual std::string_view TypeName() const { return "ConfigsData.Tutorial.SoftTutorialStepCompleteCondition"; }
    virtual void Describe(Data::Json::JsonReader&) {}
};

// Base for the condition that ends a whole tutorial, as opposed to one step of it. It too must
// stay constructible for the untyped case.
class SoftTutorialCompleteCondition {
public:
    virtual ~SoftTutorialCompleteCondition() = default;
    virtual std::string_view TypeName() const { return "ConfigsData.Tutorial.SoftTutorialCompleteCondition"; }
    virtual void Describe(Data::Json::JsonReader&) {}
};

// ---- unlock conditions --------------------------------------------------------------------------
class HardTutorialStepCompleteUnlockCondition : public SoftTutorialUnlockCondition {
public:
    // The JSON key is the literal in Describe, spelled like the field. This pairing holds for the
    // condition kinds below as well.
    std::string StepId;
    std::string_view TypeName() const override { return "ConfigsData.Tutorial.HardTutorialStepCompleteUnlockCondition"; }
    void Describe(Data::Json::JsonReader& r) override { r.Member("StepId", StepId); }
};
// Carries a design id. CollectItemSoftTutorialUnlockCondition has the same single field, so the
// two differ in data only by their "$type".
class FirstItemAppearanceSoftTutorialUnlockCondition : public SoftTutorialUnlockCondition {
public:
    std::string ItemDesignId;
    std::string_view TypeName() const override {
        return "ConfigsData.Tutorial.FirstItemAppearanceSoftTutorialUnlockCondition";
    }
    void Describe(Data::Json::JsonReader& r) override { r.Member("ItemDesignId", ItemDesignId); }
};
class PurchaseLocationSoftTutorialUnlockCondition : public SoftTutorialUnlockCondition {
public:
    // PurchaseLocationSoftTutorialStepCompleteCondition has the same field but belongs to the step
    // family; the two names are registered separately and are not interchangeable.
    std::string LocationId;
    std::string_view TypeName() const override { return "ConfigsData.Tutorial.PurchaseLocationSoftTutorialUnlockCondition"; }
    void Describe(Data::Json::JsonReader& r) override { r.Member("LocationId", LocationId); }
};
class OutOfEnergySoftTutorialUnlockCondition : public SoftTutorialUnlockCondition {
public:
    // An id held as text; nothing here checks that it names an existing collection.
    std::string EnergyCollectionId;
    std::string_view TypeName() const override { return "ConfigsData.Tutorial.OutOfEnergySoftTutorialUnlockCondition"; }
    void Describe(Data::Json::JsonReader& r) override { r.Member("EnergyCollectionId", EnergyCollectionId); }
};
class CollectItemSoftTutorialUnlockCondition : public SoftTutorialUnlockCondition {
public:
    // The key is "ItemDesignId" here, whereas the step condition for collecting items uses
    // "ItemsTypeId", so data copied from one to the other does not match.
    std::string ItemDesignId;
    std::string_view TypeName() const override { return "ConfigsData.Tutorial.CollectItemSoftTutorialUnlockCondition"; }
    void Describe(Data::Json::JsonReader& r) override { r.Member("ItemDesignId", ItemDesignId); }
};
class StoryQuestCompleteUnlockCondition : public SoftTutorialUnlockCondition {
public:
    std::string QuestId;
    std::string_view TypeName() const override { return "ConfigsData.Tutorial.StoryQuestCompleteUnlockCondition"; }
    void Describe(Data::Json::JsonReader& r) override { r.Member("QuestId", QuestId); }
};
// Has no parameters, so it inherits the empty Describe and the "$type" name alone carries its
// meaning.
class FireflySoftTutorialUnlockCondition : public SoftTutorialUnlockCondition {
public:
    std::string_view TypeName() const override { return "ConfigsData.Tutorial.FireflySoftTutorialUnlockCondition"; }
};

// ---- step complete conditions -------------------------------------------------------------------
class ClickOnMapItemSoftTutorialStepCompleteCondition : public SoftTutorialStepCompleteCondition {
public:
    std::string MapItemId;
    std::string_view TypeName() const override {
        return "ConfigsData.Tutorial.ClickOnMapItemSoftTutorialStepCompleteCondition";
    }
    void Describe(Data::Json::JsonReader& r) override { r.Member("MapItemId", MapItemId); }
};
// One of the step conditions with two fields; both are read in the same Describe, so adding a
// field means adding a Member line as well.
class ClickOnUIButtonSoftTutorialStepCompleteCondition : public SoftTutorialStepCompleteCondition {
public:
    std::string ObjectPath;
    // False until read, so a button step has to ask for this explicitly.
    bool ShowInMidasMode = false;
    std::string_view TypeName() const override {
        return "ConfigsData.Tutorial.ClickOnUIButtonSoftTutorialStepCompleteCondition";
    }
    void Describe(Data::Json::JsonReader& r) override {
        r.Member("ObjectPath", ObjectPath);
        r.Member("ShowInMidasMode", ShowInMidasMode);
    }
};
class CollectItemSoftTutorialStepCompleteCondition : public SoftTutorialStepCompleteCondition {
public:
    // A type id, not a design id as in the unlock condition for collecting items.
    std::string ItemsTypeId;
    std::string_view TypeName() const override {
        return "ConfigsData.Tutorial.CollectItemSoftTutorialStepCompleteCondition";
    }
    void Describe(Data::Json::JsonReader& r) override { r.Member("ItemsTypeId", ItemsTypeId); }
};
// Carries both an obstacle and a location, while the two obstacle conditions after it carry the
// obstacle id alone.
class ObstacleClickSoftTutorialStepCompleteCondition : public SoftTutorialStepCompleteCondition {
public:
    std::string ObstacleId;
    std::string LocationId;
    std::string_view TypeName() const override {
        return "ConfigsData.Tutorial.ObstacleClickSoftTutorialStepCompleteCondition";
    }
    void Describe(Data::Json::JsonReader& r) override {
        r.Member("ObstacleId", ObstacleId);
        r.Member("LocationId", LocationId);
    }
};
// Same data as ObstacleGenerateSoftTutorialStepCompleteCondition; they are separate classes so
// that the kind itself tells the two events apart.
class ObstacleStartDecreaseSoftTutorialStepCompleteCondition : public SoftTutorialStepCompleteCondition {
public:
    std::string ObstacleId;
    std::string_view TypeName() const override {
        return "ConfigsData.Tutorial.ObstacleStartDecreaseSoftTutorialStepCompleteCondition";
    }
    void Describe(Data::Json::JsonReader& r) override { r.Member("ObstacleId", ObstacleId); }
};
class ObstacleGenerateSoftTutorialStepCompleteCondition : public SoftTutorialStepCompleteCondition {
public:
    std::string ObstacleId;
    std::string_view TypeName() const override {
        return "ConfigsData.Tutorial.ObstacleGenerateSoftTutorialStepCompleteCondition";
    }
    void Describe(Data::Json::JsonReader& r) override { r.Member("ObstacleId", ObstacleId); }
};
class PurchaseLocationSoftTutorialStepCompleteCondition : public SoftTutorialStepCompleteCondition {
public:
    std::string LocationId;
    std::string_view TypeName() const override {
        return "ConfigsData.Tutorial.PurchaseLocationSoftTutorialStepCompleteCondition";
    }
    void Describe(Data::Json::JsonReader& r) override { r.Member("LocationId", LocationId); }
};
class OpenQuestsWindowSoftTutorialStepCompleteCondition : public SoftTutorialStepCompleteCondition {
public:
    // Text id of a character, although the class is named for a window.
    std::string CharacterId;
    std::string_view TypeName() const override {
        return "ConfigsData.Tutorial.OpenQuestsWindowSoftTutorialStepCompleteCondition";
    }
    void Describe(Data::Json::JsonReader& r) override { r.Member("CharacterId", CharacterId); }
};
class CollectEnergyStepCompleteCondition : public SoftTutorialStepCompleteCondition {
public:
    // The key is "EnergyTypeId", unlike "EnergyCollectionId" in the out-of-energy unlock
    // condition.
    std::string EnergyTypeId;
    std::string_view TypeName() const override { return "ConfigsData.Tutorial.CollectEnergyStepCompleteCondition"; }
    void Describe(Data::Json::JsonReader& r) override { r.Member("EnergyTypeId", EnergyTypeId); }
};
class ClickOnFireflySoftTutorialStepCompleteCondition : public SoftTutorialStepCompleteCondition {
public:
    // The one numeric parameter among the step conditions. It starts at 0 and no lower bound is
    // enforced here, so code that uses it must cope with 0 and negative values.
    int Count = 0;
    std::string_view TypeName() const override {
        return "ConfigsData.Tutorial.ClickOnFireflySoftTutorialStepCompleteCondition";
    }
    void Describe(Data::Json::JsonReader& r) override { r.Member("Count", Count); }
};
// Parameterless like the firefly unlock condition: no Describe override, so extra members in its
// JSON are not read into anything.
class ClickOnDroneCompleteCondition : public SoftTutorialStepCompleteCondition {
public:
    std::string_view TypeName() const override { return "ConfigsData.Tutorial.ClickOnDroneCompleteCondition"; }
};

// ---- complete conditions ------------------------------------------------------------------------
class FinishAllStepsSoftTutorialCompleteCondition : public SoftTutorialCompleteCondition {
public:
    // Starting at 1 means a record that sets no count asks for one completion rather than zero.
    int CompleteTimesNum = 1;  // the one member of these files whose default is not 0
    std::string_view TypeName() const override {
        return "ConfigsData.Tutorial.FinishAllStepsSoftTutorialCompleteCondition";
    }
    void Describe(Data::Json::JsonReader& r) override { r.Member("CompleteTimesNum", CompleteTimesNum); }
};
// Uses the same obstacle and location pair as ObstacleClickSoftTutorialStepCompleteCondition, but
// applies to the tutorial as a whole.
class RemoveAllObstaclesSoftTutorialCompleteCondition : public SoftTutorialCompleteCondition {
public:
    std::string ObstacleId;
    std::string LocationId;
    std::string_view TypeName() const override {
        return "ConfigsData.Tutorial.RemoveAllObstaclesSoftTutorialCompleteCondition";
    }
    void Describe(Data::Json::JsonReader& r) override {
        r.Member("ObstacleId", ObstacleId);
        r.Member("LocationId", LocationId);
    }
};

// One step: where the arrow sits and what completes the step. Steps have no id of their own, so
// their place in TutorialSteps is what identifies them.
class SoftTutorialStep {
public:
    // Top is the value held before anything is read.
    Guidance::PointerArrow::PointerArrowPosition ArrowPosition = Guidance::PointerArrow::PointerArrowPosition::Top;
    // A pointer, since storing the base by value would slice off the fields of the concrete kind.
    // Copies of a step share one condition object, so a change made through one copy shows in the
    // other.
    std::shared_ptr<::ConfigsData::Tutorial::SoftTutorialStepCompleteCondition> StepCompleteCondition;
    void Describe(Data::Json::JsonReader& r);
};

// One tutorial, from the condition that unlocks it, through its ordered steps, to the condition
// that completes it.
class SoftTutorialData {
public:
    std::string Id;
    std::vector<SoftTutorialStep> TutorialSteps;
    // Starts out null, as does CompleteCondition, so code that builds this record by hand must set
    // both or expect null.
    std::shared_ptr<SoftTutorialUnlockCondition> UnlockCondition;
    std::shared_ptr<SoftTutorialCompleteCondition> CompleteCondition;
    void Describe(Data::Json::JsonReader& r);
};

// Root record. It has no id index, so finding a tutorial by Id means walking the list in data
// order.
class SoftTutorialConfig : public BaseConfig {
public:
    std::vector<SoftTutorialData> SoftTutorials;
    void Describe(Data::Json::JsonReader& r) override;
};

}  // namespace ConfigsData::Tutorial

// Must be visible before any code reads a pointer to this base; if the general template were
// instantiated first, the program would be ill-formed. Keeping it in the same header as the base
// ensures that for users of the class.
template <>
struct Data::Json::PolymorphicKinds<ConfigsData::Tutorial::SoftTutorialUnlockCondition> {
    static const KindRegistry<ConfigsData::Tutorial::SoftTutorialUnlockCondition>& Registry();
};
// Registry is only declared here. The list of kinds lives in the .cpp, so registering another one
// there does not change this declaration.
template <>
struct Data::Json::PolymorphicKinds<ConfigsData::Tutorial::SoftTutorialStepCompleteCondition> {
    static const KindRegistry<ConfigsData::Tutorial::SoftTutorialStepCompleteCondition>& Registry();
};
template <>
struct Data::Json::PolymorphicKinds<ConfigsData::Tutorial::SoftTutorialCompleteCondition> {
    static const KindRegistry<ConfigsData::Tutorial::SoftTutorialCompleteCondition>& Registry();
};
