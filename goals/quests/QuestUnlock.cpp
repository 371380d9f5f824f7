/*
 * Turns the unlock condition of each locked quest into signal connections whose handlers call
 * Unlock when a matching event arrives. Unlock moves the quest's tracker from trackers_ to
 * retired_ and puts its id in recent_; Tick then frees the retired trackers and reports the
 * gathered ids. Conditions already met are found through the state queries while Initialize runs
 * and take the same path, so they too wait for the next Tick.
 */
#include "goals/quests/QuestUnlock.hpp"

#include "app/signals/Signals.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"

#include <algorithm>

namespace Quests {

using namespace ConfigsData::Quests;

// An unset query counts as not met. A tutorial step has no query here, so it can unlock its quest
// only through its signal.
bool LocalQuestsUnlockHandler::MetAlready(const QuestCondition& condition) const {
    if (const auto* quest = dynamic_cast<const RequiredQuestCompletionQuestCondition*>(&condition))
        return state_.questCompleted && state_.questCompleted(quest->RequiredQuestId);
    if (const auto* location = dynamic_cast<const RequiredLocationQuestCondition*>(&condition))
        return state_.locationPurchased && state_.locationPurchased(location->LocationId);
    if (const auto* item = dynamic_cast<const RequiredItemQuestCondition*>(&condition))
        return state_.itemDiscovered && state_.itemDiscovered(item->ItemId);
    return false;
}

void LocalQuestsUnlockHandler::Initialize(const std::vector<QuestPtr>& lockedQuests) {
    Clear();
    for (const auto& quest : lockedQuests) {
        if (!quest) continue;
        const auto& condition = quest->QuestUnlockCondition;
        // A missing condition gets the type of void, which matches no branch below and ends in the
        // error branch. The comparison is by exact dynamic type, which is what makes the
        // static_casts valid.
        const std::type_index type = condition ? std::type_index(typeid(*condition)) : std::type_index(typeid(void));
        auto tracker = std::make_unique<Tracker>();
        tracker->questId = quest->QuestId;
        const std::string id = quest->QuestId;
        if (type == typeid(RequiredItemQuestCondition)) {
            const std::string itemId = static_cast<const RequiredItemQuestCondition&>(*condition).ItemId;
            tracker->connections.push_back(signalBus_.Connect<Signals::Discoveries::UnlockDiscoveryItemSignal>(
                [this, id, itemId](const Signals::Discoveries::UnlockDiscoveryItemSignal& s) {
                    if (s.DesignId == itemId) Unlock(id);
                }));
        } else if (type == typeid(RequiredQuestCompletionQuestCondition)) {
            const std::string required = static_cast<const RequiredQuestCompletionQuestCondition&>(*condition).RequiredQuestId;
            // The required quest may belong to either line, so one tracker listens to both
            // completion signals; the first match disconnects both.
            tracker->connections.push_back(signalBus_.Connect<Signals::Quests::StoryQuestCompletedSignal>(
                [this, id, required](const Signals::Quests::StoryQuestCompletedSignal& s) {
                    if (s.CompletedQuest && s.CompletedQuest->QuestId == required) Unlock(id);
                }));
            tracker->connections.push_back(signalBus_.Connect<Signals::Quests::CharacterQuestCompletedSignal>(
                [this, id, required](const Signals::Quests::CharacterQuestCompletedSignal& s) {
                    if (s.QuestData && s.QuestData->QuestId == required) Unlock(id);
                }));
        } else if (type == typeid(RequiredLocationQuestCondition)) {
            const std::string location = static_cast<const RequiredLocationQuestCondition&>(*condition).LocationId;
            tracker->connections.push_back(signalBus_.Connect<Signals::Location::LocationPurchasedSignal>(
                [this, id, location](const Signals::Location::LocationPurchasedSignal& s) {
                    if (s.LocationId == location) Unlock(id);
                }));
        } else if (type == typeid(TutorialStepCompleteCondition)) {
            const std::string step = static_cast<const TutorialStepCompleteCondition&>(*condition).TutorialStepId;
            tracker->connections.push_back(signalBus_.Connect<Signals::Tutorial::TutorialStepCompleteSignal>(
                [this, id, step](const Signals::Tutorial::TutorialStepCompleteSignal& s) {
                    if (s.StepId == step) Unlock(id);
                }));
        } else {
            engine::log::Error("Unknown quest condition type {}", condition ? condition->TypeName() : "<none>");
            continue;
        }
        trackers_.push_back(std::move(tracker));
        // The tracker must already be in trackers_, because Unlock looks it up by quest id and
        // does nothing when it finds none. The condition cannot be null here: the error branch has
        // skipped such quests.
        if (MetAlready(*condition)) Unlock(id);
    }
}

// A further event for a quest whose tracker is gone is ignored, so a tracker puts its id in
// recent_ once.
void LocalQuestsUnlockHandler::Unlock(const std::string& questId) {
    auto it = std::find_if(trackers_.begin(), trackers_.end(), [&](const auto& t) { return t->questId == questId; });
    if (it == trackers_.end()) return;
    for (auto& connection : (*it)->connections) connection.Disconnect();
    retired_.push_back(std::move(*it));  // its handler may be running now
    trackers_.erase(it);
    recent_.push_back(questId);
}

void LocalQuestsUnlockHandler::Tick() {
    retired_.clear();
    if (recent_.empty()) return;
    // The ids are taken out before raising, so a quest that a subscriber unlocks during the report
    // lands in the emptied recent_ and goes out with the next Tick.
    const std::vector<std::string> report = std::move(recent_);
    recent_.clear();
    QuestsUnlocked.Raise(report);
}

// Connections are cut at once, but the trackers themselves stay in retired_ until the next Tick or
// the end of the handler.
void LocalQuestsUnlockHandler::Clear() {
    for (auto& tracker : trackers_)
        for (auto& connection : tracker->connections) connection.Disconnect();
    for (auto& tracker : trackers_) retired_.push_back(std::move(tracker));
    trackers_.clear();
}

}  // namespace Quests
