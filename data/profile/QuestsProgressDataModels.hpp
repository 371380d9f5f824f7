#pragma once
// The quest progress models: story quests (unlocked, active, completed, and per-condition
// progress under the key "<questId>_<conditionIndex>") and character quests (active, completed,
// the active character and its sequence index). No operation tests for duplicates.

#include "data/profile/IDataModel.hpp"
#include "engine/core/Event.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Models {

class IStoryQuestsProgressDataModel {
public:
    virtual ~IStoryQuestsProgressDataModel() = default;
    engine::Event<> ModelUpdated;

    virtual const std::vector<std::string>& UnlockedQuests() const = 0;
    virtual const std::vector<std::string>& ActiveQuests() const = 0;
    virtual const std::vector<std::string>& CompletedQuests() const = 0;
    virtual std::map<std::string, int>& QuestConditionsProgress() = 0;
    virtual const std::map<std::string, int>& QuestConditionsProgress() const = 0;
    // Appends to completed, removes the first equal active id and the quest's progress entries.
    virtual void AddCompletedQuest(const std::string& questId) = 0;
    // Appends to active, removes the first equal unlocked id.
    virtual void AddActiveQuest(const std::string& questId) = 0;
    virtual void AddPendingUnlockQuest(const std::string& questId) = 0;
    virtual void SetQuestProgress(const std::string& questId, int conditionIndex, int progress) = 0;
    // 0 without an entry.
    virtual int GetQuestProgress(const std::string& questId, int conditionIndex) const = 0;
    // Quests an earlier run completed, and paid, that the model does not take as completed: the
    // start-up tutorial, while not done, runs its quest again from the start. Their completion
    // pays nothing again, and the saved document keeps them among the completed quests.
    virtual const std::vector<std::string>& EarlierCompletedQuests() const = 0;
    virtual void KeepEarlierCompletedQuests(std::vector<std::string> questIds) = 0;
};

class StoryQuestsProgressDataModel final : public IStoryQuestsProgressDataModel,
                                           public IDataModel<StoryQuestsProgressDataModel> {
public:
    static std::string ProgressKey(const std::string& questId, int conditionIndex);

    const std::vector<std::string>& UnlockedQuests() const override { return unlocked_; }
    const std::vector<std::string>& ActiveQuests() const override { return active_; }
    const std::vector<std::string>& CompletedQuests() const override { return completed_; }
    std::map<std::string, int>& QuestConditionsProgress() override { return progress_; }
    const std::map<std::string, int>& QuestConditionsProgress() const override { return progress_; }
    void AddCompletedQuest(const std::string& questId) override;
    void AddActiveQuest(const std::string& questId) override;
    void AddPendingUnlockQuest(const std::string& questId) override;
    void SetQuestProgress(const std::string& questId, int conditionIndex, int progress) override;
    int GetQuestProgress(const std::string& questId, int conditionIndex) const override;
    const std::vector<std::string>& EarlierCompletedQuests() const override { return earlierCompleted_; }
    void KeepEarlierCompletedQuests(std::vector<std::string> questIds) override;

    // Takes over the three lists and the progress map; raises ModelUpdated.
    void Initialize(const StoryQuestsProgressDataModel& other) override;
    // Empties the lists and the progress map; raises ModelUpdated.
    void Reset() override;

private:
    std::vector<std::string> unlocked_;
    std::vector<std::string> active_;
    std::vector<std::string> completed_;
    std::vector<std::string> earlierCompleted_;
    std::map<std::string, int> progress_;
};

class ICharactersQuestsProgressDataModel {
public:
    virtual ~ICharactersQuestsProgressDataModel() = default;
    engine::Event<> ModelUpdated;

    virtual const std::vector<std::string>& ActiveQuests() const = 0;
    virtual const std::vector<std::string>& CompletedQuests() const = 0;
    // None until set.
    virtual const std::optional<std::string>& ActiveCharacterProgressionId() const = 0;
    virtual void SetActiveCharacterProgressionId(std::optional<std::string> id) = 0;
    virtual int ActiveCharacterSequenceIndex() const = 0;
    virtual void SetActiveCharacterSequenceIndex(int index) = 0;
    // Appends to completed, removes the first equal active id.
    virtual void AddCompletedQuest(const std::string& questId) = 0;
    virtual void AddActiveQuest(const std::string& id) = 0;
};

class CharactersQuestsProgressDataModel final : public ICharactersQuestsProgressDataModel,
                                                public IDataModel<CharactersQuestsProgressDataModel> {
public:
    const std::vector<std::string>& ActiveQuests() const override { return active_; }
    const std::vector<std::string>& CompletedQuests() const override { return completed_; }
    const std::optional<std::string>& ActiveCharacterProgressionId() const override { return characterId_; }
    void SetActiveCharacterProgressionId(std::optional<std::string> id) override { characterId_ = std::move(id); }
    int ActiveCharacterSequenceIndex() const override { return sequenceIndex_; }
    void SetActiveCharacterSequenceIndex(int index) override { sequenceIndex_ = index; }
    void AddCompletedQuest(const std::string& questId) override;
    void AddActiveQuest(const std::string& id) override;

    // Takes over both lists, the character id and the sequence index; raises ModelUpdated.
    void Initialize(const CharactersQuestsProgressDataModel& other) override;
    // Empties both lists; the character id and sequence index stay; raises nothing.
    void Reset() override;

private:
    std::vector<std::string> active_;
    std::vector<std::string> completed_;
    std::optional<std::string> characterId_;
    int sequenceIndex_ = 0;
};

}  // namespace Models
