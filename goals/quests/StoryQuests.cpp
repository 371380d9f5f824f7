/*
 * Moves story quests from locked to active to completed, keeping the progress model, the trackers,
 * the windows and the upload in step. The data provider sorts the configured quests by the model's
 * lists and sorts them again on each model update. The service starts its work when initial
 * loading finishes: unlock reports lead to ReceiveSequence and ready reports to
 * CompletionSequence, and both change the model, upload and queue windows. Tick must run
 * regularly, since it opens the next queued window, drives the unlock reports and sends throttled
 * progress uploads.
 */
#include "goals/quests/StoryQuests.hpp"

#include "app/signals/Signals.hpp"
#include "data/profile/QuestsProgressDataModels.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"

#include <algorithm>

namespace Quests {
namespace {

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Null entries are skipped, and null means the id is not in the list. The returned pointer shares
// ownership, so it outlives a rebuild of the list.
StoryQuestPtr FindIn(const std::vector<StoryQuestPtr>& list, const std::string& id) {
    for (const auto& quest : list)
        if (quest && quest->QuestId == id) return quest;
    return nullptr;
}

}  // namespace

StoryQuestDataProvider::StoryQuestDataProvider(IQuestsProgressHandler& progressHandler,
                                               Models::IStoryQuestsProgressDataModel& model, StoryQuestsConfigGetter config)
    : progressHandler_(progressHandler), model_(model), config_(std::move(config)) {
    subscription_ = model_.ModelUpdated.Subscribe([this] { Rebuild(); });
    Rebuild();
}

StoryQuestDataProvider::~StoryQuestDataProvider() { model_.ModelUpdated.Unsubscribe(subscription_); }

// Active wins over completed, and a quest in neither list is locked. With quests a, b and c
// configured, a active and b completed, only c is locked. A quest unlocked but not yet received
// therefore still counts as locked, which OnQuestsUnlocked relies on. Without a configuration both
// lists stay empty.
void StoryQuestDataProvider::Rebuild() {
    active_.clear();
    locked_.clear();
    const auto config = config_ ? config_() : nullptr;
    if (!config) return;
    for (const auto& quest : config->Quests) {
        // The configuration is shared and read-only; signals carry its records by pointer.
        StoryQuestPtr ptr(config, const_cast<ConfigsData::Quests::StoryQuestData*>(&quest));
        if (Contains(model_.ActiveQuests(), quest.QuestId))
            active_.push_back(std::move(ptr));
        else if (!Contains(model_.CompletedQuests(), quest.QuestId))
            locked_.push_back(std::move(ptr));
    }
}

// Searches the whole configuration whatever the quest's state, unlike the active and locked lists.
StoryQuestPtr StoryQuestDataProvider::FindQuest(const std::string& questId) const {
    const auto config = config_ ? config_() : nullptr;
    if (!config) return nullptr;
    for (const auto& quest : config->Quests)
        if (quest.QuestId == questId) return StoryQuestPtr(config, const_cast<ConfigsData::Quests::StoryQuestData*>(&quest));
    return nullptr;
}

StoryQuestsService::StoryQuestsService(Dependencies dependencies) : d_(std::move(dependencies)) {}

StoryQuestsService::~StoryQuestsService() { Dispose(); }

void StoryQuestsService::Initialize() {
    loadingFinished_ = d_.signalBus.Connect<Signals::LocalData::InitialLoadingFinishedSignal>([this] { OnInitialLoadingFinished(); });
}

void StoryQuestsService::OnInitialLoadingFinished() {
    loadingFinished_.Disconnect();
    if (started_) return;
    started_ = true;
    pendingUnlock_.clear();
    pendingCompletion_.clear();
    // Quests the model holds as unlocked but not active were never received, for example when a
    // run ended between the two steps. They are collected here and received below. With a and b
    // unlocked and a active, only b is pending.
    for (const auto& id : d_.model.UnlockedQuests()) {
        if (Contains(d_.model.ActiveQuests(), id)) continue;
        if (auto quest = d_.dataProvider.FindQuest(id))
            pendingUnlock_.push_back(std::move(quest));
        else
            engine::log::Error("StoryQuestsService: the unlocked quest {} is not configured", id);
    }
    windowClosed_ = d_.signalBus.Connect<Signals::UI::CloseWindowSignal>(
        [this](const Signals::UI::CloseWindowSignal& s) { OnWindowClosed(s.Type); });
    modelSubscription_ = d_.model.ModelUpdated.Subscribe([this] { progressDirty_ = true; });
    // Both handlers are subscribed to before they are initialized, because the progress handler
    // reports quests that are already complete from within its Initialize, and those reports would
    // otherwise be lost.
    readySubscription_ = d_.progressHandler.QuestReadyToComplete.Subscribe([this](const std::string& id) { OnQuestReadyToComplete(id); });
    unlockSubscription_ = d_.unlockHandler.QuestsUnlocked.Subscribe([this](const std::vector<std::string>& ids) { OnQuestsUnlocked(ids); });

    // The unlock trackers exist before any quest can complete at start, so a completion here
    // still unlocks the quests that wait for it. Quests waiting to be received are not tracked.
    std::vector<IQuestsUnlockHandler::QuestPtr> locked;
    for (const auto& quest : d_.dataProvider.LockedQuests())
        if (!FindIn(pendingUnlock_, quest->QuestId)) locked.push_back(quest);
    d_.unlockHandler.Initialize(locked);
    std::vector<IQuestsProgressHandler::QuestPtr> active(d_.dataProvider.ActiveQuests().begin(),
                                                          d_.dataProvider.ActiveQuests().end());
    d_.progressHandler.Initialize(active);
    if (!pendingUnlock_.empty()) ReceiveSequence();
    d_.signalBus.Fire(Signals::Quests::StoryQuestsInitializedSignal{});
}

void StoryQuestsService::OnQuestsUnlocked(const std::vector<std::string>& ids) {
    for (const auto& id : ids) {
        auto quest = FindIn(d_.dataProvider.LockedQuests(), id);
        if (!quest) {
            engine::log::Error("StoryQuestsService: the unlocked quest {} is not a locked story quest", id);
            continue;
        }
        // A quest already waiting is not added twice, so it gets one entry in the receive window.
        if (FindIn(pendingUnlock_, id)) continue;
        pendingUnlock_.push_back(quest);
        d_.model.AddPendingUnlockQuest(id);
    }
    if (pendingUnlock_.empty()) return;
    d_.signalBus.Fire(Signals::Quests::StoryQuestUnlockedSignal{pendingUnlock_});
    ReceiveSequence();
}

// Each quest becomes active in the model before it is tracked, because a ready report looks it up
// among the active quests and drops it with an error if it is not there. The window model takes
// its own copy of the list, so clearing pendingUnlock_ afterwards does not empty the window.
void StoryQuestsService::ReceiveSequence() {
    for (const auto& quest : pendingUnlock_) {
        if (!quest->ReceiveDialogId.empty()) d_.signalBus.Fire(Signals::Dialogs::InitDialogSignal{quest->ReceiveDialogId});
        d_.model.AddActiveQuest(quest->QuestId);
        d_.progressHandler.TrackQuestProgress(quest);
    }
    Upload();
    QueueWindow(Windows::QuestReceiveWindowType(), std::make_shared<Windows::QuestReceiveWindowModel>(pendingUnlock_));
    pendingUnlock_.clear();
}

void StoryQuestsService::OnQuestReadyToComplete(const std::string& questId) {
    // The quest being completed stays at the front of the list while its window is queued and its
    // dialog fired. A quest that becomes ready in that time finds the list filled, is only
    // appended, and is picked up by the loop already running.
    const bool wasEmpty = pendingCompletion_.empty();
    auto quest = FindIn(d_.dataProvider.ActiveQuests(), questId);
    if (!quest) {
        engine::log::Error("StoryQuestsService: the ready quest {} is not an active story quest", questId);
        return;
    }
    // Untracked first, so the quest's conditions cannot report it ready again.
    d_.progressHandler.UntrackQuestProgress(questId);
    pendingCompletion_.push_back(std::move(quest));
    if (wasEmpty) CompletionSequence();
}

void StoryQuestsService::CompletionSequence() {
    std::vector<StoryQuestPtr> completed;
    while (!pendingCompletion_.empty()) {
        StoryQuestPtr quest = pendingCompletion_.front();
        QueueCompletionWindow(quest);
        if (!quest->CompleteDialogId.empty()) d_.signalBus.Fire(Signals::Dialogs::InitDialogSignal{quest->CompleteDialogId});
        pendingCompletion_.erase(pendingCompletion_.begin());
        d_.model.AddCompletedQuest(quest->QuestId);
        d_.signalBus.Fire(Signals::Quests::StoryQuestCompletedSignal{quest});
        completed.push_back(std::move(quest));
    }
    // One upload covers the whole batch the loop has completed.
    Upload();
    // The reward is the completion's, not its window's: the windows live only while the game
    // runs, so a game that ends with one up would lose it. Granted after the upload, so the
    // backend hears of the completion before the reward's reports, which queue behind it.
    const auto& earlier = d_.model.EarlierCompletedQuests();
    // With a and b completed in this batch and a in the earlier list, only b's reward is granted.
    for (const auto& quest : completed) {
        if (quest->RewardsId.empty()) continue;
        if (std::find(earlier.begin(), earlier.end(), quest->QuestId) != earlier.end()) {
            engine::log::Info("StoryQuestsService: quest {} was completed and paid in an earlier run; nothing is paid again",
                              quest->QuestId);
            continue;
        }
        engine::log::Info("StoryQuestsService: quest {} completed; its reward {} is granted", quest->QuestId, quest->RewardsId);
        d_.signalBus.Fire(Signals::RewardCollectedSignal{quest->RewardsId, std::nullopt});
    }
}

// The first item condition alone decides. If its item is a character that merges into nothing
// further, the new-character window replaces the completion window. Without character data, or
// without an item condition, the completion window is used.
void StoryQuestsService::QueueCompletionWindow(const StoryQuestPtr& quest) {
    for (const auto& condition : quest->QuestCompletionConditions) {
        const auto* item = dynamic_cast<const ConfigsData::Quests::RequiredItemQuestCondition*>(condition.get());
        if (!item) continue;
        const auto characters = d_.characters ? d_.characters() : nullptr;
        const auto* character = characters ? characters->GetCharacterData(item->ItemId) : nullptr;
        if (character && character->MergeResultId.empty()) {
            QueueWindow(Windows::NewCharacterWindowType(), std::make_shared<Windows::NewCharacterWindowModel>(item->ItemId, quest));
            return;
        }
        break;
    }
    QueueWindow(Windows::QuestCompleteWindowType(), std::make_shared<Windows::QuestCompleteWindowModel>(quest));
}

void StoryQuestsService::QueueWindow(std::type_index type, ::Core::Ui::Models::ModelPtr model) {
    windows_.push_back({type, std::move(model)});
    // One window is up at a time. While openNext_ is set the queue already has a turn coming in
    // Tick, so a new window must wait behind the others.
    if (!windowShown_ && !openNext_) OpenFrontWindow();
}

void StoryQuestsService::OpenFrontWindow() {
    if (windows_.empty()) {
        windowShown_ = false;
        return;
    }
    windowShown_ = true;
    const auto& front = windows_.front();
    d_.signalBus.Fire(Signals::UI::ShowWindowSignal{front.type, ::Core::Ui::Manager::LayerType::Window, front.model});
}

void StoryQuestsService::OnWindowClosed(std::type_index type) {
    // The shown window stays at the front until it closes, so a close signal of another type is
    // not ours and leaves the queue alone.
    if (!windowShown_ || windows_.empty() || windows_.front().type != type) return;
    windows_.pop_front();
    // Next frame: what the window manager holds for the layer (a dialog) goes first.
    windowShown_ = false;
    openNext_ = !windows_.empty();
}

void StoryQuestsService::Upload() {
    // Cleared before the upload call, so a model change raised during it marks the progress dirty
    // again.
    progressDirty_ = false;
    if (d_.now) lastUpload_ = d_.now();
    if (d_.upload) d_.upload();
}

void StoryQuestsService::Tick() {
    if (openNext_ && !windowShown_) {
        openNext_ = false;
        OpenFrontWindow();
    }
    d_.unlockHandler.Tick();
    // Model changes are gathered until the interval since the last upload of any kind has passed.
    // Without a clock there is no timed upload; the sequences and the loss of focus still send
    // one.
    if (!progressDirty_ || !d_.now) return;
    if (d_.now() - lastUpload_ >= kProgressUploadInterval) Upload();
}

// Does not wait for the interval, so progress gathered since the last upload is handed over when
// focus goes.
void StoryQuestsService::OnFocusLost() {
    if (progressDirty_) Upload();
}

void StoryQuestsService::Dispose() {
    loadingFinished_.Disconnect();
    windowClosed_.Disconnect();
    // The subscription ids below are set only once the service has started, so an unstarted or
    // already disposed service stops here. This also lets the destructor call Dispose again.
    if (!started_) return;
    started_ = false;
    d_.model.ModelUpdated.Unsubscribe(modelSubscription_);
    d_.progressHandler.QuestReadyToComplete.Unsubscribe(readySubscription_);
    d_.unlockHandler.QuestsUnlocked.Unsubscribe(unlockSubscription_);
    d_.unlockHandler.Clear();
    d_.progressHandler.Clear();
}

}  // namespace Quests
