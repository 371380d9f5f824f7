/*
 * Declares plain records for quests, dialogs and daily tasks, which are filled from JSON when a
 * JsonReader is passed to their Describe methods. Where an element can be one of several kinds, it
 * is held by a shared_ptr to a base class, and a PolymorphicKinds specialization for that base
 * gives access to the registry of its kinds. Each config object owns its records by value in a
 * vector that keeps them in order. Records refer to rewards, dialogs, items and characters by
 * string id, not by pointer, so resolving an id is a separate step. The character quest and daily
 * task configs also hold an id index beside their list.
 */
#pragma once
// Story and character quests with their conditions, dialogs, and daily tasks with their
// requirement kinds. Condition and requirement kinds are records named by "$type"; an element
// without "$type" is read as the base record (which no tracker handles).

#include "data/CurrencyType.hpp"
#include "data/config/BaseConfig.hpp"
#include "data/config/IdIndex.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ConfigsData::Quests {

// A derived kind with extra fields overrides Describe; one without them inherits this version and
// so reads just what the base reads.
class QuestCondition {
public:
    virtual ~QuestCondition() = default;
    // Kept in the base so that code holding a shared_ptr<QuestCondition> can get the count without
    // knowing the kind.
    int RequiredEventsCount = 0;
    // Not pure, so a new kind that omits its override still compiles but reports the base name.
    // The view refers to a string literal and therefore stays valid for the whole run.
    virtual std::string_view TypeName() const { return "ConfigsData.Quests.QuestCondition"; }
    virtual void Describe(Data::Json::JsonReader& r);
};

class RequiredItemQuestCondition : public QuestCondition {
public:
    std::string ItemId;
    std::string_view TypeName() const override { return "ConfigsData.Quests.RequiredItemQuestCondition"; }
    void Describe(Data::Json::JsonReader& r) override;
};
class RequiredItemsOnFieldQuestCondition : public QuestCondition {
public:
    std::string ItemDesignModelId;
    std::string_view TypeName() const override { return "ConfigsData.Quests.RequiredItemsOnFieldQuestCondition"; }
    void Describe(Data::Json::JsonReader& r) override;
};
class ObstacleDestroyQuestCondition : public QuestCondition {
public:
    // A list, where the other conditions here carry one id or none; the daily task counterpart,
    // DestroyObstaclesRequirementData, holds a single id.
    std::vector<std::string> ObstacleIds;
    std::string_view TypeName() const override { return "ConfigsData.Quests.ObstacleDestroyQuestCondition"; }
    void Describe(Data::Json::JsonReader& r) override;
};
class ChestOpenQuestCondition : public QuestCondition {
public:
    std::string ChestId;
    std::string_view TypeName() const override { return "ConfigsData.Quests.ChestOpenQuestCondition"; }
    void Describe(Data::Json::JsonReader& r) override;
};
// Has no field of its own, so the inherited RequiredEventsCount is the only number it carries.
class MergeFiveQuestCondition : public QuestCondition {
public:
    std::string_view TypeName() const override { return "ConfigsData.Quests.MergeFiveQuestCondition"; }
};
class LocationUnlockedCountQuestCondition : public QuestCondition {
public:
    std::string_view TypeName() const override { return "ConfigsData.Quests.LocationUnlockedCountQuestCondition"; }
};
class RequiredQuestCompletionQuestCondition : public QuestCondition {
public:
    std::string RequiredQuestId;
    std::string_view TypeName() const override { return "ConfigsData.Quests.RequiredQuestCompletionQuestCondition"; }
    void Describe(Data::Json::JsonReader& r) override;
};
class CompleteCharactersQuestsQuestCondition : public QuestCondition {
public:
    std::string CharacterId;
    std::string_view TypeName() const override { return "ConfigsData.Quests.CompleteCharactersQuestsQuestCondition"; }
    void Describe(Data::Json::JsonReader& r) override;
};
// This class name and its type string end in "CompleteCondition", without the "QuestCondition"
// ending its siblings share. A "$type" written after the sibling pattern would not equal this
// TypeName.
class TutorialStepCompleteCondition : public QuestCondition {
public:
    std::string TutorialStepId;
    std::string_view TypeName() const override { return "ConfigsData.Quests.TutorialStepCompleteCondition"; }
    void Describe(Data::Json::JsonReader& r) override;
};
// An unlock condition: the location with that id is purchased.
class RequiredLocationQuestCondition : public QuestCondition {
public:
    std::string LocationId;
    std::string_view TypeName() const override { return "ConfigsData.Quests.RequiredLocationQuestCondition"; }
    void Describe(Data::Json::JsonReader& r) override;
};

