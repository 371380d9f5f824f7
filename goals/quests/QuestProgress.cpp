/*
 * Turns game signals into quest progress and readiness. The factory picks a tracker by the
 * condition's type; the tracker listens on the signal bus and raises QuestConditionProgressUpdated
 * when its count may have changed. The handler holds one entry per condition and answers such a
 * report by testing the whole quest, then either raises QuestReadyToComplete or fires
 * QuestProgressUpdatedSignal. Counts live in the progress model or are read from the field. Since
 * a report can lead to its own tracker being dropped, the handler delays destruction while reports
 * run.
 */
#include "goals/quests/QuestProgress.hpp"

#include "app/signals/Signals.hpp"
#include "data/profile/QuestsProgressDataModels.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/TypeName.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"

#include <algorithm>

namespace Quests {
namespace {

using namespace ConfigsData::Quests;

// Common base: it shares ownership of the quest and condition and owns the signal connections. The
// handlers capture this, so a tracker must keep its address; the factory hands it out in a
// unique_ptr for that.
template <typename T>
class QuestProgressTracker : public IQuestConditionProgressTracker {
public:
    QuestProgressTracker(std::shared_ptr<const QuestData> quest, std::shared_ptr<T> condition, engine::SignalBus& bus)
        : quest_(std::move(quest)), condition_(std::move(condition)), bus_(bus) {}
    const std::string& QuestId() const override { return quest_->QuestId; }
    // Stops further signals but keeps the quest and condition, so a tracker dropped in the middle
    // of its own report can still be read until that report ends.
    void CleanupDependencies() override { connections_.clear(); }

protected:
    void SendQuestProgressUpdated() { QuestConditionProgressUpdated.Raise(*this); }
    template <typename S, typename F>
    void Listen(F&& handler) {
        connections_.push_back(bus_.Connect<S>(std::forward<F>(handler)));
    }

    std::shared_ptr<const QuestData> quest_;
    std::shared_ptr<T> condition_;
    engine::SignalBus& bus_;

private:
    std::vector<engine::ScopedConnection> connections_;
};

// Keeps its count in the progress model under the quest id and its condition's index.
template <typename T>
class SavedTracker : public QuestProgressTracker<T> {
public:
    SavedTracker(std::shared_ptr<const QuestData> quest, std::shared_ptr<T> condition, engine::SignalBus& bus,
                 Models::IStoryQuestsProgressDataModel& model)
        : QuestProgressTracker<T>(std::move(quest), std::move(condition), bus), model_(model) {}

