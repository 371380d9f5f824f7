/*
 * Turns collected-reward signals into changes of the wallet, energy and experience, or into spawn
 * requests for the field. A whole reward is looked up by id and its items are applied in order,
 * while a single item comes with its signal; both paths meet in ApplyItem. That method picks a
 * handler by the item's exact type, fires RewardApplySignal and then follows the item's bonus. The
 * spawning handlers share currentCell_, which OnRewardCollected sets for the length of one bundle.
 * Initialize has to run before any signal is heard.
 */
#include "data/economy/RewardService.hpp"

#include "engine/core/Log.hpp"

#include <string>
#include <vector>

namespace Services::Rewards {

using namespace RewardTypes;

namespace {

// Bonus items may carry bonus items of their own; a chain longer than this is a loop in the data.
constexpr int kMaximumBonusDepth = 16;

// Returns the first chain with the id. The pointer leads into the configuration, so the caller
// must keep that alive while using it.
const ConfigsData::ItemTypesData* FindChain(const ConfigsData::ItemTypesConfig* config, const std::string& id) {
    if (config == nullptr) return nullptr;
    for (const auto& chain : config->ItemTypes) {
        if (chain.Id == id) return &chain;
    }
    return nullptr;
}

// The design id of the active character's chain at `sequenceIndex`; none when there is none.
std::optional<std::string> CharacterDesignId(const ConfigsData::ItemTypesConfig* config,
                                             const ::Models::ICharactersQuestsProgressDataModel& questsProgress,
                                             int sequenceIndex) {
    const auto& activeId = questsProgress.ActiveCharacterProgressionId();
    if (!activeId.has_value()) return std::nullopt;
    const ConfigsData::ItemTypesData* chain = FindChain(config, *activeId);
    // The negative test has to come before the cast, which would turn -1 into a huge index. A
    // chain of 4 items accepts 0 to 3.
    if (chain == nullptr || sequenceIndex < 0 || static_cast<std::size_t>(sequenceIndex) >= chain->ItemIds.size()) {
        return std::nullopt;
    }
    return chain->ItemIds[static_cast<std::size_t>(sequenceIndex)];
}

}  // namespace

const ConfigsData::RewardData* RewardDataProvider::GetRewardData(std::string_view rewardId) const {
    const auto config = rewardsConfigProvider_.GetRewardsConfig();
    if (config == nullptr) return nullptr;
    return config->GetRewardData(rewardId);
}

// A map item comes back as the same shared object, so changing the result changes the reward's own
// item. A character item yields a new object.
std::shared_ptr<MapItemReward> ConvertRewardExtension::ToMapItemReward(
    const std::shared_ptr<IRewardItem>& rewardItem, const ConfigsData::ItemTypesConfig* itemTypesConfig,
    const ::Models::ICharactersQuestsProgressDataModel& questsProgress) {
    if (auto mapItem = std::dynamic_pointer_cast<MapItemReward>(rewardItem)) return mapItem;
    const auto characterItem = std::dynamic_pointer_cast<CharacterItemReward>(rewardItem);
    if (characterItem == nullptr) return nullptr;
    auto designId = CharacterDesignId(itemTypesConfig, questsProgress, characterItem->SequenceIndex);
    if (!designId.has_value()) return nullptr;
    auto converted = std::make_shared<MapItemReward>();
    converted->MapItemId = std::move(*designId);
    converted->Amount = characterItem->Amount;
    return converted;
}

RewardService::RewardService(engine::SignalBus& signalBus, Wallet::IWalletService& walletService,
                             Energy::IEnergyService& energyService,
                             Progression::IUserProgressionService& progressionService,
                             const IRewardDataProvider& rewardDataProvider, ItemTypesConfigGetter itemTypesConfig,
                             const ::Models::ICharactersQuestsProgressDataModel& charactersQuestsProgress)
    : signalBus_(signalBus),
      walletService_(walletService),
      energyService_(energyService),
      progressionService_(progressionService),
      rewardDataProvider_(rewardDataProvider),
      itemTypesConfig_(std::move(itemTypesConfig)),
      charactersQuestsProgress_(charactersQuestsProgress) {
    // Keyed by exact type: a class derived from one of these is not found through its base and
    // needs an entry of its own. A new kind of reward item needs a handler here, or ApplyItem
    // rejects it.
    handlers_ = {
        {typeid(SoftCurrencyReward), &RewardService::ApplySoftCurrency},
        {typeid(HardCurrencyReward), &RewardService::ApplyHardCurrency},
        {typeid(HardCurrencyBonusReward), &RewardService::ApplyHardCurrency},
        {typeid(LocationCurrencyReward), &RewardService::ApplyLocationCurrency},
        {typeid(EnergyCurrencyReward), &RewardService::ApplyEnergy},
        {typeid(ExperienceReward), &RewardService::ApplyExperience},
        {typeid(MapItemReward), &RewardService::ApplyMapItem},
        {typeid(CharacterItemReward), &RewardService::ApplyCharacterItem},
    };
}

// The bus was given this object's raw pointer, so the subscriptions must end before the object
// does. Calling Dispose earlier as well does no harm, since subscribed_ turns the second call into
// a no-op.
RewardService::~RewardService() { Dispose(); }

void RewardService::Initialize() {
    // Guards against a second subscription, which would risk granting each reward twice.
    if (subscribed_) return;
    signalBus_.Subscribe<::Signals::RewardCollectedSignal>(this, &RewardService::OnRewardCollected);
    signalBus_.Subscribe<::Signals::RewardItemCollectedSignal>(this, &RewardService::OnRewardItemCollected);
    subscribed_ = true;
}

void RewardService::Dispose() {
    if (!subscribed_) return;
    signalBus_.TryUnsubscribe<::Signals::RewardCollectedSignal>(this, &RewardService::OnRewardCollected);
    signalBus_.TryUnsubscribe<::Signals::RewardItemCollectedSignal>(this, &RewardService::OnRewardItemCollected);
    subscribed_ = false;
}

void RewardService::OnRewardCollected(const ::Signals::RewardCollectedSignal& signal) {
    const ConfigsData::RewardData* reward = rewardDataProvider_.GetRewardData(signal.RewardId);
    if (reward == nullptr) {
        engine::log::Warning("No Reward for RewardId {} in Config", signal.RewardId);
        return;
    }
    engine::log::Info("Applying Reward id - {}", signal.RewardId);
    // Copied: a handler may fire signals that end up replacing the configuration.
    const auto items = reward->RewardItems;
    // Kept in a member because the handlers share one signature that carries only the item;
    // SpawnCell reads it from there.
    currentCell_ = signal.ReceiveFromFieldCell;
    for (const auto& item : items) ApplyItem(item, 0);
    // Cleared so that an item granted later on its own does not appear at this reward's cell.
    currentCell_.reset();
}

void RewardService::OnRewardItemCollected(const ::Signals::RewardItemCollectedSignal& signal) {
    if (signal.RewardItem == nullptr) {
        engine::log::Warning("Reward item is null.");
        return;
    }
    ApplyItem(signal.RewardItem, 0);
}

void RewardService::ApplyItem(const std::shared_ptr<IRewardItem>& item, int bonusDepth) {
    if (item == nullptr) {
        engine::log::Warning("Reward item is null.");
        return;
    }
    const IRewardItem& ref = *item;
    // Taken from a dereferenced object, so typeid gives the item's dynamic type; on the shared
    // pointer it would name the pointer type.
    const std::type_index kind(typeid(ref));
    const auto handler = handlers_.find(kind);
    // An unknown kind stops here: no signal is fired and its bonus is not followed. The other
    // items of the bundle still get their turn.
    if (handler == handlers_.end()) {
        engine::log::Error("RewardService: no handler for reward item kind {}", ref.TypeName());
        return;
    }
    (this->*(handler->second))(item);
    signalBus_.Fire(::Signals::RewardApplySignal{kind, item});

    // Carrying a bonus is a separate interface, independent of the handler table, so any handled
    // kind that implements it can chain further items.
    const auto* bonus = dynamic_cast<const IBonusRewardItem*>(item.get());
    if (bonus == nullptr || bonus->BonusReward == nullptr) return;
    // The collected item has depth 0 and its bonuses 1 to 16, so one chain applies at most 17
    // items before it is cut. Each item of a bundle starts again at 0.
    if (bonusDepth >= kMaximumBonusDepth) {
        engine::log::Error("RewardService: bonus items nested deeper than {}; the rest is skipped", kMaximumBonusDepth);
        return;
    }
    ApplyItem(bonus->BonusReward, bonusDepth + 1);
}

void RewardService::ApplySoftCurrency(const std::shared_ptr<IRewardItem>& item) {
    walletService_.AddCurrency(::Models::CurrencyType::Soft, item->Amount);
}

void RewardService::ApplyHardCurrency(const std::shared_ptr<IRewardItem>& item) {
    walletService_.AddCurrency(::Models::CurrencyType::Hard, item->Amount);
}

void RewardService::ApplyLocationCurrency(const std::shared_ptr<IRewardItem>& item) {
    walletService_.AddCurrency(::Models::CurrencyType::Location, item->Amount);
}

void RewardService::ApplyEnergy(const std::shared_ptr<IRewardItem>& item) { energyService_.AddEnergy(item->Amount); }

void RewardService::ApplyExperience(const std::shared_ptr<IRewardItem>& item) {
    progressionService_.IncreaseExperience(item->Amount);
}

::Game::Map::CellCoordinates RewardService::SpawnCell() const {
    // Without a cell the error is logged and the item still spawns, at array indices 0, 0, so the
    // reward is not lost.
    if (currentCell_.has_value()) return *currentCell_;
    engine::log::Error("Cell for rewarded items generation should be set");
    return ::Game::Map::CellCoordinates::FromArrayIndices(0, 0);
}

void RewardService::SpawnItems(const std::string& designId, int amount) {
    ::Signals::Map::SpawnItemsSignal spawn;
    spawn.SpawnCoordinates = SpawnCell();
    // The list holds one entry for each item to spawn: an amount of 3 repeats the id three times.
    // The test keeps a negative amount from becoming a huge size; the list then stays empty,
    // though the signal is still fired.
    if (amount > 0) spawn.ItemsIds.assign(static_cast<std::size_t>(amount), designId);
    spawn.Placement = ::Game::Map::SpawnItemPlacement::Reward;
    spawn.Price = 0;
    spawn.CurrencyType = ::Models::CurrencyType::None;
    signalBus_.Fire(spawn);
}

void RewardService::ApplyMapItem(const std::shared_ptr<IRewardItem>& item) {
    // Handlers receive the base type, so the cast is needed to reach MapItemId. The null check
    // catches a table entry that pairs this handler with another kind.
    const auto mapItem = std::dynamic_pointer_cast<MapItemReward>(item);
    if (mapItem == nullptr) {
        engine::log::Error("ApplyMapItem: reward item is not MapItemReward.");
        return;
    }
    SpawnItems(mapItem->MapItemId, mapItem->Amount);
}

void RewardService::ApplyCharacterItem(const std::shared_ptr<IRewardItem>& item) {
    const auto characterItem = std::dynamic_pointer_cast<CharacterItemReward>(item);
    if (characterItem == nullptr) {
        engine::log::Error("ApplyCharacterItem: reward item is not CharacterItemReward.");
        return;
    }
    // Held in a local so the configuration stays alive while CharacterDesignId reads it through a
    // raw pointer. The id comes back as a copy and does not depend on it afterwards. Both a
    // missing getter and a null configuration end in the error below.
    const auto config = itemTypesConfig_ ? itemTypesConfig_() : nullptr;
    const auto designId = CharacterDesignId(config.get(), charactersQuestsProgress_, characterItem->SequenceIndex);
    if (!designId.has_value()) {
        engine::log::Error("No DesignID for Character Item with SequenceIndex {}", characterItem->SequenceIndex);
        return;
    }
    SpawnItems(*designId, characterItem->Amount);
}

}  // namespace Services::Rewards
