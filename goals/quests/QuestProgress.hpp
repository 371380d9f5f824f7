#pragma once
// The quest progress engine, shared by the story and the character quest lines. For every
// completion condition of an active quest a condition tracker listens to the game's signals and
// counts what the condition asks for: saved trackers keep the count in the story-quest progress
// model under "<questId>_<conditionIndex>" (so it survives a restart once the model is uploaded),
// the items-on-field tracker counts live from the item registry. A progress handler owns the
// trackers of one quest line: when every condition of a quest is met it raises
// QuestReadyToComplete, otherwise it fires QuestProgressUpdatedSignal. Main thread only.
//
// A completion condition of a kind without a tracker is logged and counts as never met, so such a
// quest is never reported ready (the design data must use the eight known kinds).

#include "data/config/QuestConfigs.hpp"
#include "engine/core/Event.hpp"
#include "engine/signals/ScopedConnection.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
}
namespace Models {
class IStoryQuestsProgressDataModel;
}
namespace Game::Map {
class IItemsModelsCollection;
}

namespace Quests {

class IQuestConditionProgressTracker {
public:
    virtual ~IQuestConditionProgressTracker() = default;
    engine::Event<IQuestConditionProgressTracker&> QuestConditionProgressUpdated;
    virtual const std::string& QuestId() const = 0;
    virtual int GetProgress() const = 0;
    virtual bool ConditionCompleted() const = 0;
    virtual void CleanupDependencies() = 0;
};

// What the trackers read; the configuration getter may give null.
struct QuestTrackerContext {
    engine::SignalBus& signalBus;
    Models::IStoryQuestsProgressDataModel& progressModel;
    const Game::Map::IItemsModelsCollection* items = nullptr;
    std::function<std::shared_ptr<const ConfigsData::CharactersQuestsConfig>()> charactersQuests;
};

// Makes the tracker of one completion condition; null (logged) for a kind without a tracker.
class QuestProgressTrackerFactory {
public:
    explicit QuestProgressTrackerFactory(QuestTrackerContext context) : context_(std::move(context)) {}
    std::unique_ptr<IQuestConditionProgressTracker> Create(const std::shared_ptr<const ConfigsData::Quests::QuestData>& quest,
                                                           const std::shared_ptr<ConfigsData::Quests::QuestCondition>& condition) const;

private:
    QuestTrackerContext context_;
};

class IQuestsProgressHandler {
public:
    using QuestPtr = std::shared_ptr<const ConfigsData::Quests::QuestData>;
    virtual ~IQuestsProgressHandler() = default;
    engine::Event<const std::string&> QuestReadyToComplete;
    // Tracks the quests and then reports, in list order, those already complete.
    virtual void Initialize(const std::vector<QuestPtr>& quests) = 0;
    virtual bool IsQuestReadyToComplete(const std::string& questId) const = 0;
    // The count of the quest's first completion condition; 0 when it is not tracked.
    virtual int GetQuestProgress(const std::string& questId) const = 0;
    // Progress of every condition of a tracked quest, in condition order (for the state dump).
    virtual std::vector<int> GetConditionsProgress(const std::string& questId) const = 0;
    virtual void TrackQuestProgress(const QuestPtr& quest) = 0;
    virtual void UntrackQuestProgress(const std::string& questId) = 0;
    virtual void Clear() = 0;
};

class LocalQuestsProgressHandler final : public IQuestsProgressHandler {
public:
    LocalQuestsProgressHandler(QuestProgressTrackerFactory factory, engine::SignalBus& signalBus)
        : factory_(std::move(factory)), signalBus_(signalBus) {}
    ~LocalQuestsProgressHandler() override { Clear(); }

    void Initialize(const std::vector<QuestPtr>& quests) override;
    bool IsQuestReadyToComplete(const std::string& questId) const override;
    int GetQuestProgress(const std::string& questId) const override;
    std::vector<int> GetConditionsProgress(const std::string& questId) const override;
    void TrackQuestProgress(const QuestPtr& quest) override;
    void UntrackQuestProgress(const std::string& questId) override;
    void Clear() override;

private:
    struct Entry {
        std::string questId;
        std::unique_ptr<IQuestConditionProgressTracker> tracker;  // null: a condition no tracker serves
        engine::Event<IQuestConditionProgressTracker&>::Id subscription = 0;
    };
    void CreateTrackers(const QuestPtr& quest);
    void OnProgress(std::string questId);
    void Retire(std::unique_ptr<IQuestConditionProgressTracker> tracker);

    QuestProgressTrackerFactory factory_;
    engine::SignalBus& signalBus_;
    std::vector<Entry> trackers_;
    std::vector<std::unique_ptr<IQuestConditionProgressTracker>> retired_;
    int reporting_ = 0;
};

}  // namespace Quests