    // The base class depends on T, so its members are found only through this-> here; the concrete
    // trackers below can name them directly.
    int GetProgress() const override { return model_.GetQuestProgress(this->quest_->QuestId, ConditionIndex()); }

protected:
    // Stores first and reports second, because subscribers read the count back through GetProgress
    // while the report runs.
    void SaveProgress(int value) {
        model_.SetQuestProgress(this->quest_->QuestId, ConditionIndex(), value);
        this->SendQuestProgressUpdated();
    }
    // The count is not capped at the required number. With 3 required, a fourth event stores 4 and
    // reports again.
    void Increment() { SaveProgress(GetProgress() + 1); }
    bool ReachedRequired() const { return GetProgress() >= this->condition_->RequiredEventsCount; }

private:
    // Compares addresses, so the condition must be the object this very quest holds, and two equal
    // conditions still get separate counts. The third condition gives 2. The index is part of the
    // storage key, so reordering a quest's conditions ties stored counts to other conditions.
    int ConditionIndex() const {
        const auto& list = this->quest_->QuestCompletionConditions;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == this->condition_.get()) return static_cast<int>(i);
        return 0;
    }
    Models::IStoryQuestsProgressDataModel& model_;
};

// Done after one matching item. It writes 1 instead of adding, so a second item leaves the count
// at 1 but reports again.
class CreateItemTracker final : public SavedTracker<RequiredItemQuestCondition> {
public:
    // Passes quest, condition, bus and model on to SavedTracker in the order Make supplies them.
    // The base is complete before Listen runs, so a handler never meets a half-built count.
    template <typename... A>
    explicit CreateItemTracker(A&&... a) : SavedTracker(std::forward<A>(a)...) {
        Listen<Signals::Map::NewPlayableItemAddedOnFieldSignal>([this](const Signals::Map::NewPlayableItemAddedOnFieldSignal& s) {
            // An item of the saved field was made before this quest could count it.
            if (s.FromSavedField) return;
            if (s.ItemModel && s.ItemModel->Playable() && s.ItemModel->DesignId() == condition_->ItemId) SaveProgress(1);
        });
    }
    bool ConditionCompleted() const override { return GetProgress() > 0; }
};

class LocationUnlockTracker final : public SavedTracker<LocationUnlockedCountQuestCondition> {
public:
    template <typename... A>
    explicit LocationUnlockTracker(A&&... a) : SavedTracker(std::forward<A>(a)...) {
        // Each purchase counts, whichever location it was; the signal's content is not looked at.
        Listen<Signals::Location::LocationPurchasedSignal>([this] { Increment(); });
    }
    bool ConditionCompleted() const override { return ReachedRequired(); }
};

// Any id of the list adds to one shared count: with ids a, b and 3 required, destroying a, b and a
// again completes it. An empty list counts nothing.
class ObstacleDestroyTracker final : public SavedTracker<ObstacleDestroyQuestCondition> {
public:
    template <typename... A>
    explicit ObstacleDestroyTracker(A&&... a) : SavedTracker(std::forward<A>(a)...) {
        Listen<Signals::MapItems::ObstacleDestroyedSignal>([this](const Signals::MapItems::ObstacleDestroyedSignal& s) {
            const auto& ids = condition_->ObstacleIds;
            if (std::find(ids.begin(), ids.end(), s.ObstacleDesignModelId) != ids.end()) Increment();
        });
    }
    bool ConditionCompleted() const override { return ReachedRequired(); }
};

class ChestOpenTracker final : public SavedTracker<ChestOpenQuestCondition> {
public:
    template <typename... A>
    explicit ChestOpenTracker(A&&... a) : SavedTracker(std::forward<A>(a)...) {
        Listen<Signals::MapItems::ChestOpenedSignal>([this](const Signals::MapItems::ChestOpenedSignal& s) {
            if (s.ChestDesignModelId == condition_->ChestId) Increment();
        });
    }
    bool ConditionCompleted() const override { return ReachedRequired(); }
};

class MergeFiveTracker final : public SavedTracker<MergeFiveQuestCondition> {
public:
    template <typename... A>
    explicit MergeFiveTracker(A&&... a) : SavedTracker(std::forward<A>(a)...) {
        Listen<Signals::Merge::MergeResponseSuccessSignal>([this](const Signals::Merge::MergeResponseSuccessSignal& s) {
            // One merge is one event however many items it took: merging 5 or 7 adds 1, merging 4
            // adds nothing.
            if (s.MergedItemsCount >= 5) Increment();
        });
    }
    bool ConditionCompleted() const override { return ReachedRequired(); }
};

// Waits for one particular character quest, so it stores 1 and not a sum. It learns of the
// completion only by the signal, which CharactersQuestsService fires once it has recorded the
// quest.
class CharacterQuestCompletionTracker final : public SavedTracker<RequiredQuestCompletionQuestCondition> {
public:
    template <typename... A>
    explicit CharacterQuestCompletionTracker(A&&... a) : SavedTracker(std::forward<A>(a)...) {
        Listen<Signals::Quests::CharacterQuestCompletedSignal>([this](const Signals::Quests::CharacterQuestCompletedSignal& s) {
            if (s.QuestData && s.QuestData->QuestId == condition_->RequiredQuestId) SaveProgress(1);
        });
    }
    bool ConditionCompleted() const override { return GetProgress() > 0; }
};

class CompleteCharactersQuestsTracker final : public SavedTracker<CompleteCharactersQuestsQuestCondition> {
public:
    CompleteCharactersQuestsTracker(std::shared_ptr<const QuestData> quest,
                                    std::shared_ptr<CompleteCharactersQuestsQuestCondition> condition, engine::SignalBus& bus,
                                    Models::IStoryQuestsProgressDataModel& model,
                                    std::function<std::shared_ptr<const ConfigsData::CharactersQuestsConfig>()> config)
        : SavedTracker(std::move(quest), std::move(condition), bus, model), config_(std::move(config)) {
        Listen<Signals::Quests::CharacterQuestCompletedSignal>([this](const Signals::Quests::CharacterQuestCompletedSignal& s) {
            if (!s.QuestData) return;
            // The character is looked up in the configuration by quest id at the time of the
            // signal. A missing configuration or an unknown quest adds nothing.
            const auto config = config_ ? config_() : nullptr;
            const auto* data = config ? config->GetQuestData(s.QuestData->QuestId) : nullptr;
            if (data && data->CharacterDesignModelId == condition_->CharacterId) Increment();
        });
    }
    bool ConditionCompleted() const override { return ReachedRequired(); }

private:
    std::function<std::shared_ptr<const ConfigsData::CharactersQuestsConfig>()> config_;
};

// Counts live: the playable items of the design now on the field.
class RequiredItemsOnFieldTracker final : public QuestProgressTracker<RequiredItemsOnFieldQuestCondition> {
public:
    // Nothing is stored, so progress can fall as well as rise: with 3 required, the third item
    // makes the condition complete and removing one makes it incomplete again. That is why
    // additions and removals both report. The items collection is a plain pointer and must outlive
    // the tracker; null counts as 0.
    RequiredItemsOnFieldTracker(std::shared_ptr<const QuestData> quest, std::shared_ptr<RequiredItemsOnFieldQuestCondition> condition,
                                engine::SignalBus& bus, const Game::Map::IItemsModelsCollection* items)
        : QuestProgressTracker(std::move(quest), std::move(condition), bus), items_(items) {
        Listen<Signals::Map::NewPlayableItemAddedOnFieldSignal>([this](const Signals::Map::NewPlayableItemAddedOnFieldSignal& s) {
            if (s.ItemModel && s.ItemModel->DesignId() == condition_->ItemDesignModelId) SendQuestProgressUpdated();
        });
        Listen<Signals::Map::RemoveMapItemFromCollectionSignal>([this](const Signals::Map::RemoveMapItemFromCollectionSignal& s) {
            if (s.DesignId == condition_->ItemDesignModelId) SendQuestProgressUpdated();
        });
    }
    int GetProgress() const override {
        return items_ ? static_cast<int>(items_->FindPlayableItemsWithDesignModelId(condition_->ItemDesignModelId).size()) : 0;
    }
    bool ConditionCompleted() const override { return GetProgress() >= condition_->RequiredEventsCount; }

private:
    const Game::Map::IItemsModelsCollection* items_;
};

template <typename Tracker, typename Condition, typename... Extra>
std::unique_ptr<IQuestConditionProgressTracker> Make(const std::shared_ptr<const QuestData>& quest,
                                                     const std::shared_ptr<QuestCondition>& condition, Extra&&... extra) {
    // The cast succeeds because Create has compared the exact type. The trackers use the condition
    // without a null test, so a new pair in Create must name the same condition type in the typeid
    // test and in Make.
    auto typed = std::dynamic_pointer_cast<Condition>(condition);
    return std::make_unique<Tracker>(quest, std::move(typed), std::forward<Extra>(extra)...);
}

}  // namespace