// Common part of story and character quests. The configs below store the derived types directly,
// in separate vectors, so no quest is sliced down to this base.
class QuestData {
public:
    virtual ~QuestData() = default;
    std::string QuestId;
    // Pointers let one list mix condition kinds. Copying a quest copies the pointers, not the
    // conditions, so a change made through one copy shows in the other.
    std::vector<std::shared_ptr<QuestCondition>> QuestCompletionConditions;
    // A single condition, unlike the completion list, and it has to be tested for null before use.
    std::shared_ptr<QuestCondition> QuestUnlockCondition;  // null: none
    std::string RewardsId;
    std::string QuestDescription;
    virtual void Describe(Data::Json::JsonReader& r);
};

class StoryQuestData : public QuestData {
public:
    std::string ReceiveDialogId;
    std::string CompleteDialogId;
    std::string QuestReceiveDescription;
    void Describe(Data::Json::JsonReader& r) override;
};

class CharacterQuestData : public QuestData {
public:
    std::string CharacterPhrase;
    std::string CharacterDesignModelId;
    void Describe(Data::Json::JsonReader& r) override;
};

}  // namespace ConfigsData::Quests

// An explicit specialization must be declared before anything instantiates the template for this
// type, so it stands in the header next to the base and its kinds.
template <>
struct Data::Json::PolymorphicKinds<ConfigsData::Quests::QuestCondition> {
    static const KindRegistry<ConfigsData::Quests::QuestCondition>& Registry();
};

namespace ConfigsData {

// Holds the list alone: there is no id lookup and no index to keep in step with it.
class StoryQuestsConfig : public BaseConfig {
public:
    // The type is written in full from the global namespace because the member is itself named
    // Quests; an unqualified Quests:: here would change meaning inside the class, which C++ does
    // not allow.
    std::vector<::ConfigsData::Quests::StoryQuestData> Quests;
    void Describe(Data::Json::JsonReader& r) override;
};

class CharactersQuestsConfig : public BaseConfig {
public:
    std::vector<::ConfigsData::Quests::CharacterQuestData> Quests;
    // The result is a pointer to const, so callers can read a quest but not edit the config
    // through it.
    const ::ConfigsData::Quests::CharacterQuestData* GetQuestData(std::string_view id) const;
    void Describe(Data::Json::JsonReader& r) override;

protected:
    void OnInitialize() override;

private:
    // Mutable so that const members such as GetQuestData may pass it on as modifiable. It
    // describes the contents of Quests, so changing that list calls for a new index.
    mutable IdIndex index_;
};

enum class CharacterPosition : std::int32_t { Left = 0, Right = 1 };

}  // namespace ConfigsData

namespace Enums::Dialog {
enum class CharacterEmotion : std::int32_t { None = 0, Sad = 1, Happy = 2 };
}  // namespace Enums::Dialog

// Pairs each enumerator with its text. The compiler does not check the table against the enum, so
// a new emotion needs its own entry here.
template <>
struct Data::Json::EnumNames<Enums::Dialog::CharacterEmotion> {
    using E = Enums::Dialog::CharacterEmotion;
    // The pair {"Sad", E::Sad} ties the text "Sad" to the value 1. Static constexpr members are
    // implicitly inline, so the table can be defined in a header that several sources include.
    static constexpr std::pair<std::string_view, E> kValues[] = {{"None", E::None}, {"Sad", E::Sad}, {"Happy", E::Happy}};
};
template <>
struct Data::Json::EnumNames<ConfigsData::CharacterPosition> {
    using E = ConfigsData::CharacterPosition;
    static constexpr std::pair<std::string_view, E> kValues[] = {{"Left", E::Left}, {"Right", E::Right}};
};

namespace ConfigsData {

// Cast and lines are separate lists, both carrying an ActorId: an acting character adds the side
// of the screen position, a part adds text and emotion.
class DialogData {
public:
    class ActingCharacter {
    public:
        std::string ActorId;
        CharacterPosition Position = CharacterPosition::Left;
        void Describe(Data::Json::JsonReader& r);
    };
    class DialogPart {
    public:
        std::string ActorId;
        std::string Text;
        // Starts as None, so a part has a defined emotion before anything is read into it.
        Enums::Dialog::CharacterEmotion Emotion = Enums::Dialog::CharacterEmotion::None;
        std::string ThinkingBubbleItem;
        void Describe(Data::Json::JsonReader& r);
    };

    std::string Id;
    std::vector<ActingCharacter> ActingCharacters;
    std::vector<DialogPart> DialogSequence;
    void Describe(Data::Json::JsonReader& r);
};

// Has no IdIndex, unlike the character quests. As the first match is returned, list order decides
// which of two dialogs with the same id is found.
class DialogsConfig : public BaseConfig {
public:
    std::vector<::ConfigsData::DialogData> DialogsData;
    // The first dialog with that id; null when none.
    const ::ConfigsData::DialogData* GetDialog(std::string_view id) const;
    void Describe(Data::Json::JsonReader& r) override;
};

}  // namespace ConfigsData

