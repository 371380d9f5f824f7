/*
 * Runs the mode in which the player marks map items for sale, and settles the sale with the
 * backend. Two classes listen to the same enter and exit signals: MidasModeHandler changes how the
 * field looks and reacts, while MidasTouchService keeps the marked items and their bubbles. A
 * press on a sellable item shows the sell hint, whose button marks the item, and the item's bubble
 * leads to the undo hint. Leaving the mode moves the marked items into pending_, where they wait,
 * unplayable, until the answer destroys them or gives them back.
 */
#include "features/midas/MidasTouch.hpp"

#include "app/graphics/GrayscaleShaderAdapters.hpp"
#include "app/signals/EconomySignals.hpp"
#include "app/signals/MapItemSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/signals/ShopSignals.hpp"
#include "data/config/RewardConfigs.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "app/signals/UiSignals.hpp"
#include "data/profile/WalletDataModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/ViewObject.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/FieldDataWriter.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"
#include "field/locations/LocationService.hpp"
#include "field/view/MapItemPresenter.hpp"

#include <algorithm>

namespace Game::MidasTouch {

// True only when the reward has entries and each one is a positive amount of soft, hard or
// location currency. A reward of 50 soft currency passes; the same reward with a map item added
// does not.
bool WalletOnlyReward(const ConfigsData::RewardData* reward) {
    namespace RT = ::Services::Rewards::RewardTypes;
    if (reward == nullptr || reward->RewardItems.empty()) return false;
    for (const auto& item : reward->RewardItems) {
        if (!item || item->Amount <= 0) return false;
        const RT::IRewardItem& ref = *item;
        // Applied to a reference, typeid gives the object's own class rather than the interface.
        // The match is exact, so a class derived from one of the three currencies would not pass.
        const std::type_info& kind = typeid(ref);
        if (kind != typeid(RT::SoftCurrencyReward) && kind != typeid(RT::HardCurrencyReward) &&
            kind != typeid(RT::LocationCurrencyReward))
            return false;
    }
    return true;
}

namespace {

using Signals::Map::ItemModelCreatedSignal;
using Signals::Map::MapEmptyCellClickedSignal;
using Signals::MapItems::MapItemPressedSignal;
using Signals::MidasTouch::EnterMidasTouchModeSignal;
using Signals::MidasTouch::ExitMidasTouchModeSignal;
using Torvane::SpriteShaders::Adapters::SpriteGrayscaleShaderAdapter;

// The codes are matched exactly, including case. An unknown code gives nullopt, and
// OnSaleSucceeded then skips that entry.
std::optional<::Models::CurrencyType> CurrencyOfCode(const std::string& code) {
    if (code == "SC") return ::Models::CurrencyType::Soft;
    if (code == "HC") return ::Models::CurrencyType::Hard;
    if (code == "LC") return ::Models::CurrencyType::Location;
    return std::nullopt;
}

}  // namespace

void SetGraphicsGrayscale(engine::ViewObject& view, bool grey) {
    for (engine::SpriteRenderer* renderer : view.GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        auto* adapter = renderer->Object().GetComponent<SpriteGrayscaleShaderAdapter>();
        if (adapter == nullptr) {
            // Turning the effect off needs no adapter where none was added, so such a renderer is
            // left untouched.
            if (!grey) continue;
            adapter = &renderer->Object().AddComponent<SpriteGrayscaleShaderAdapter>();  // takes the grayscale material itself
        }
        adapter->Power(grey ? 1.0f : 0.0f);
        adapter->Saturation(grey ? 0.15f : 1.0f);
    }
    // An item greyed of its own (a building still to be built) keeps that look after the mode.
    if (auto* presenter = view.GetComponent<Game::Map::MapItems::BaseMapItemPresenter>();
        !grey && presenter != nullptr && presenter->GraphicsGrayscale()) {
        presenter->SetGraphicsGrayscale(true);
    }
}

// ---- MidasModeHandler ----------------------------------------------------------------------------

MidasModeHandler::MidasModeHandler(Services services) : services_(std::move(services)) {}

// Takes the handler off the bus, which would otherwise keep calling a destroyed object.
MidasModeHandler::~MidasModeHandler() { Dispose(); }

void MidasModeHandler::Initialize() {
    // A second call would subscribe the handlers twice. Without a bus subscribed_ stays false, so
    // Dispose has nothing to undo.
    if (subscribed_ || services_.SignalBus == nullptr) return;
    services_.SignalBus->Subscribe<EnterMidasTouchModeSignal>(this, &MidasModeHandler::OnEnter);
    services_.SignalBus->Subscribe<ExitMidasTouchModeSignal>(this, &MidasModeHandler::OnExit);
    subscribed_ = true;
}

void MidasModeHandler::Dispose() {
    if (services_.SignalBus == nullptr) return;
    if (subscribed_) {
        services_.SignalBus->TryUnsubscribe<EnterMidasTouchModeSignal>(this, &MidasModeHandler::OnEnter);
        services_.SignalBus->TryUnsubscribe<ExitMidasTouchModeSignal>(this, &MidasModeHandler::OnExit);
        subscribed_ = false;
    }
    // This subscription has its own flag because it is held only between entering and leaving the
    // mode.
    if (createdSubscribed_) {
        services_.SignalBus->TryUnsubscribe<ItemModelCreatedSignal>(this, &MidasModeHandler::OnItemModelCreated);
        createdSubscribed_ = false;
    }
}

void MidasModeHandler::OnEnter() {
    // A second entry would clear the lists below, and with them the record of what OnExit has to
    // restore.
    if (active_) {
        engine::log::Warning("MidasModeHandler: the mode is on already");
        return;
    }
    // Raised before active_ changes, here and in OnExit, so listeners run while the flag still
    // holds its old value.
    StateChanged.Raise(true);
    active_ = true;
    if (services_.ShowMidasHud) services_.ShowMidasHud(true);

    _sellableItemModelsList.clear();
    _nonSellableItemPresentersList.clear();
    _nonSellableItemCoordinatesList.clear();
    const auto config = services_.Config ? services_.Config() : nullptr;
    // If one of the three is absent, the mode still turns on, but no existing item is marked or
    // locked.
    if (services_.Locations != nullptr && services_.Field != nullptr && services_.Items != nullptr) {
        for (const std::string& location : services_.Locations->GetLocationIds()) {
            // Locked locations are passed over, so their items keep their look and are not in the
            // lists that OnExit restores.
            if (services_.Locations->LocationLocked(location)) continue;
            const auto cells = services_.Locations->GetCellCoordinatesForLocation(location);
            if (!cells) continue;
            for (const Map::CellCoordinates& cell : *cells) {
                const std::string id = services_.Field->GetItemRuntimeIdAtCell(cell);
                if (id.empty()) continue;
                const ItemPtr model = services_.Items->GetItemModel(id);
                if (!model) continue;
                // Without a configuration nothing counts as sellable, and the items found are
                // greyed and locked.
                if (config != nullptr && config->MapItemCanBeSold(model->DesignId())) {
                    model->SelectForSale(true);
                    model->SetInteractable(false);
                    // The scan goes cell by cell and can meet the same model again. An item found
                    // at four cells is stored once, so OnExit restores it once.
                    if (std::find(_sellableItemModelsList.begin(), _sellableItemModelsList.end(), model) ==
                        _sellableItemModelsList.end())
                        _sellableItemModelsList.push_back(model);
                    continue;
                }
                // The id is kept beside the view so that OnExit can look the model up again. An
                // item without a view is not greyed, but its cell is still locked below.
                if (engine::ViewObject* view = services_.ItemView ? services_.ItemView(id) : nullptr) {
                    SetGraphicsGrayscale(*view, true);
                    _nonSellableItemPresentersList.emplace_back(view, id);
                }
                if (services_.FieldWriter != nullptr) {
                    services_.FieldWriter->SetCellInteractable(cell.ArrayIndices.x, cell.ArrayIndices.y, false);
                }
                // Recorded per cell, not per item, because the lock is set per cell and has to be
                // lifted the same way.
                _nonSellableItemCoordinatesList.push_back(cell);
            }
        }
    }
    if (!createdSubscribed_ && services_.SignalBus != nullptr) {
        services_.SignalBus->Subscribe<ItemModelCreatedSignal>(this, &MidasModeHandler::OnItemModelCreated);
        createdSubscribed_ = true;
    }
}

// An item that appears during the mode missed the scan in OnEnter. Its cell is locked without
// asking whether the item could be sold, and joins the list so that OnExit opens it again.
void MidasModeHandler::OnItemModelCreated(const ItemModelCreatedSignal& signal) {
    if (!active_) return;
    const Map::CellCoordinates cell = signal.TargetCoordinates;
    if (services_.FieldWriter != nullptr) services_.FieldWriter->SetCellInteractable(cell.ArrayIndices.x, cell.ArrayIndices.y, false);
    _nonSellableItemCoordinatesList.push_back(cell);
}

void MidasModeHandler::OnExit() {
    // An exit without an entry would raise StateChanged and hide the HUD for a mode that is not
    // on.
    if (!active_) {
        engine::log::Warning("MidasModeHandler: the mode is off already");
        return;
    }
    StateChanged.Raise(false);
    active_ = false;
    if (services_.ShowMidasHud) services_.ShowMidasHud(false);

    if (services_.FieldWriter != nullptr) {
        // A cell may be listed twice, once by the scan and once by an item created there later;
        // unlocking it again changes nothing.
        for (const Map::CellCoordinates& cell : _nonSellableItemCoordinatesList)
            services_.FieldWriter->SetCellInteractable(cell.ArrayIndices.x, cell.ArrayIndices.y, true);
    }
    for (const auto& [view, id] : _nonSellableItemPresentersList) {
        // The item may have lost its view during the mode, so the stored pointer is tested before
        // use.
        if (!engine::ViewObject::IsAlive(view)) continue;
        // A building still to be built stays grey, as it is outside the mode.
        const ItemPtr model = services_.Items != nullptr ? services_.Items->GetItemModel(id) : nullptr;
        if (model && services_.RequiresBuilding && services_.RequiresBuilding(*model)) continue;
        SetGraphicsGrayscale(*view, false);
    }
    // This covers items marked for sale too. MidasTouchService holds those back separately,
    // through SetPlayable, until the sale is settled.
    for (const ItemPtr& model : _sellableItemModelsList) {
        model->SelectForSale(false);
        model->SetInteractable(true);
    }
    _sellableItemModelsList.clear();
    _nonSellableItemPresentersList.clear();
    _nonSellableItemCoordinatesList.clear();
    if (createdSubscribed_ && services_.SignalBus != nullptr) {
        services_.SignalBus->TryUnsubscribe<ItemModelCreatedSignal>(this, &MidasModeHandler::OnItemModelCreated);
        createdSubscribed_ = false;
    }
}

// ---- MidasTouchService ---------------------------------------------------------------------------

MidasTouchService::MidasTouchService(Services services) : services_(std::move(services)) {}

MidasTouchService::~MidasTouchService() { Dispose(); }

// The enter, exit and hint subscriptions last until Dispose. Presses on the map are followed only
// during the mode, through SubscribeInput.
void MidasTouchService::Initialize() {
    if (subscribed_ || services_.SignalBus == nullptr) return;
    services_.SignalBus->Subscribe<EnterMidasTouchModeSignal>(this, &MidasTouchService::OnEnter);
    services_.SignalBus->Subscribe<ExitMidasTouchModeSignal>(this, &MidasTouchService::OnExit);
    if (services_.Hints != nullptr) {
        // The hint is hidden whether or not SellMapItem accepted the item; a refusal only leaves a
        // log entry.
        sellId_ = services_.Hints->SellPressed.Subscribe([this](std::string id) {
            SellMapItem(id);
            if (services_.Hints != nullptr) services_.Hints->HideSell();
        });
        undoId_ = services_.Hints->UndoPressed.Subscribe([this](std::string id) {
            UndoSell(id);
            if (services_.Hints != nullptr) services_.Hints->HideUndo();
        });
    }
    subscribed_ = true;
}

// The scope is disposed even when nothing was subscribed. Its token is what the sale callbacks
// test, so an answer that arrives later is ignored.
void MidasTouchService::Dispose() {
    // Leaving the map scene while the mode is on sells nothing; a sale already sent is settled by
    // the backend (and the next start loads its state).
    scope_.Dispose();
    if (!subscribed_) return;
    subscribed_ = false;
    // Does nothing if the mode is off, as the input was released on exit.
    SubscribeInput(false);
    if (services_.SignalBus != nullptr) {
        services_.SignalBus->TryUnsubscribe<EnterMidasTouchModeSignal>(this, &MidasTouchService::OnEnter);
        services_.SignalBus->TryUnsubscribe<ExitMidasTouchModeSignal>(this, &MidasTouchService::OnExit);
    }
    if (services_.Hints != nullptr) {
        services_.Hints->SellPressed.Unsubscribe(sellId_);
        services_.Hints->UndoPressed.Unsubscribe(undoId_);
    }
}

// inputSubscribed_ makes repeated calls with the same value do nothing, so OnEnter, OnExit and
// Dispose need not know the current state.
void MidasTouchService::SubscribeInput(bool subscribe) {
    if (services_.SignalBus == nullptr || subscribe == inputSubscribed_) return;
    inputSubscribed_ = subscribe;
    if (subscribe) {
        services_.SignalBus->Subscribe<MapItemPressedSignal>(this, &MidasTouchService::OnMapItemPressed);
        services_.SignalBus->Subscribe<MapEmptyCellClickedSignal>(this, &MidasTouchService::OnEmptyCellClicked);
    } else {
        services_.SignalBus->TryUnsubscribe<MapItemPressedSignal>(this, &MidasTouchService::OnMapItemPressed);
        services_.SignalBus->TryUnsubscribe<MapEmptyCellClickedSignal>(this, &MidasTouchService::OnEmptyCellClicked);
    }
}

std::string MidasTouchService::NameOf(const std::string& designId) const {
    return services_.DisplayName ? services_.DisplayName(designId) : designId;
}

// Starts with no marks and no bubbles. pending_ is left alone, since a sale from an earlier visit
// may still be waiting for its answer.
void MidasTouchService::OnEnter() {
    DisposeAllBubbles();
    _mapItemsToSell.clear();
    order_.clear();
    modeOn_ = true;
    SubscribeInput(true);
}

// Offers the sell hint for a sellable item that is not marked yet. A marked item is ignored here,
// because its undo hint is opened from its bubble.
void MidasTouchService::OnMapItemPressed(const MapItemPressedSignal& signal) {
    if (!modeOn_ || services_.Hints == nullptr) return;
    const auto config = services_.Config ? services_.Config() : nullptr;
    // Only sellable items take presses in the mode (the others' cells are locked).
    if (config == nullptr || !config->MapItemCanBeSold(signal.ItemDesignId) || _mapItemsToSell.count(signal.ItemRuntimeId)) return;
    const engine::Vector3 world = services_.CellToWorld ? services_.CellToWorld(signal.ItemCoordinates) : engine::Vector3{};
    // The undo hint of another item may still be open, and the two are not shown together.
    services_.Hints->HideUndo();
    services_.Hints->ShowSell(signal.ItemRuntimeId, world, NameOf(signal.ItemDesignId));
}

void MidasTouchService::OnEmptyCellClicked() { HideHints(); }

void MidasTouchService::HideHints() {
    if (services_.Hints == nullptr) return;
    services_.Hints->HideSell();
    services_.Hints->HideUndo();
}

// Marks an item and changes nothing in the wallet or on the backend; the sale starts when the mode
// ends. The item must be unmarked, present in the collection and sellable, or the call logs an
// error and leaves it alone.
void MidasTouchService::SellMapItem(const std::string& mapItemRuntimeId) {
    if (_mapItemsToSell.count(mapItemRuntimeId)) {
        engine::log::Error("You're trying to Sell Item {} that is already selected for selling", mapItemRuntimeId);
        return;
    }
    if (!modeOn_) {
        engine::log::Error("MidasTouchService: item {} cannot be marked outside the mode", mapItemRuntimeId);
        return;
    }
    const ItemPtr model = services_.Items != nullptr ? services_.Items->GetItemModel(mapItemRuntimeId) : nullptr;
    const auto config = services_.Config ? services_.Config() : nullptr;
    if (!model || config == nullptr || !config->MapItemCanBeSold(model->DesignId())) {
        engine::log::Error("MidasTouchService: item {} is not on the field or cannot be sold", mapItemRuntimeId);
        return;
    }
    // The item stays unplayable until UndoSell, a failed sale or its destruction ends the mark.
    model->SetPlayable(false);
    _mapItemsToSell[mapItemRuntimeId] = model;
    // order_ keeps the sequence of the marks, which OnExit follows when it collects the items.
    order_.push_back(mapItemRuntimeId);

    const std::string* rewardId = config->GetRewardId(model->DesignId());
    // The bubble is an extra: from here on an early return leaves the item marked, and it is still
    // sold on exit.
    if (services_.Bubbles == nullptr || rewardId == nullptr || services_.Field == nullptr) return;
    const Map::CellCoordinates cell = services_.Field->GetItemFieldPosition(mapItemRuntimeId);
    auto bubble = services_.Bubbles->CreateBubble(*rewardId, cell);
    if (!bubble) return;
    const std::string designId = model->DesignId();
    // The id and the design id are captured by value because the handler runs after this call has
    // returned. The subscription id is kept so that DisposeBubble can remove it.
    bubbleSubscriptions_[mapItemRuntimeId] = bubble->Selected.Subscribe([this, mapItemRuntimeId, designId] {
        if (services_.Hints == nullptr || services_.Field == nullptr) return;
        // The position is read at the click, not when the bubble was made.
        const Map::CellCoordinates pivot = services_.Field->GetItemFieldPosition(mapItemRuntimeId);
        const engine::Vector3 world = services_.CellToWorld ? services_.CellToWorld(pivot) : engine::Vector3{};
        services_.Hints->HideSell();
        services_.Hints->ShowUndo(mapItemRuntimeId, world, NameOf(designId));
    });
    _bubbleControllers[mapItemRuntimeId] = std::move(bubble);
}

// Reverses SellMapItem: the item becomes playable again and leaves the map, the order list and the
// bubbles. An id that is not marked is only logged.
void MidasTouchService::UndoSell(const std::string& mapItemRuntimeId) {
    const auto it = _mapItemsToSell.find(mapItemRuntimeId);
    if (it == _mapItemsToSell.end()) {
        engine::log::Error("You're trying to UndoSell {} not selected for selling", mapItemRuntimeId);
        return;
    }
    // A copy of the pointer, since the map entry it comes from is erased a few lines below.
    const ItemPtr model = it->second;
    model->SetPlayable(true);
    model->SetInteractable(false);  // as every sellable item is during the mode
    _mapItemsToSell.erase(it);
    order_.erase(std::remove(order_.begin(), order_.end(), mapItemRuntimeId), order_.end());
    DisposeBubble(mapItemRuntimeId);
}

void MidasTouchService::DisposeBubble(const std::string& runtimeId) {
    const auto it = _bubbleControllers.find(runtimeId);
    if (it == _bubbleControllers.end()) return;
    // Unsubscribed before the bubble is handed back; if it were used again, a click would still
    // open the undo hint of the old item.
    if (const auto sub = bubbleSubscriptions_.find(runtimeId); sub != bubbleSubscriptions_.end()) {
        it->second->Selected.Unsubscribe(sub->second);
        bubbleSubscriptions_.erase(sub);
    }
    if (services_.Bubbles != nullptr) services_.Bubbles->ReturnBubble(it->second);
    _bubbleControllers.erase(it);
}

void MidasTouchService::DisposeAllBubbles() {
    // The ids are collected first because DisposeBubble erases from the map, which would
    // invalidate the iterator of a loop running over it.
    std::vector<std::string> ids;
    for (const auto& [id, bubble] : _bubbleControllers) ids.push_back(id);
    for (const auto& id : ids) DisposeBubble(id);
}

// Ends the marking and hands the items to StartSale. The modeOn_ test keeps a repeated exit signal
// from doing this twice.
void MidasTouchService::OnExit() {
    if (!modeOn_) return;
    modeOn_ = false;
    std::vector<Sold> sold;
    const auto config = services_.Config ? services_.Config() : nullptr;
    for (const std::string& id : order_) {
        const ItemPtr& model = _mapItemsToSell[id];
        const std::string* reward = config != nullptr ? config->GetRewardId(model->DesignId()) : nullptr;
        const Map::CellCoordinates cell =
            services_.Field != nullptr ? services_.Field->GetItemFieldPosition(id) : Map::CellCoordinates{};
        // The design id, reward id and cell are copied beside the model before the lists are
        // cleared. OnSaleSucceeded logs this stored design id after the item is destroyed.
        sold.push_back({model, model->DesignId(), reward != nullptr ? *reward : std::string(), cell});
    }
    DisposeAllBubbles();
    _mapItemsToSell.clear();
    order_.clear();
    HideHints();
    SubscribeInput(false);
    // With nothing marked no request is sent, and lastSale_ keeps the result of the previous sale.
    if (!sold.empty()) StartSale(std::move(sold));
}

void MidasTouchService::StartSale(std::vector<Sold> sold) {
    // The waiting sale keeps pending_ and its Pending state; overwriting the list would lose the
    // items its answer has to settle.
    if (!pending_.empty()) {
        // One sale at a time: these items go back to the field unsold.
        engine::log::Error("MidasTouchService: a sale is still waiting for the backend; {} items stay unsold", sold.size());
        for (const Sold& s : sold) s.model->SetPlayable(true);
        return;
    }
    if (services_.Backend == nullptr) {
        engine::log::Error("MidasTouchService: no backend to sell through; nothing is sold");
        for (const Sold& s : sold) s.model->SetPlayable(true);
        lastSale_ = SaleState::Failed;
        return;
    }
    // The ids are gathered before the list is moved away on the next step.
    std::vector<std::string> ids;
    for (const Sold& s : sold) ids.push_back(s.model->RuntimeId());
    // Filled before the task is spawned, so the items are in place however soon an answer comes.
    pending_ = std::move(sold);
    lastSale_ = SaleState::Pending;
    scope_.Spawn(RunSale(this, std::move(ids)));
}

// The ids are taken by value so that they live in the coroutine's frame across the wait for the
// field sync.
engine::Task<void> MidasTouchService::RunSale(MidasTouchService* self, std::vector<std::string> ids) {
    if (self->services_.SyncField) {
        engine::Task<void> sync = self->services_.SyncField();
        // When a sync is given, the sale request goes out only after it has finished.
        co_await std::move(sync);
    }
    if (self->scope_.Token().IsCancellationRequested()) co_return;
    // The callbacks hold their own copy of the token and test it before touching self, because an
    // answer can come after Dispose.
    const engine::CancellationToken alive = self->scope_.Token();
    self->services_.Backend->SellMidasItems(
        ids,
        [self, alive](const std::map<std::string, int>& added) {
            if (!alive.IsCancellationRequested()) self->OnSaleSucceeded(added);
        },
        [self, alive](const std::string& message) {
            if (!alive.IsCancellationRequested()) self->OnSaleFailed(message);
        },
        [self, alive] {
            if (!alive.IsCancellationRequested()) self->OnSaleFailed("the request was dropped");
        });
}

// Destroys the sold items and credits what the backend reports. The reward ids stored at exit play
// no part in the amounts.
void MidasTouchService::OnSaleSucceeded(const std::map<std::string, int>& added) {
    // Moved to a local first, so code reached through SendItemDestroyed finds no sale pending. The
    // clear leaves the moved-from vector surely empty.
    std::vector<Sold> sold = std::move(pending_);
    pending_.clear();
    for (const Sold& s : sold) {
        s.model->SendItemDestroyed();
        engine::log::Info("MidasTouchService {} sold.", s.designId);
    }
    for (const auto& [code, amount] : added) {
        const auto type = CurrencyOfCode(code);
        // For {"SC": 120, "HC": 0, "XX": 5} the wallet gets 120 soft currency; the zero and the
        // unknown code are skipped.
        if (!type || amount <= 0 || services_.Wallet == nullptr) continue;
        services_.Wallet->AddConfirmedCurrency(*type, amount);
        if (services_.SignalBus != nullptr) {
            // Fired after the wallet call, with the balance read at that point. Two credited
            // currencies give two signals.
            services_.SignalBus->Fire(
                ::Signals::UserProfile::CurrencyAddedSignal{*type, amount, services_.Wallet->GetBalance(*type)});
        }
    }
    lastSale_ = SaleState::Sold;
}

// Also reached when the request was dropped, so that case frees pending_ for the next sale as
// well.
void MidasTouchService::OnSaleFailed(const std::string& message) {
    engine::log::Error("MidasTouchService: the sale of {} items failed ({}); they stay on the field", pending_.size(), message);
    // The player learns why the items are still there.
    if (services_.SignalBus != nullptr) {
        ::Signals::UI::ShowHintSignal hint;
        // A text key, not the text itself; NeedLocalization below marks it as one.
        hint.Text = "TXT_MIDAS_SALE_FAILED";
        hint.NeedLocalization = true;
        hint.HintType = ::Guidance::Hints::HintType::Center;
        services_.SignalBus->Fire(hint);
    }
    std::vector<Sold> sold = std::move(pending_);
    pending_.clear();
    // Takes back the SetPlayable(false) of SellMapItem, so the items can be used again and marked
    // on a later visit.
    for (const Sold& s : sold) s.model->SetPlayable(true);
    lastSale_ = SaleState::Failed;
}

}  // namespace Game::MidasTouch