std::unique_ptr<IQuestConditionProgressTracker> QuestProgressTrackerFactory::Create(
    const std::shared_ptr<const QuestData>& quest, const std::shared_ptr<QuestCondition>& condition) const {
    if (!quest || !condition) {
        engine::log::Error("Unknown quest condition type <none>");
        return nullptr;
    }
    // The type at run time is compared exactly, so a class derived from a known condition needs
    // its own line here, or it ends in the error below.
    const std::type_index type = typeid(*condition);
    auto& bus = context_.signalBus;
    auto& model = context_.progressModel;
    if (type == typeid(RequiredItemQuestCondition)) return Make<CreateItemTracker, RequiredItemQuestCondition>(quest, condition, bus, model);
    if (type == typeid(LocationUnlockedCountQuestCondition))
        return Make<LocationUnlockTracker, LocationUnlockedCountQuestCondition>(quest, condition, bus, model);
    if (type == typeid(ObstacleDestroyQuestCondition))
        return Make<ObstacleDestroyTracker, ObstacleDestroyQuestCondition>(quest, condition, bus, model);
    if (type == typeid(ChestOpenQuestCondition)) return Make<ChestOpenTracker, ChestOpenQuestCondition>(quest, condition, bus, model);
    if (type == typeid(MergeFiveQuestCondition)) return Make<MergeFiveTracker, MergeFiveQuestCondition>(quest, condition, bus, model);
    if (type == typeid(RequiredQuestCompletionQuestCondition))
        return Make<CharacterQuestCompletionTracker, RequiredQuestCompletionQuestCondition>(quest, condition, bus, model);
    if (type == typeid(RequiredItemsOnFieldQuestCondition))
        return Make<RequiredItemsOnFieldTracker, RequiredItemsOnFieldQuestCondition>(quest, condition, bus, context_.items);
    if (type == typeid(CompleteCharactersQuestsQuestCondition))
        return Make<CompleteCharactersQuestsTracker, CompleteCharactersQuestsQuestCondition>(quest, condition, bus, model,
                                                                                             context_.charactersQuests);
    engine::log::Error("Unknown quest condition type {}", condition->TypeName());
    return nullptr;
}

// A condition without a tracker still gets an entry, which keeps its place in
// GetConditionsProgress and holds the quest back from being ready. A quest without conditions gets
// no entry and is never ready either.
void LocalQuestsProgressHandler::CreateTrackers(const QuestPtr& quest) {
    if (!quest) return;
    for (const auto& condition : quest->QuestCompletionConditions) {
        Entry entry{quest->QuestId, factory_.Create(quest, condition)};
        if (entry.tracker) {
            // The callback owns a copy of the id, as the entry is moved into the list afterwards.
            // It ignores which tracker reported, because readiness is a matter of the whole quest.
            const std::string id = quest->QuestId;
            entry.subscription =
                entry.tracker->QuestConditionProgressUpdated.Subscribe([this, id](IQuestConditionProgressTracker&) { OnProgress(id); });
        }
        trackers_.push_back(std::move(entry));
    }
}

