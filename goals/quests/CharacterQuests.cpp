/*
 * Mirrors the backend's view of the character quest line into the model and out to the game. The
 * data provider joins the model's active ids with the configuration into a cached list and asks
 * the progress handler which quests are ready. The service starts tracking once initial loading
 * finishes, then sends unlock, stage and completion requests whose answers change the model, start
 * or stop tracking and fire signals. Initialize has to run before the loading signal, and the
 * model and progress handler must outlive both classes.
 */
#include "goals/quests/CharacterQuests.hpp"

#include "app/signals/Signals.hpp"
#include "backend/BackendErrors.hpp"
#include "data/profile/QuestsProgressDataModels.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"

#include <algorithm>

namespace Quests {
namespace {

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

CharactersQuestsDataProvider::CharactersQuestsDataProvider(IQuestsProgressHandler& progressHandler,
                                                           Models::ICharactersQuestsProgressDataModel& model,
                                                           CharacterQuestsConfigGetter config)
    : progressHandler_(progressHandler), model_(model), config_(std::move(config)) {
    subscription_ = model_.ModelUpdated.Subscribe([this] { Rebuild(); });
    Rebuild();
}

CharactersQuestsDataProvider::~CharactersQuestsDataProvider() { model_.ModelUpdated.Unsubscribe(subscription_); }

// Walks the configuration, so active_ has its order and not the model's, and drops active ids it
// lacks: with a, b, c configured and c, a, x active the result is a, c. References from
// ActiveQuests point into this vector, so a loop over them must not cause a rebuild.
void CharactersQuestsDataProvider::Rebuild() {
    active_.clear();
    const auto config = config_ ? config_() : nullptr;
    if (!config) return;
    for (const auto& quest : config->Quests) {
        // The aliasing pointer shares ownership of the whole configuration while pointing at one
        // quest, so a quest held elsewhere stays valid after a rebuild. The const_cast only fits
        // the pointer type; the data is shared.
        if (Contains(model_.ActiveQuests(), quest.QuestId))
            active_.push_back(CharacterQuestPtr(config, const_cast<ConfigsData::Quests::CharacterQuestData*>(&quest)));
    }
}

bool CharactersQuestsDataProvider::CharacterQuestCanBeCompleted(const std::string& questId) const {
    return progressHandler_.IsQuestReadyToComplete(questId);
}

std::vector<CharacterQuestPtr> CharactersQuestsDataProvider::GetReadyForCompletionCharactersQuests() const {
    std::vector<CharacterQuestPtr> ready;
    for (const auto& quest : active_)
        if (progressHandler_.IsQuestReadyToComplete(quest->QuestId)) ready.push_back(quest);
    return ready;
}

bool CharactersQuestsDataProvider::ItemRequiredForQuest(const std::string& itemDesignModelId) const {
    for (const auto& quest : active_) {
        for (const auto& condition : quest->QuestCompletionConditions) {
            const auto* onField = dynamic_cast<const ConfigsData::Quests::RequiredItemsOnFieldQuestCondition*>(condition.get());
            if (onField && onField->ItemDesignModelId == itemDesignModelId) return true;
        }
    }
    return false;
}

bool CharactersQuestsDataProvider::CharacterHasQuestsReadyForCompletion(const std::string& characterId) const {
    for (const auto& quest : active_)
        if (quest->CharacterDesignModelId == characterId && progressHandler_.IsQuestReadyToComplete(quest->QuestId)) return true;
    return false;
}

bool CharactersQuestsDataProvider::CharacterHasActiveQuest(const std::string& characterId) const {
    return std::any_of(active_.begin(), active_.end(), [&](const auto& q) { return q->CharacterDesignModelId == characterId; });
}

bool CharactersQuestsDataProvider::CharacterQuestCompleted(const std::string& questId) const {
    return Contains(model_.CompletedQuests(), questId);
}

// Searches the whole configuration, not active_, because UpdateQuests and CompleteLocally also
// need quests that are not in the active list.
CharacterQuestPtr CharactersQuestsDataProvider::GetCharacterQuestData(const std::string& questId) const {
    const auto config = config_ ? config_() : nullptr;
    const auto* data = config ? config->GetQuestData(questId) : nullptr;
    return data ? CharacterQuestPtr(config, const_cast<ConfigsData::Quests::CharacterQuestData*>(data)) : nullptr;
}

CharactersQuestsService::CharactersQuestsService(Dependencies dependencies) : d_(std::move(dependencies)) {}

// The scope goes first, so an answer that arrives later finds its token cancelled and returns
// before it touches the destroyed service.
CharactersQuestsService::~CharactersQuestsService() {
    scope_.Dispose();
    Dispose();
}

void CharactersQuestsService::Initialize() {
    loadingFinished_ = d_.signalBus.Connect<Signals::LocalData::InitialLoadingFinishedSignal>([this] { OnInitialLoadingFinished(); });
    discovered_ = d_.signalBus.Connect<Signals::Discoveries::UnlockDiscoveryItemSignal>(
        [this](const Signals::Discoveries::UnlockDiscoveryItemSignal& s) { OnDiscovered(s.DesignId); });
}

void CharactersQuestsService::OnInitialLoadingFinished() {
    loadingFinished_.Disconnect();
    if (started_) return;
    started_ = true;
    // Subscribed before the handler's Initialize, which raises this event for quests that are
    // ready already; in the other order those would go unannounced.
    readySubscription_ = d_.progressHandler.QuestReadyToComplete.Subscribe([this](const std::string& id) {
        d_.signalBus.Fire(Signals::Quests::CharacterQuestsReadyToCompleteSignal(id));
    });
    std::vector<IQuestsProgressHandler::QuestPtr> active(d_.dataProvider.ActiveQuests().begin(), d_.dataProvider.ActiveQuests().end());
    d_.progressHandler.Initialize(active);

    // A chain finished while the unlock could not reach the backend: unlock the next one now.
    const auto types = d_.itemTypes ? d_.itemTypes() : nullptr;
    const auto& chainId = d_.model.ActiveCharacterProgressionId();
    const auto* chain = types && chainId ? types->GetItemTypesData(*chainId) : nullptr;
    if (chain && !chain->ItemIds.empty() && d_.itemDiscovered && d_.itemDiscovered(chain->ItemIds.back())) UnlockNextCharacter();
}

// An item that is no configured character is ignored. The last item of the active chain asks for
// the next character, another one asks for the next index: with chain a, b, c and index 0,
// discovering b requests index 1 and discovering c requests the unlock.
void CharactersQuestsService::OnDiscovered(const std::string& designId) {
    const auto characters = d_.characters ? d_.characters() : nullptr;
    if (!characters || !characters->GetCharacterData(designId)) return;
    const auto types = d_.itemTypes ? d_.itemTypes() : nullptr;
    const auto& chainId = d_.model.ActiveCharacterProgressionId();
    const auto* chain = types && chainId ? types->GetItemTypesData(*chainId) : nullptr;
    if (!chain || chain->ItemIds.empty()) {
        engine::log::Error("CharactersQuestsService: the active character chain is not configured");
        return;
    }
    if (designId == chain->ItemIds.back()) {
        UnlockNextCharacter();
        return;
    }
    SetCharacterSequenceIndex(d_.model.ActiveCharacterSequenceIndex() + 1);
}

void CharactersQuestsService::UnlockNextCharacter() {
    const auto& chainId = d_.model.ActiveCharacterProgressionId();
    if (!chainId || unlocking_) return;
    // Both fields are set before the call, so a callback that runs at once is not overwritten and
    // a failure keeps the retry time it schedules. unlocking_ holds back a second request until
    // the answer comes.
    unlocking_ = true;
    unlockRetryAt_ = -1.0;
    const engine::CancellationToken alive = scope_.Token();
    d_.backend.UnlockCharacter(
        *chainId,
        [this, alive](const ClientApi::Models::CharacterQuestsClientModel& answer) {
            if (alive.IsCancellationRequested()) return;
            unlocking_ = false;
            unlockRetryDelay_ = 1.0;
            d_.model.SetActiveCharacterProgressionId(answer.CharacterId);
            d_.model.SetActiveCharacterSequenceIndex(answer.CharacterSequenceIndex);
            UpdateQuests(answer);
            d_.signalBus.Fire(Signals::Quests::CharacterUnlockedSignal{});
        },
        [this, alive](const ClientApi::RequestError& error) {
            if (alive.IsCancellationRequested()) return;
            engine::log::Error("Could not unlock the next character: {}", error.Message);
            OnUnlockFailed();
        });
}

// Waits the current delay, then doubles it for the next failure: a first failure at 100 s retries
// at 101 s, and the following delays are 2, 4, 8, 16, 32 and 60 s. A successful unlock sets the
// delay back to 1.
void CharactersQuestsService::OnUnlockFailed() {
    unlocking_ = false;
    const double now = d_.now ? d_.now() : 0.0;
    unlockRetryAt_ = now + unlockRetryDelay_;
    unlockRetryDelay_ = std::min(unlockRetryDelay_ * 2.0, 60.0);
}

// A negative time means no retry is waiting. UnlockNextCharacter clears the time when it sends, so
// one failure leads to one retry and not one per tick.
void CharactersQuestsService::Tick() {
    if (unlockRetryAt_ < 0.0 || !d_.now || d_.now() < unlockRetryAt_) return;
    UnlockNextCharacter();
}

// The model takes the index from the answer, not the requested one. A failure is logged, leaves
// the model as it was and schedules no retry.
void CharactersQuestsService::SetCharacterSequenceIndex(int index) {
    const engine::CancellationToken alive = scope_.Token();
    d_.backend.UpdateCharacter(
        index,
        [this, alive](const ClientApi::Models::CharacterQuestsClientModel& answer) {
            if (alive.IsCancellationRequested()) return;
            d_.model.SetActiveCharacterSequenceIndex(answer.CharacterSequenceIndex);
            d_.signalBus.Fire(Signals::Quests::CharacterProgressUpdatedSignal{});
        },
        [alive](const ClientApi::RequestError& error) {
            if (alive.IsCancellationRequested()) return;
            engine::log::Error("{}", error.Message);
        });
}

// Adds up the amounts of map and character items: 2 map items, 1 character item and 50 of another
// type give 3. An unknown reward id gives 0 and so passes the space test.
int CharactersQuestsService::RewardCells(const std::string& rewardsId) const {
    const auto* reward = d_.reward ? d_.reward(rewardsId) : nullptr;
    if (!reward) return 0;
    int cells = 0;
    for (const auto& item : reward->RewardItems) {
        using namespace Services::Rewards::RewardTypes;
        if (dynamic_cast<const MapItemReward*>(item.get()) || dynamic_cast<const CharacterItemReward*>(item.get()))
            cells += item->Amount;
    }
    return cells;
}

// True means the request was sent; the quest completes only with the answer. The checks come
// before any change, so a refusal leaves the state as it was. A reward of 3 cells fits 3 free
// cells, while 2 free fire NotEnoughSpaceSignal.
bool CharactersQuestsService::RequestCharacterQuestCompletion(const std::string& questId, const std::string&) {
    if (!d_.dataProvider.CharacterQuestCanBeCompleted(questId)) return false;
    if (inFlight_.count(questId)) {
        engine::log::Warning("The completion of character quest {} is already requested", questId);
        return false;
    }
    const auto quest = d_.dataProvider.GetCharacterQuestData(questId);
    if (!quest) return false;
    const int freeCells = d_.freeCells ? d_.freeCells() : 0;
    if (freeCells < RewardCells(quest->RewardsId)) {
        d_.signalBus.Fire(Signals::Map::NotEnoughSpaceSignal{true});
        engine::log::Info("Not enough free cells for generated items");
        return false;
    }
    const auto types = d_.itemTypes ? d_.itemTypes() : nullptr;
    const auto* chain = types ? types->GetObjectProgression(quest->CharacterDesignModelId) : nullptr;
    if (!chain) {
        engine::log::Error("CharactersQuestsService: the character {} of quest {} is in no item chain",
                           quest->CharacterDesignModelId, questId);
        return false;
    }
    // Entered before the call, so an answer delivered at once finds the entry to erase. The
    // failure callback erases it too, which lets the player ask again.
    inFlight_.insert(questId);
    const engine::CancellationToken alive = scope_.Token();
    d_.backend.CompleteCharacterQuest(
        chain->Id, questId,
        [this, alive, questId](const ClientApi::Models::CharacterQuestsClientModel& answer) {
            if (alive.IsCancellationRequested()) return;
            inFlight_.erase(questId);
            // The confirmed quest is completed whether or not the answer lists it; if it does,
            // CompleteLocally is reached again through UpdateQuests and its first test stops it.
            CompleteLocally(questId);
            UpdateQuests(answer);
        },
        [this, alive, questId](const ClientApi::RequestError& error) {
            if (alive.IsCancellationRequested()) return;
            inFlight_.erase(questId);
            engine::log::Error("Could not complete character quests: {}", error.Message);
        });
    return true;
}

// Tracking ends and the model is told before the signal goes out, so listeners meet the finished
// state. A quest missing from the configuration is still recorded as completed.
void CharactersQuestsService::CompleteLocally(const std::string& questId) {
    if (Contains(d_.model.CompletedQuests(), questId)) return;
    d_.progressHandler.UntrackQuestProgress(questId);
    d_.model.AddCompletedQuest(questId);
    if (auto quest = d_.dataProvider.GetCharacterQuestData(questId))
        d_.signalBus.Fire(Signals::Quests::CharacterQuestCompletedSignal(quest));
    else
        engine::log::Error("CharactersQuestsService: the completed quest {} is not configured", questId);
}

// Completed ids come first, so an id in both lists is not tracked again: completed a with active
// a, b completes a and adds only b. A known quest that the answer leaves out is not removed.
void CharactersQuestsService::UpdateQuests(const ClientApi::Models::CharacterQuestsClientModel& answer) {
    for (const auto& id : answer.CompletedQuests) CompleteLocally(id);
    for (const auto& id : answer.ActiveQuests) {
        if (Contains(d_.model.ActiveQuests(), id) || Contains(d_.model.CompletedQuests(), id)) continue;
        auto quest = d_.dataProvider.GetCharacterQuestData(id);
        if (!quest) {
            engine::log::Error("CharactersQuestsService: the active quest {} is not configured", id);
            continue;
        }
        d_.model.AddActiveQuest(id);
        d_.progressHandler.TrackQuestProgress(quest);
        d_.signalBus.Fire(Signals::Quests::CharactersQuestUnlockedSignal{quest});
    }
}

// started_ lets this run twice, as when the destructor follows an explicit Dispose, and skips the
// unsubscribe when loading never finished.
void CharactersQuestsService::Dispose() {
    loadingFinished_.Disconnect();
    discovered_.Disconnect();
    if (!started_) return;
    started_ = false;
    d_.progressHandler.QuestReadyToComplete.Unsubscribe(readySubscription_);
    d_.progressHandler.Clear();
}

}  // namespace Quests
