/*
 * Turns the leftovers of a finished character chain into their conversion items. A discovery
 * signal or a direct call enters ConvertCharacterItems, which lets only the last stage of the
 * active chain pass and starts a delayed task in the scope. After the delay Convert collects the
 * chain's items, spares one and replaces the others through the destroy call and the spawn signal.
 */
#include "field/CharacterItemsConvertService.hpp"

#include "app/signals/MapSignals.hpp"
#include "app/signals/ProgressionSignals.hpp"
#include "data/config/FieldObjectData.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "field/FieldConfiguration.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/ItemsModelsCollection.hpp"

#include <algorithm>

namespace Game::Map {

CharacterItemsConvertService::CharacterItemsConvertService(
    IItemsModelsCollection& items, const IFieldDataProvider& field, const IFieldConfiguration& configs,
    engine::SignalBus& signalBus, std::function<std::string()> activeCharacterChain,
    std::function<std::shared_ptr<const ConfigsData::CharactersConfig>()> characters)
    : items_(items),
      field_(field),
      configs_(configs),
      signalBus_(signalBus),
      activeCharacterChain_(std::move(activeCharacterChain)),
      characters_(std::move(characters)) {
    activeCharacterDesignId_ = activeCharacterChain_ ? activeCharacterChain_() : std::string{};
}

void CharacterItemsConvertService::Initialize() {
    if (subscribed_) return;
    signalBus_.Subscribe<Signals::Discoveries::UnlockDiscoveryItemSignal>(this, &CharacterItemsConvertService::OnDiscovered);
    subscribed_ = true;
}

void CharacterItemsConvertService::Dispose() {
    // This comes before the subscription check because ConvertCharacterItems can be called without
    // Initialize, and a conversion still waiting must be stopped then too.
    scope_.Dispose();
    if (!subscribed_) return;
    signalBus_.TryUnsubscribe<Signals::Discoveries::UnlockDiscoveryItemSignal>(this, &CharacterItemsConvertService::OnDiscovered);
    subscribed_ = false;
}

void CharacterItemsConvertService::OnDiscovered(const Signals::Discoveries::UnlockDiscoveryItemSignal& signal) {
    ConvertCharacterItems(signal.DesignId);
}

void CharacterItemsConvertService::ConvertCharacterItems(const std::string& designId) {
    // The chain is asked for at each discovery, so the test follows the character active now. A
    // missing function gives an empty id instead of a throw.
    const std::string chainId = activeCharacterChain_ ? activeCharacterChain_() : std::string{};
    const auto* chain = configs_.GetItemTypesData(chainId);
    // With stages a, b, c only the discovery of c goes on. The empty test must stand before
    // back(), which is undefined on an empty list.
    if (chain == nullptr || chain->ItemIds.empty() || chain->ItemIds.back() != designId) return;
    scope_.Spawn(ConvertLater(designId));
}

// The id is taken by value because the task outlives the call, and the signal's string may be gone
// when it resumes.
engine::Task<void> CharacterItemsConvertService::ConvertLater(std::string designId) {
    co_await engine::Delay(ConvertDelaySeconds, scope_.Token());
    // A dispose during the delay ends the task here, before any item is touched.
    if (scope_.Token().IsCancellationRequested()) co_return;
    Convert(designId);
}

void CharacterItemsConvertService::Convert(const std::string& designId) {
    activeCharacterDesignId_ = designId;
    const auto* chain = configs_.GetObjectProgression(designId);
    if (chain == nullptr) return;
    std::vector<IItemsModelsCollection::ItemPtr> collected;
    // Items are collected before any is destroyed, so removals and spawns cannot disturb the
    // search. With a, a, c, c on the field and c discovered, the first c is taken off the list and
    // a, a, c are converted.
    for (const std::string& id : chain->ItemIds) {
        auto found = items_.FindPlayableItemsWithDesignModelId(id);
        collected.insert(collected.end(), found.begin(), found.end());
    }
    // One item of the last stage stays.
    if (const auto keep = std::find_if(collected.begin(), collected.end(),
                                       [&](const auto& model) { return model->DesignId() == designId; });
        keep != collected.end())
        collected.erase(keep);
    // Without a characters configuration no record is found, so each collected item is logged and
    // stays.
    const auto characters = characters_ ? characters_() : nullptr;
    for (const auto& model : collected) {
        const auto* record = characters ? characters->GetCharacterData(model->DesignId()) : nullptr;
        if (record == nullptr || record->ConvertItemId.empty()) {
            engine::log::Error("CharacterItemsConvertService: {} names no conversion item; it stays", model->DesignId());
            continue;
        }
        // The cell is read while the item still stands on the field; once it is destroyed, its
        // position may no longer be found.
        const CellCoordinates cell = field_.GetItemFieldPosition(model->RuntimeId());
        const std::string convertTo = record->ConvertItemId;
        model->SendItemDestroyed();
        signalBus_.Fire(Signals::Map::SpawnSingleItemSignal{cell, convertTo, SpawnItemPlacement::Field, 0, {}});
    }
}

}  // namespace Game::Map