// All trackers exist before the first test, and the ready ids are collected before the first
// raise, so a listener that completes a quest cannot disturb the search. Events missed before this
// call are covered, since the stored counts are read here.
void LocalQuestsProgressHandler::Initialize(const std::vector<QuestPtr>& quests) {
    if (reporting_ == 0) retired_.clear();
    for (const auto& quest : quests) CreateTrackers(quest);
    std::vector<std::string> ready;
    for (const auto& quest : quests)
        if (quest && IsQuestReadyToComplete(quest->QuestId)) ready.push_back(quest->QuestId);
    for (const auto& id : ready) QuestReadyToComplete.Raise(id);
}

// Every entry of the quest must be complete: with two conditions and one done the answer is false.
// The flag tells a quest that is not tracked, which is not ready, from one with all conditions
// met.
bool LocalQuestsProgressHandler::IsQuestReadyToComplete(const std::string& questId) const {
    bool any = false;
    for (const auto& entry : trackers_) {
        if (entry.questId != questId) continue;
        any = true;
        if (!entry.tracker || !entry.tracker->ConditionCompleted()) return false;
    }
    return any;
}

// Gives the progress of the quest's first condition only; GetConditionsProgress has them all. An
// untracked quest gives 0.
int LocalQuestsProgressHandler::GetQuestProgress(const std::string& questId) const {
    for (const auto& entry : trackers_)
        if (entry.questId == questId) return entry.tracker ? entry.tracker->GetProgress() : 0;
    return 0;
}

std::vector<int> LocalQuestsProgressHandler::GetConditionsProgress(const std::string& questId) const {
    std::vector<int> progress;
    for (const auto& entry : trackers_)
        if (entry.questId == questId) progress.push_back(entry.tracker ? entry.tracker->GetProgress() : 0);
    return progress;
}

// Only creates trackers. Unlike Initialize it raises nothing for a quest whose conditions are met
// already, though IsQuestReadyToComplete answers for it at once.
void LocalQuestsProgressHandler::TrackQuestProgress(const QuestPtr& quest) {
    if (reporting_ == 0) retired_.clear();
    CreateTrackers(quest);
}

void LocalQuestsProgressHandler::UntrackQuestProgress(const std::string& questId) {
    for (auto it = trackers_.begin(); it != trackers_.end();) {
        if (it->questId != questId) {
            ++it;
            continue;
        }
        // Both ties are cut before the tracker is handed over: the handler's subscription, so no
        // report comes for a dropped quest, and the bus connections, so a retired tracker counts
        // no more.
        if (it->tracker) {
            it->tracker->QuestConditionProgressUpdated.Unsubscribe(it->subscription);
            it->tracker->CleanupDependencies();
            Retire(std::move(it->tracker));
        }
        it = trackers_.erase(it);
    }
}

void LocalQuestsProgressHandler::Clear() {
    for (auto& entry : trackers_) {
        if (!entry.tracker) continue;
        entry.tracker->QuestConditionProgressUpdated.Unsubscribe(entry.subscription);
        entry.tracker->CleanupDependencies();
        Retire(std::move(entry.tracker));
    }
    trackers_.clear();
}

void LocalQuestsProgressHandler::Retire(std::unique_ptr<IQuestConditionProgressTracker> tracker) {
    // A tracker may be let go from inside its own report, whose raise is still running: it is
    // destroyed at the next change of the tracked quests made outside any report.
    if (reporting_ > 0) retired_.push_back(std::move(tracker));
}

// Takes the id by value: a listener may untrack the quest and so drop the subscription whose
// callback holds the original string, while this method still uses it.
void LocalQuestsProgressHandler::OnProgress(std::string questId) {
    ++reporting_;
    // Lowers the depth on both ways out, and when a listener throws. It is a count and not a flag
    // because reports nest: a quest completed inside one report can make another tracker report,
    // and trackers must be kept until the outermost ends.
    struct Done {
        int& depth;
        ~Done() { --depth; }
    } done{reporting_};
    if (IsQuestReadyToComplete(questId)) {
        // Raised on each report while the quest is ready, not just the first, so listeners must
        // bear repeats. The progress signal is not fired in that case.
        QuestReadyToComplete.Raise(questId);
        return;
    }
    signalBus_.Fire(Signals::Quests::QuestProgressUpdatedSignal(questId));
}

}  // namespace Quests
