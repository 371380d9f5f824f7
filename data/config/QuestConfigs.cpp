/*
 * Reads quests, dialogs and daily tasks from JSON and finds their records by id. Quest conditions
 * and daily task requirements are class families: each derived Describe first reads the base part,
 * then its own member, and a registry for each family ties type names to the classes. Character
 * quests and daily tasks are searched through an id index, which Describe clears after replacing
 * the list and OnInitialize builds again. Dialogs are searched by walking the list, so they need
 * no such step.
 */
#include "data/config/QuestConfigs.hpp"

namespace ConfigsData::Quests {

// The event count is shared by the whole family, so it is read here once and the derived
// conditions call this method instead of repeating the member name.
void QuestCondition::Describe(Data::Json::JsonReader& r) { r.Member("RequiredEventsCount", RequiredEventsCount); }

// The explicit base call is needed because a derived Describe hides or overrides the base one and
// C++ doesn't chain them by itself. Without it RequiredEventsCount would be skipped and keep
// whatever value it had. The other conditions with a member of their own follow the same pattern.
void RequiredItemQuestCondition::Describe(Data::Json::JsonReader& r) {
    QuestCondition::Describe(r);
    r.Member("ItemId", ItemId);
}
void RequiredItemsOnFieldQuestCondition::Describe(Data::Json::JsonReader& r) {
    QuestCondition::Describe(r);
    r.Member("ItemDesignModelId", ItemDesignModelId);
}
// Takes a member named in the plural, ObstacleIds, where the daily task counterpart
// DestroyObstaclesRequirementData reads a single ObstacleId; the two JSON shapes are not
// interchangeable.
void ObstacleDestroyQuestCondition::Describe(Data::Json::JsonReader& r) {
    QuestCondition::Describe(r);
    r.Member("ObstacleIds", ObstacleIds);
}
void ChestOpenQuestCondition::Describe(Data::Json::JsonReader& r) {
    QuestCondition::Describe(r);
    r.Member("ChestId", ChestId);
}
void RequiredQuestCompletionQuestCondition::Describe(Data::Json::JsonReader& r) {
    QuestCondition::Describe(r);
    r.Member("RequiredQuestId", RequiredQuestId);
}
void CompleteCharactersQuestsQuestCondition::Describe(Data::Json::JsonReader& r) {
    QuestCondition::Describe(r);
    r.Member("CharacterId", CharacterId);
}
void TutorialStepCompleteCondition::Describe(Data::Json::JsonReader& r) {
    QuestCondition::Describe(r);
    r.Member("TutorialStepId", TutorialStepId);
}
void RequiredLocationQuestCondition::Describe(Data::Json::JsonReader& r) {
    QuestCondition::Describe(r);
    r.Member("LocationId", LocationId);
}

void QuestData::Describe(Data::Json::JsonReader& r) {
    r.Member("QuestId", QuestId);
    r.Member("QuestCompletionConditions", QuestCompletionConditions);
    r.Member("QuestUnlockCondition", QuestUnlockCondition);
    r.Member("RewardsId", RewardsId);
    r.Member("QuestDescription", QuestDescription);
}

// The common quest members come from QuestData::Describe, so a member added there reaches story
// and character quests alike.
void StoryQuestData::Describe(Data::Json::JsonReader& r) {
    QuestData::Describe(r);
    r.Member("ReceiveDialogId", ReceiveDialogId);
    r.Member("CompleteDialogId", CompleteDialogId);
    r.Member("QuestReceiveDescription", QuestReceiveDescription);
}

void CharacterQuestData::Describe(Data::Json::JsonReader& r) {
    QuestData::Describe(r);
    r.Member("CharacterPhrase", CharacterPhrase);
    r.Member("CharacterDesignModelId", CharacterDesignModelId);
}

}  // namespace ConfigsData::Quests

