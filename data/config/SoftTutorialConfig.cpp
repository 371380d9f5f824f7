/*
 * Reads the soft tutorial tree from JSON and settles which C++ record each condition becomes.
 * Reading starts at the "SoftTutorials" list, goes through each tutorial into its steps, and ends
 * at the condition members, which are held by pointer to a base class. For those, the registry of
 * that base maps the "$type" text to a record, whose own Describe then reads its fields. The three
 * registries are separate, so a step condition's name means nothing where an unlock condition is
 * expected.
 */
#include "data/config/SoftTutorialConfig.hpp"

namespace ConfigsData::Tutorial {

// StepCompleteCondition points to a base class, so its concrete kind is chosen through the step
// condition registry below.
void SoftTutorialStep::Describe(Data::Json::JsonReader& r) {
    r.Member("ArrowPosition", ArrowPosition);
    r.Member("StepCompleteCondition", StepCompleteCondition);
}

// Each element of TutorialSteps is filled by SoftTutorialStep::Describe. The string literals are
// the data format: a C++ field can be renamed freely, but a changed literal no longer matches
// existing data.
void SoftTutorialData::Describe(Data::Json::JsonReader& r) {
    r.Member("Id", Id);
    r.Member("TutorialSteps", TutorialSteps);
    r.Member("UnlockCondition", UnlockCondition);
    r.Member("CompleteCondition", CompleteCondition);
}

// The list goes through Required, while the records inside it use Member for all their fields.
void SoftTutorialConfig::Describe(Data::Json::JsonReader& r) { r.Required("SoftTutorials", SoftTutorials); }

}  // namespace ConfigsData::Tutorial

namespace Data::Json {

using namespace ConfigsData::Tutorial;

// The base records have no handler but are valid kinds: an element without "$type" reads as one.
const KindRegistry<SoftTutorialUnlockCondition>& PolymorphicKinds<SoftTutorialUnlockCondition>::Registry() {
    // The lambda runs on the first call and the result lives as long as the process; the language
    // guarantees a single initialisation even when several threads call at once.
    static const KindRegistry<SoftTutorialUnlockCondition> registry = [] {
        const std::string ns = "ConfigsData.Tutorial.";
        KindRegistry<SoftTutorialUnlockCondition> r(ns + "SoftTutorialUnlockCondition");
        // The base is entered twice: Untyped covers an element with no kind name, Add covers one
        // that spells out the base name. A new unlock condition must join this chain, or its name
        // stays unknown to the reader.
        r.Untyped<SoftTutorialUnlockCondition>()
            .Add<SoftTutorialUnlockCondition>(ns + "SoftTutorialUnlockCondition")
            .Add<HardTutorialStepCompleteUnlockCondition>(ns + "HardTutorialStepCompleteUnlockCondition")
            .Add<FirstItemAppearanceSoftTutorialUnlockCondition>(ns + "FirstItemAppearanceSoftTutorialUnlockCondition")
            .Add<PurchaseLocationSoftTutorialUnlockCondition>(ns + "PurchaseLocationSoftTutorialUnlockCondition")
            .Add<OutOfEnergySoftTutorialUnlockCondition>(ns + "OutOfEnergySoftTutorialUnlockCondition")
            .Add<CollectItemSoftTutorialUnlockCondition>(ns + "CollectItemSoftTutorialUnlockCondition")
            .Add<StoryQuestCompleteUnlockCondition>(ns + "StoryQuestCompleteUnlockCondition")
            .Add<FireflySoftTutorialUnlockCondition>(ns + "FireflySoftTutorialUnlockCondition");
        return r;
    }();
    return registry;
}

const KindRegistry<SoftTutorialStepCompleteCondition>& PolymorphicKinds<SoftTutorialStepCompleteCondition>::Registry() {
    static const KindRegistry<SoftTutorialStepCompleteCondition> registry = [] {
        const std::string ns = "ConfigsData.Tutorial.";
        KindRegistry<SoftTutorialStepCompleteCondition> r(ns + "SoftTutorialStepCompleteCondition");
        // For example, "$type" set to
        // "ConfigsData.Tutorial.ClickOnFireflySoftTutorialStepCompleteCondition" selects that
        // class, and its Describe then reads Count. The names added here equal the strings the
        // classes return from TypeName, so a rename has to touch both.
        r.Untyped<SoftTutorialStepCompleteCondition>()
            .Add<SoftTutorialStepCompleteCondition>(ns + "SoftTutorialStepCompleteCondition")
            .Add<ClickOnMapItemSoftTutorialStepCompleteCondition>(ns + "ClickOnMapItemSoftTutorialStepCompleteCondition")
            .Add<ClickOnUIButtonSoftTutorialStepCompleteCondition>(ns + "ClickOnUIButtonSoftTutorialStepCompleteCondition")
            .Add<CollectItemSoftTutorialStepCompleteCondition>(ns + "CollectItemSoftTutorialStepCompleteCondition")
            .Add<ObstacleClickSoftTutorialStepCompleteCondition>(ns + "ObstacleClickSoftTutorialStepCompleteCondition")
            .Add<ObstacleStartDecreaseSoftTutorialStepCompleteCondition>(
                ns + "ObstacleStartDecreaseSoftTutorialStepCompleteCondition")
            .Add<ObstacleGenerateSoftTutorialStepCompleteCondition>(ns + "ObstacleGenerateSoftTutorialStepCompleteCondition")
            .Add<PurchaseLocationSoftTutorialStepCompleteCondition>(ns + "PurchaseLocationSoftTutorialStepCompleteCondition")
            .Add<OpenQuestsWindowSoftTutorialStepCompleteCondition>(ns + "OpenQuestsWindowSoftTutorialStepCompleteCondition")
            .Add<CollectEnergyStepCompleteCondition>(ns + "CollectEnergyStepCompleteCondition")
            .Add<ClickOnFireflySoftTutorialStepCompleteCondition>(ns + "ClickOnFireflySoftTutorialStepCompleteCondition")
            .Add<ClickOnDroneCompleteCondition>(ns + "ClickOnDroneCompleteCondition");
        return r;
    }();
    return registry;
}

const KindRegistry<SoftTutorialCompleteCondition>& PolymorphicKinds<SoftTutorialCompleteCondition>::Registry() {
    static const KindRegistry<SoftTutorialCompleteCondition> registry = [] {
        const std::string ns = "ConfigsData.Tutorial.";
        KindRegistry<SoftTutorialCompleteCondition> r(ns + "SoftTutorialCompleteCondition");
        // Same pattern as the two registries above, with the base standing in for an untyped
        // element and two concrete kinds.
        r.Untyped<SoftTutorialCompleteCondition>()
            .Add<SoftTutorialCompleteCondition>(ns + "SoftTutorialCompleteCondition")
            .Add<FinishAllStepsSoftTutorialCompleteCondition>(ns + "FinishAllStepsSoftTutorialCompleteCondition")
            .Add<RemoveAllObstaclesSoftTutorialCompleteCondition>(ns + "RemoveAllObstaclesSoftTutorialCompleteCondition");
        return r;
    }();
    return registry;
}

}  // namespace Data::Json