namespace ConfigsData::DailyTasks::Requirements {

// Plays the role for daily tasks that QuestCondition plays for quests, but the two hierarchies are
// unrelated and have separate registries.
class DailyTaskRequirementData {
public:
    virtual ~DailyTaskRequirementData() = default;
    int RequiredValue = 0;
    virtual std::string_view TypeName() const { return "ConfigsData.DailyTasks.Requirements.DailyTaskRequirementData"; }
    virtual void Describe(Data::Json::JsonReader& r);
};

// Builds the type string by turning the argument into text and joining the literals:
// MergeRequirementData gives "ConfigsData.DailyTasks.Requirements.MergeRequirementData". Nothing
// ties the argument to the enclosing class, so it must repeat that class's name exactly. The macro
// is undefined after the last kind to keep it out of including files.
#define MERGE_DAILY_KIND(Kind)                                                                                 \
    std::string_view TypeName() const override { return "ConfigsData.DailyTasks.Requirements." #Kind; }

class CollectCurrencyRequirementData : public DailyTaskRequirementData {
public:
    Models::CurrencyType RequiredCurrencyType = Models::CurrencyType::Soft;
    MERGE_DAILY_KIND(CollectCurrencyRequirementData)
    void Describe(Data::Json::JsonReader& r) override;
};
// Energy has its own collect and spend kinds, which carry no currency type and need no Describe of
// their own.
class CollectEnergyRequirementData : public DailyTaskRequirementData {
public:
    MERGE_DAILY_KIND(CollectEnergyRequirementData)
};
class SpendCurrencyRequirementData : public DailyTaskRequirementData {
public:
    Models::CurrencyType RequiredCurrencyType = Models::CurrencyType::Soft;
    MERGE_DAILY_KIND(SpendCurrencyRequirementData)
    void Describe(Data::Json::JsonReader& r) override;
};
class SpendEnergyRequirementData : public DailyTaskRequirementData {
public:
    MERGE_DAILY_KIND(SpendEnergyRequirementData)
};
class CharactersQuestsRequirementData : public DailyTaskRequirementData {
public:
    MERGE_DAILY_KIND(CharactersQuestsRequirementData)
};
class StoryQuestsRequirementData : public DailyTaskRequirementData {
public:
    MERGE_DAILY_KIND(StoryQuestsRequirementData)
};
class MergeRequirementData : public DailyTaskRequirementData {
public:
    // A second number beside the inherited RequiredValue, which is why this kind needs its own
    // Describe.
    int MinimumItemsPerMerge = 0;
    MERGE_DAILY_KIND(MergeRequirementData)
    void Describe(Data::Json::JsonReader& r) override;
};
class MarketPurchaseRequirementData : public DailyTaskRequirementData {
public:
    MERGE_DAILY_KIND(MarketPurchaseRequirementData)
};
class OpenChestsRequirementData : public DailyTaskRequirementData {
public:
    std::string ChestId;
    MERGE_DAILY_KIND(OpenChestsRequirementData)
    void Describe(Data::Json::JsonReader& r) override;
};
class DestroyObstaclesRequirementData : public DailyTaskRequirementData {
public:
    std::string ObstacleId;
    MERGE_DAILY_KIND(DestroyObstaclesRequirementData)
    void Describe(Data::Json::JsonReader& r) override;
};
class CollectFirefliesRequirementData : public DailyTaskRequirementData {
public:
    MERGE_DAILY_KIND(CollectFirefliesRequirementData)
};

#undef MERGE_DAILY_KIND

}  // namespace ConfigsData::DailyTasks::Requirements

template <>
struct Data::Json::PolymorphicKinds<ConfigsData::DailyTasks::Requirements::DailyTaskRequirementData> {
    static const KindRegistry<ConfigsData::DailyTasks::Requirements::DailyTaskRequirementData>& Registry();
};

namespace ConfigsData::DailyTasks {

// Not polymorphic itself: tasks differ in kind only through the object RequirementData points to,
// which is null until one is assigned.
class DailyTaskData {
public:
    std::string Id;
    std::string Description;
    std::string RewardId;
    std::shared_ptr<Requirements::DailyTaskRequirementData> RequirementData;
    void Describe(Data::Json::JsonReader& r);
};

class DailyTasksConfig : public BaseConfig {
public:
    // Written in full from the global namespace for the same reason as Quests above: the member
    // shares its name with the enclosing namespace.
    std::vector<::ConfigsData::DailyTasks::DailyTaskData> DailyTasks;
    const ::ConfigsData::DailyTasks::DailyTaskData* GetDailyTask(std::string_view id) const;
    void Describe(Data::Json::JsonReader& r) override;

protected:
    void OnInitialize() override;

private:
    mutable IdIndex index_;
};

}  // namespace ConfigsData::DailyTasks
