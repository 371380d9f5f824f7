#pragma once
// The quest unlock engine of the story line. Every locked story quest gets an unlock tracker
// that waits for one game event (its item discovered, its required quest completed, its location
// bought, its tutorial step passed) and reports once. The handler gathers the quests unlocked
// until its next Tick into one QuestsUnlocked report, so the quests one event unlocks reach the
// story service together, in unlock order.
//
// A condition met before its tracker existed (the required quest completed earlier, the location
// bought earlier, the item discovered earlier) unlocks the quest in the first report as well, so
// a quest completed during start-up can never leave the quests that wait for it locked. A quest
// without a known unlock condition is logged and stays locked. Main thread only.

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

namespace Quests {

// What the game has done already, for the conditions met before tracking began.
struct UnlockStateQueries {
    std::function<bool(const std::string& questId)> questCompleted;  // story or character line
    std::function<bool(const std::string& locationId)> locationPurchased;
    std::function<bool(const std::string& designId)> itemDiscovered;
};

class IQuestsUnlockHandler {
public:
    using QuestPtr = std::shared_ptr<const ConfigsData::Quests::QuestData>;
    virtual ~IQuestsUnlockHandler() = default;
    engine::Event<const std::vector<std::string>&> QuestsUnlocked;
    virtual void Initialize(const std::vector<QuestPtr>& lockedQuests) = 0;
    virtual void Clear() = 0;
    // Sends the report of the quests unlocked since the last one.
    virtual void Tick() = 0;
};

class LocalQuestsUnlockHandler final : public IQuestsUnlockHandler {
public:
    LocalQuestsUnlockHandler(engine::SignalBus& signalBus, UnlockStateQueries state)
        : signalBus_(signalBus), state_(std::move(state)) {}
    ~LocalQuestsUnlockHandler() override { Clear(); }

    void Initialize(const std::vector<QuestPtr>& lockedQuests) override;
    void Clear() override;
    void Tick() override;

    std::size_t TrackedCount() const { return trackers_.size(); }

private:
    struct Tracker {
        std::string questId;
        std::vector<engine::ScopedConnection> connections;
    };
    void Unlock(const std::string& questId);
    bool MetAlready(const ConfigsData::Quests::QuestCondition& condition) const;

    engine::SignalBus& signalBus_;
    UnlockStateQueries state_;
    std::vector<std::unique_ptr<Tracker>> trackers_;
    std::vector<std::unique_ptr<Tracker>> retired_;
    std::vector<std::string> recent_;
};

}  // namespace Quests
