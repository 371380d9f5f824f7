/*
 * Subscribes to five signals on the shared bus and answers them by firing a ShowHintSignal back
 * onto the same bus. The space, energy and currency handlers go almost straight to Fire, while the
 * merge handler first passes a chain of early returns. The ids already hinted are kept in
 * _currentMergeFiveHints, and reaching the cap drops the merge subscription alone. Initialize
 * comes before any signal can arrive, and Dispose, also run by the destructor, needs the bus to be
 * still alive.
 */
#include "guidance/hints/SignalToHintConverter.hpp"

#include "app/signals/MapSignals.hpp"
#include "app/signals/ShopSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/FieldObjectData.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "guidance/HintType.hpp"

#include <algorithm>

namespace Guidance::Hints {
namespace {

// Serves only the error text in ShowCurrencyHint. The switch has no default, so a compiler can
// warn about a newly added enumerator; a value outside the enum falls through to "Unknown".
const char* CurrencyName(Models::CurrencyType currency) {
    switch (currency) {
        case Models::CurrencyType::None: return "None";
        case Models::CurrencyType::Soft: return "Soft";
        case Models::CurrencyType::Hard: return "Hard";
        case Models::CurrencyType::Location: return "Location";
        case Models::CurrencyType::Real: return "Real";
        case Models::CurrencyType::Ads: return "Ads";
    }
    return "Unknown";
}

}  // namespace

void SignalToHintConverter::Initialize() {
    // A null bus leaves subscribed_ false, so Dispose later returns before it dereferences the
    // pointer. A repeated call does not subscribe twice.
    if (subscribed_ || services_.SignalBus == nullptr) return;
    engine::SignalBus& bus = *services_.SignalBus;
    bus.Subscribe<Signals::Map::NotEnoughSpaceSignal>(this, &SignalToHintConverter::OnNotEnoughSpace);
    bus.Subscribe<Signals::UI::NotEnoughEnergySignal>(this, &SignalToHintConverter::OnNotEnoughEnergy);
    bus.Subscribe<Signals::UI::NotEnoughCurrencySignal>(this, &SignalToHintConverter::OnNotEnoughCurrency);
    bus.Subscribe<Signals::Store::NotEnoughCurrencyInStoreSignal>(this, &SignalToHintConverter::OnNotEnoughCurrencyInStore);
    bus.Subscribe<Signals::Merge::ItemsSelectedForMergeSignal>(this, &SignalToHintConverter::OnItemsSelectedForMerge);
    subscribed_ = true;
    mergeSubscribed_ = true;
}

void SignalToHintConverter::Dispose() {
    if (!subscribed_) return;
    engine::SignalBus& bus = *services_.SignalBus;
    bus.TryUnsubscribe<Signals::Map::NotEnoughSpaceSignal>(this, &SignalToHintConverter::OnNotEnoughSpace);
    bus.TryUnsubscribe<Signals::UI::NotEnoughEnergySignal>(this, &SignalToHintConverter::OnNotEnoughEnergy);
    bus.TryUnsubscribe<Signals::UI::NotEnoughCurrencySignal>(this, &SignalToHintConverter::OnNotEnoughCurrency);
    bus.TryUnsubscribe<Signals::Store::NotEnoughCurrencyInStoreSignal>(this, &SignalToHintConverter::OnNotEnoughCurrencyInStore);
    // The merge subscription has its own flag because OnItemsSelectedForMerge may already have
    // given it up.
    if (mergeSubscribed_)
        bus.TryUnsubscribe<Signals::Merge::ItemsSelectedForMergeSignal>(this, &SignalToHintConverter::OnItemsSelectedForMerge);
    subscribed_ = false;
    mergeSubscribed_ = false;
}

// Needs a non-null bus, which holds for handlers reached through a subscription. The type travels
// as an int and is cast back here, so callers must pass a valid HintType value. With the default
// empty items the request names no icons.
void SignalToHintConverter::Fire(const char* key, int type, std::vector<std::string> items) {
    Signals::UI::ShowHintSignal hint;
    hint.Text = key;
    hint.NeedLocalization = true;
    hint.HintType = static_cast<HintType>(type);
    hint.ItemDesignIds = std::move(items);
    services_.SignalBus->Fire(hint);
}

void SignalToHintConverter::OnNotEnoughSpace(const Signals::Map::NotEnoughSpaceSignal& signal) {
    if (signal.ShowHint) Fire("TXT_HINT_NOT_ENOUGH_SPACE", static_cast<int>(HintType::Center));
}

void SignalToHintConverter::OnNotEnoughEnergy() { Fire("TXT_HINT_NOT_ENOUGH_ENERGY", static_cast<int>(HintType::Center)); }

void SignalToHintConverter::OnNotEnoughCurrency(const Signals::UI::NotEnoughCurrencySignal& signal) {
    ShowCurrencyHint(signal.CurrencyType);
}

void SignalToHintConverter::OnNotEnoughCurrencyInStore(const Signals::Store::NotEnoughCurrencyInStoreSignal& signal) {
    ShowCurrencyHint(signal.CurrencyType);
}

// Shared by the map and store handlers, so the same currency gives the same text wherever the
// purchase was refused.
void SignalToHintConverter::ShowCurrencyHint(Models::CurrencyType currency) {
    switch (currency) {
        case Models::CurrencyType::Soft: Fire("TXT_HINT_NOT_ENOUGH_COINS", static_cast<int>(HintType::Center)); return;
        case Models::CurrencyType::Hard: Fire("TXT_HINT_NOT_ENOUGH_HARD_CURRENCY", static_cast<int>(HintType::Center)); return;
        default: engine::log::Error("Unsupported currency {}", CurrencyName(currency)); return;
    }
}

void SignalToHintConverter::OnItemsSelectedForMerge(const Signals::Merge::ItemsSelectedForMergeSignal& signal) {
    // A group of 4 passes and a group of 5 stops here, since it already has the size the hint
    // advises.
    if (signal.Amount > 4) return;
    // An unset MergeFiveTutorialStarted counts as not started and blocks the hint, whereas an
    // unset ActiveStepId counts as no running step and lets it through.
    if (!services_.MergeFiveTutorialStarted || !services_.MergeFiveTutorialStarted()) return;
    if (services_.ActiveStepId && !services_.ActiveStepId().empty()) return;
    // An id enters this list only after its hint was fired, so a selection turned away by any
    // check can still get its hint later.
    if (std::find(_currentMergeFiveHints.begin(), _currentMergeFiveHints.end(), signal.ItemDesignId) != _currentMergeFiveHints.end())
        return;
    std::string mergeResult;
    if (services_.Configuration != nullptr) {
        const auto data = services_.Configuration->GetObjectDataById(signal.ItemDesignId);
        if (data) mergeResult = data->MergeResultId;
        // The cast of a null pointer gives null, so data is known to exist inside this block. With
        // a chain A, B, C, selecting character B (merge result C) returns without a hint, while
        // selecting A (merge result B) goes on.
        if (std::dynamic_pointer_cast<const ConfigsData::CharacterData>(data)) {
            std::vector<std::string> chain;
            if (services_.Configuration->TryGetItemProgression(signal.ItemDesignId, chain) && !chain.empty() &&
                data->MergeResultId == chain.back())
                return;
        }
    }
    std::vector<std::string> items{signal.ItemDesignId};
    items.push_back(mergeResult);
    Fire("TXT_HINT_MERGE5", static_cast<int>(HintType::Top), std::move(items));
    // Taken from the signal because items has been moved from by now.
    _currentMergeFiveHints.push_back(signal.ItemDesignId);
    // With the limit of 3, the third distinct id makes the size 3 and ends the merge subscription;
    // the other four stay. Clearing the flag keeps Dispose from unsubscribing it again.
    if (static_cast<int>(_currentMergeFiveHints.size()) >= MaxMergeFiveHintPerSession && mergeSubscribed_) {
        services_.SignalBus->TryUnsubscribe<Signals::Merge::ItemsSelectedForMergeSignal>(this, &SignalToHintConverter::OnItemsSelectedForMerge);
        mergeSubscribed_ = false;
    }
}

}  // namespace Guidance::Hints
