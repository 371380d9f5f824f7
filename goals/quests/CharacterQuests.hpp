#pragma once
// The character quest line. The backend decides which character quests are active, which are
// completed and which character is being unlocked; this service mirrors its answers into the
// character-quest model, tracks the active quests' conditions (QuestProgress.hpp), tells the map
// and the HUD when a quest is ready, and asks the backend to complete a quest the player confirms.
// The unlock handler advances the character chain on each first discovery of a character stage.
//
// A completion request in flight refuses a second request for the same quest, and an answer for
// a quest completed already fires nothing, so a quest's completion is announced (and rewarded)
// once. The reward-space test counts only items that land on the field. A failed
// "unlockCharacter" is retried after 1 s, doubling up to 60 s; at start, a chain whose last stage
// is discovered already unlocks the next character. Main thread only.

#include "backend/quests/QuestsClientModels.hpp"
#include "data/config/FieldObjectData.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "data/config/QuestConfigs.hpp"
#include "data/config/RewardConfigs.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "goals/quests/QuestProgress.hpp"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Models {
class ICharactersQuestsProgressDataModel;
}
namespace ClientApi {
struct RequestError;
}

namespace Quests {

using CharacterQuestPtr = std::shared_ptr<ConfigsData::Quests::CharacterQuestData>;
using CharacterQuestsConfigGetter = std::function<std::shared_ptr<const ConfigsData::CharactersQuestsConfig>()>;

class ICharactersQuestsDataProvider {
public:
    virtual ~ICharactersQuestsDataProvider() = default;
    virtual bool CharacterQuestCanBeCompleted(const std::string& questId) const = 0;
    virtual std::vector<CharacterQuestPtr> GetReadyForCompletionCharactersQuests() const = 0;
    virtual bool ItemRequiredForQuest(const std::string& itemDesignModelId) const = 0;
    virtual bool CharacterHasQuestsReadyForCompletion(const std::string& characterId) const = 0;
    virtual bool CharacterHasActiveQuest(const std::string& characterId) const = 0;
    virtual const std::vector<CharacterQuestPtr>& ActiveQuests() const = 0;
    virtual bool CharacterQuestCompleted(const std::string& questId) const = 0;
    virtual CharacterQuestPtr GetCharacterQuestData(const std::string& questId) const = 0;
};

class CharactersQuestsDataProvider final : public ICharactersQuestsDataProvider {
public:
    CharactersQuestsDataProvider(IQuestsProgressHandler& progressHandler, Models::ICharactersQuestsProgressDataModel& model,
                                 CharacterQuestsConfigGetter config);
    ~CharactersQuestsDataProvider() override;

    bool CharacterQuestCanBeCompleted(const std::string& questId) const override;
    std::vector<CharacterQuestPtr> GetReadyForCompletionCharactersQuests() const override;
    bool ItemRequiredForQuest(const std::string& itemDesignModelId) const override;
    bool CharacterHasQuestsReadyForCompletion(const std::string& characterId) const override;
    bool CharacterHasActiveQuest(const std::string& characterId) const override;
    const std::vector<CharacterQuestPtr>& ActiveQuests() const override { return active_; }
    bool CharacterQuestCompleted(const std::string& questId) const override;
    CharacterQuestPtr GetCharacterQuestData(const std::string& questId) const override;

    void Rebuild();

private:
    IQuestsProgressHandler& progressHandler_;
    Models::ICharactersQuestsProgressDataModel& model_;
    CharacterQuestsConfigGetter config_;
    engine::Event<>::Id subscription_ = 0;
    std::vector<CharacterQuestPtr> active_;
};

// The character-line backend functions the service calls.
class ICharacterQuestsBackend {
public:
    using Answer = std::function<void(const ClientApi::Models::CharacterQuestsClientModel&)>;
    using Failure = std::function<void(const ClientApi::RequestError&)>;
    virtual ~ICharacterQuestsBackend() = default;
    virtual void UnlockCharacter(const std::string& characterId, Answer success, Failure fail) = 0;
    virtual void UpdateCharacter(int sequenceIndex, Answer success, Failure fail) = 0;
    virtual void CompleteCharacterQuest(const std::string& characterId, const std::string& questId, Answer success,
                                        Failure fail) = 0;
};

class CharactersQuestsService final : public engine::di::IInitializable,
                                      public engine::di::ITickable,
                                      public engine::di::IDisposable {
public:
    struct Dependencies {
        engine::SignalBus& signalBus;
        Models::ICharactersQuestsProgressDataModel& model;
        CharactersQuestsDataProvider& dataProvider;
        IQuestsProgressHandler& progressHandler;
        ICharacterQuestsBackend& backend;
        std::function<int()> freeCells;
        std::function<const ConfigsData::RewardData*(const std::string&)> reward;
        std::function<std::shared_ptr<const ConfigsData::ItemTypesConfig>()> itemTypes;
        std::function<std::shared_ptr<const ConfigsData::CharactersConfig>()> characters;
        std::function<bool(const std::string& designId)> itemDiscovered;
        std::function<double()> now;  // unscaled seconds, for the unlock retry
    };

    explicit CharactersQuestsService(Dependencies dependencies);
    ~CharactersQuestsService() override;

    void Initialize() override;
    void Tick() override;
    void Dispose() override;

    void UnlockNextCharacter();
    void SetCharacterSequenceIndex(int index);
    // False when the quest is not ready, a request for it is in flight, or its reward does not fit.
    bool RequestCharacterQuestCompletion(const std::string& questId, const std::string& characterRuntimeId);
    // The field cells a quest's reward takes.
    int RewardCells(const std::string& rewardsId) const;

private:
    void OnInitialLoadingFinished();
    void OnDiscovered(const std::string& designId);
    void UpdateQuests(const ClientApi::Models::CharacterQuestsClientModel& answer);
    void CompleteLocally(const std::string& questId);
    void OnUnlockFailed();

    Dependencies d_;
    bool started_ = false;
    std::set<std::string> inFlight_;
    double unlockRetryAt_ = -1.0;
    double unlockRetryDelay_ = 1.0;
    bool unlocking_ = false;
    engine::ScopedConnection loadingFinished_;
    engine::ScopedConnection discovered_;
    engine::Event<const std::string&>::Id readySubscription_ = 0;
    // Its token tells the callbacks this owner started that it is gone.
    engine::TaskScope scope_{"CharactersQuestsService"};
};

}  // namespace Quests