namespace Data::Json {

// Ties the condition type names to their classes. A new condition class needs its own Add line
// here, with the full dotted name; defining its Describe is not enough to register it.
const KindRegistry<ConfigsData::Quests::QuestCondition>& PolymorphicKinds<ConfigsData::Quests::QuestCondition>::Registry() {
    using namespace ConfigsData::Quests;
    // The registry is a function-local static: the lambda runs once, on the first call, and C++
    // makes that initialization thread-safe. Later calls return the same object, so the reference
    // stays good until static objects are destroyed at exit.
    static const KindRegistry<QuestCondition> registry = [] {
        KindRegistry<QuestCondition> r("ConfigsData.Quests.QuestCondition");
        // The base class is registered twice, once as the untyped kind and once under its own
        // name, so it is covered with or without a type name.
        r.Untyped<QuestCondition>()
            .Add<QuestCondition>("ConfigsData.Quests.QuestCondition")
            .Add<RequiredItemQuestCondition>("ConfigsData.Quests.RequiredItemQuestCondition")
            .Add<RequiredItemsOnFieldQuestCondition>("ConfigsData.Quests.RequiredItemsOnFieldQuestCondition")
            .Add<ObstacleDestroyQuestCondition>("ConfigsData.Quests.ObstacleDestroyQuestCondition")
            .Add<ChestOpenQuestCondition>("ConfigsData.Quests.ChestOpenQuestCondition")
            .Add<MergeFiveQuestCondition>("ConfigsData.Quests.MergeFiveQuestCondition")
            .Add<LocationUnlockedCountQuestCondition>("ConfigsData.Quests.LocationUnlockedCountQuestCondition")
            .Add<RequiredQuestCompletionQuestCondition>("ConfigsData.Quests.RequiredQuestCompletionQuestCondition")
            .Add<CompleteCharactersQuestsQuestCondition>("ConfigsData.Quests.CompleteCharactersQuestsQuestCondition")
            .Add<TutorialStepCompleteCondition>("ConfigsData.Quests.TutorialStepCompleteCondition")
            .Add<RequiredLocationQuestCondition>("ConfigsData.Quests.RequiredLocationQuestCondition");
        return r;
    }();
    return registry;
}

// Same construction as the quest condition registry, for the requirements of daily tasks. The two
// are separate objects, so registering a class in one has no effect on the other.
const KindRegistry<ConfigsData::DailyTasks::Requirements::DailyTaskRequirementData>&
PolymorphicKinds<ConfigsData::DailyTasks::Requirements::DailyTaskRequirementData>::Registry() {
    using namespace ConfigsData::DailyTasks::Requirements;
    static const KindRegistry<DailyTaskRequirementData> registry = [] {
        // A std::string rather than a plain literal, because + can't join two string literals. For
        // example, ns + "MergeRequirementData" gives
        // "ConfigsData.DailyTasks.Requirements.MergeRequirementData". The trailing dot belongs to
        // the prefix, so the names added below must not start with one.
        const std::string ns = "ConfigsData.DailyTasks.Requirements.";
        KindRegistry<DailyTaskRequirementData> r(ns + "DailyTaskRequirementData");
        r.Untyped<DailyTaskRequirementData>()
            .Add<DailyTaskRequirementData>(ns + "DailyTaskRequirementData")
            .Add<CollectCurrencyRequirementData>(ns + "CollectCurrencyRequirementData")
            .Add<CollectEnergyRequirementData>(ns + "CollectEnergyRequirementData")
            .Add<SpendCurrencyRequirementData>(ns + "SpendCurrencyRequirementData")
            .Add<SpendEnergyRequirementData>(ns + "SpendEnergyRequirementData")
            .Add<CharactersQuestsRequirementData>(ns + "CharactersQuestsRequirementData")
            .Add<StoryQuestsRequirementData>(ns + "StoryQuestsRequirementData")
            .Add<MergeRequirementData>(ns + "MergeRequirementData")
            .Add<MarketPurchaseRequirementData>(ns + "MarketPurchaseRequirementData")
            .Add<OpenChestsRequirementData>(ns + "OpenChestsRequirementData")
            .Add<DestroyObstaclesRequirementData>(ns + "DestroyObstaclesRequirementData")
            .Add<CollectFirefliesRequirementData>(ns + "CollectFirefliesRequirementData");
        return r;
    }();
    return registry;
}

}  // namespace Data::Json

namespace ConfigsData {

void StoryQuestsConfig::Describe(Data::Json::JsonReader& r) { r.Required("Quests", Quests); }

// The selector has to return the same field as the one in OnInitialize. The result points at a
// record in Quests, so don't hold it across another read of the configuration.
const Quests::CharacterQuestData* CharactersQuestsConfig::GetQuestData(std::string_view id) const {
    return LookUp(Quests, index_, id, [](const Quests::CharacterQuestData& q) -> const std::string& { return q.QuestId; });
}
void CharactersQuestsConfig::Describe(Data::Json::JsonReader& r) {
    r.Required("Quests", Quests);
    // Entries built for the old list would be wrong for the one just read, so the index stays
    // empty until OnInitialize fills it.
    index_.Clear();
}
// Must run after Describe, since it indexes the quests that are in the list at that moment. Code
// that later adds, removes or renames quests has to bring the index up to date as well.
void CharactersQuestsConfig::OnInitialize() {
    index_.Build(Quests, [](const Quests::CharacterQuestData& q) -> const std::string& { return q.QuestId; });
}

void DialogData::ActingCharacter::Describe(Data::Json::JsonReader& r) {
    r.Member("ActorId", ActorId);
    r.Member("Position", Position);
}
void DialogData::DialogPart::Describe(Data::Json::JsonReader& r) {
    r.Member("ActorId", ActorId);
    r.Member("Text", Text);
    r.Member("Emotion", Emotion);
    r.Member("ThinkingBubbleItem", ThinkingBubbleItem);
}
void DialogData::Describe(Data::Json::JsonReader& r) {
    r.Member("Id", Id);
    r.Member("ActingCharacters", ActingCharacters);
    r.Member("DialogSequence", DialogSequence);
}

// Walks the list and compares ids exactly, so "Intro" doesn't match "intro". With two dialogs of
// the same id the earlier one is returned, and the cost of a lookup grows with the number of
// dialogs.
const DialogData* DialogsConfig::GetDialog(std::string_view id) const {
    for (const DialogData& dialog : DialogsData)
        if (dialog.Id == id) return &dialog;
    return nullptr;
}
void DialogsConfig::Describe(Data::Json::JsonReader& r) { r.Required("DialogsData", DialogsData); }

}  // namespace ConfigsData

namespace ConfigsData::DailyTasks::Requirements {

// RequiredValue is the part common to the family; requirement classes with an extra member read it
// through this method first.
void DailyTaskRequirementData::Describe(Data::Json::JsonReader& r) { r.Member("RequiredValue", RequiredValue); }
void CollectCurrencyRequirementData::Describe(Data::Json::JsonReader& r) {
    DailyTaskRequirementData::Describe(r);
    r.Member("RequiredCurrencyType", RequiredCurrencyType);
}
// Reads the same two members as CollectCurrencyRequirementData, so the JSON bodies look alike and
// the registered type name is what separates collecting from spending.
void SpendCurrencyRequirementData::Describe(Data::Json::JsonReader& r) {
    DailyTaskRequirementData::Describe(r);
    r.Member("RequiredCurrencyType", RequiredCurrencyType);
}
// Reads two separate numbers: RequiredValue from the base and MinimumItemsPerMerge from this
// class. Mixing up the member names would still give valid integers, so such a slip would not show
// as a type error.
void MergeRequirementData::Describe(Data::Json::JsonReader& r) {
    DailyTaskRequirementData::Describe(r);
    r.Member("MinimumItemsPerMerge", MinimumItemsPerMerge);
}
void OpenChestsRequirementData::Describe(Data::Json::JsonReader& r) {
    DailyTaskRequirementData::Describe(r);
    r.Member("ChestId", ChestId);
}
void DestroyObstaclesRequirementData::Describe(Data::Json::JsonReader& r) {
    DailyTaskRequirementData::Describe(r);
    r.Member("ObstacleId", ObstacleId);
}

}  // namespace ConfigsData::DailyTasks::Requirements

namespace ConfigsData::DailyTasks {

void DailyTaskData::Describe(Data::Json::JsonReader& r) {
    r.Member("Id", Id);
    r.Member("Description", Description);
    r.Member("RewardId", RewardId);
    r.Member("RequirementData", RequirementData);
}

// Goes through the index, so it depends on OnInitialize having run for the current list. The
// pointer refers to an element of DailyTasks and lasts only as long as that vector is unchanged.
const DailyTaskData* DailyTasksConfig::GetDailyTask(std::string_view id) const {
    return LookUp(DailyTasks, index_, id, [](const DailyTaskData& t) -> const std::string& { return t.Id; });
}
void DailyTasksConfig::Describe(Data::Json::JsonReader& r) {
    r.Required("DailyTasks", DailyTasks);
    // Clearing belongs after the list is replaced and before OnInitialize; clearing later would
    // throw away the new index.
    index_.Clear();
}
// Keyed by the task's Id, the same field that GetDailyTask selects; change both together.
void DailyTasksConfig::OnInitialize() {
    index_.Build(DailyTasks, [](const DailyTaskData& t) -> const std::string& { return t.Id; });
}

}  // namespace ConfigsData::DailyTasks
