/*
 * Drives a house through two phases: RestoreComponentPresenter runs paid, timed restore stages,
 * and HouseGenerationComponentPresenter then runs paid item stages with a refresh wait. Both read
 * their progress from the shared HouseItemModel and keep just view state themselves. In the
 * second, a paid stage moves from Generate to the bubble, then through TryCompleteGeneration to
 * FinishStage, which picks the next view. Prices are tested first and charged only when the step
 * can go ahead.
 */
#include "items/components/HouseComponents.hpp"

#include "app/signals/MapSignals.hpp"
#include "app/signals/MapItemSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "data/economy/EnergyService.hpp"
#include "data/economy/WalletService.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/ItemGeneratorService.hpp"
#include "field/MapItems/HouseItemModel.hpp"
#include "items/workers/WorkerDataProvider.hpp"
#include "items/workers/WorkerService.hpp"

#include <algorithm>

namespace Game::Items::Components {

using Map::MapItems::HouseItemModel;

// --- restore -------------------------------------------------------------------------------------

bool RestoreComponentPresenter::Accepts(const Map::MapItems::BaseMapItemModel& model) const {
    return dynamic_cast<const HouseItemModel*>(&model) != nullptr;
}

// The static cast makes no check of its own: model_ must be set and be of the type Accepts tests
// for.
HouseItemModel& RestoreComponentPresenter::House() const { return static_cast<HouseItemModel&>(*model_); }

bool RestoreComponentPresenter::Workable() const { return model_ && House().RestoreActive(); }

void RestoreComponentPresenter::OnInitialize() {
    panel_ = marker_ = false;
    // Covers a house that becomes playable later; one that already is gets its marker at the end
    // of this method.
    const auto id = model_->BecamePlayable.Subscribe([this](bool playable) {
        if (playable && Workable() && !WorkInProgress()) marker_ = true;
    });
    // The handler captures this, so the subscription must not outlive the presenter's use of the
    // model. The stored cleanup reads model_ and has to run while it is still set.
    Keep([this, id] { model_->BecamePlayable.Unsubscribe(id); });
    if (!Workable()) return;
    if (WorkInProgress()) {
        ShowTimer(0);
    } else if (model_->Playable()) {
        marker_ = true;
    }
}

void RestoreComponentPresenter::OnReset() {
    WorkableBaseComponentPresenter::OnReset();
    panel_ = marker_ = false;
}

void RestoreComponentPresenter::OnSelectionChanged(bool selected) {
    if (!Interactable() || !Workable()) return;
    if (selected) {
        marker_ = false;
        if (WorkInProgress()) {
            TimerSkip();
        } else {
            panel_ = true;
        }
        return;
    }
    panel_ = false;
    // Work whose end time has passed but which is not completed yet shows neither timer nor
    // marker; OnTimerEnd sets the view for it.
    if (WorkInProgress() && S.WorkerData.GetEndTime(model_->RuntimeId()) > Now()) {
        ShowTimer(0);
    } else if (model_->Playable() && !WorkInProgress()) {
        marker_ = true;
    }
}

bool RestoreComponentPresenter::PressStart(bool specialWorker) {
    // Restoring takes regular workers only. A press on the open panel returns true even if
    // StartRestore then refuses for lack of currency or workers.
    if (!panel_ || specialWorker) return false;
    StartRestore();
    return true;
}

void RestoreComponentPresenter::StartRestore() {
    HouseItemModel& house = House();
    const int price = house.RestorePrice();
    if (!S.Wallet.IsEnoughCurrency(::Models::CurrencyType::Soft, price)) {
        S.SignalBus.Fire(Signals::UI::NotEnoughCurrencySignal{house.DesignId(), price, ::Models::CurrencyType::Soft});
        return;
    }
    if (!S.WorkerData.HaveFreeWorkers()) {
        S.SignalBus.Fire(Signals::Workers::NotEnoughWorkerSignal{});
        return;
    }
    S.Workers.Restore(house.RuntimeId(), std::string());
    // The price is charged only after the work shows as running, so a failed booking costs nothing
    // and leaves the panel open.
    if (!WorkInProgress()) return;
    S.Wallet.UseCurrency(::Models::CurrencyType::Soft, price);
    panel_ = false;
    ShowTimer(0);
}

void RestoreComponentPresenter::OnTimerEnd() {
    WorkableBaseComponentPresenter::OnTimerEnd();
    panel_ = false;
    House().CompleteRestore();
    // Evaluated after CompleteRestore, so it describes the next stage: with 3 stages the marker
    // can return after the first and second, but not after the third.
    marker_ = Workable() && model_->Playable();
}

void RestoreComponentPresenter::OnTimerStop() { panel_ = true; }

nlohmann::ordered_json RestoreComponentPresenter::State() const {
    nlohmann::ordered_json state;
    if (model_) {
        state["stage"] = House().CurrentRestoreStateIndex();
        state["stages"] = House().TotalRestoreStateCount();
    }
    state["panel"] = panel_;
    state["marker"] = marker_;
    AddTimerState(state);
    return state;
}

// --- house generation ----------------------------------------------------------------------------

bool HouseGenerationComponentPresenter::Accepts(const Map::MapItems::BaseMapItemModel& model) const {
    return dynamic_cast<const HouseItemModel*>(&model) != nullptr;
}

HouseItemModel& HouseGenerationComponentPresenter::House() const { return static_cast<HouseItemModel&>(*model_); }

// Restores the view after loading: a wait that ran out meanwhile is completed first, then a stage
// that was paid but not fully collected gets its bubble back. GenerationReady means that a new
// stage can be paid for, not that items are waiting.
void HouseGenerationComponentPresenter::OnInitialize() {
    generationPanel_ = refreshPanel_ = false;
    bubble_.clear();
    const auto id = House().ItemsGenerationBecameAvailable.Subscribe([this] { OpenGenerationPanel(); });
    Keep([this, id] { House().ItemsGenerationBecameAvailable.Unsubscribe(id); });
    CheckRefreshComplete();
    if (House().IsGenerationActive() && !House().GenerationReady()) ShowBubble();
}

void HouseGenerationComponentPresenter::OnReset() {
    generationPanel_ = refreshPanel_ = false;
    bubble_.clear();
}

// An end time equal to now counts as over, which matches the test in Update.
bool HouseGenerationComponentPresenter::RefreshRunning() const { return House().NextGenerationTime() > Now(); }

void HouseGenerationComponentPresenter::CheckRefreshComplete() {
    HouseItemModel& house = House();
    // Both conditions are needed: at stage 2 of 3 nothing happens, and at 3 of 3 the refresh
    // completes only once the wait is over.
    if (house.CurrentGenerationStateIndex() >= house.TotalGenerationStateCount() && !RefreshRunning()) {
        house.CompleteRefresh();
    }
}

void HouseGenerationComponentPresenter::OnSelectionChanged(bool selected) {
    if (!House().IsGenerationActive()) return;
    if (!selected) {
        generationPanel_ = false;
        refreshPanel_ = false;
        return;
    }
    // Update watches the wait only while the refresh panel is open, so a wait that ended with the
    // panel closed is noticed here.
    CheckRefreshComplete();
    if (RefreshRunning()) {
        OpenRefreshPanel();
    } else if (House().GenerationReady()) {
        OpenGenerationPanel();
    } else {
        TryCompleteGeneration();
    }
}

// The bubble and the two panels exclude each other, so opening one panel clears the other views.
void HouseGenerationComponentPresenter::OpenGenerationPanel() {
    bubble_.clear();
    refreshPanel_ = false;
    generationPanel_ = true;
}

void HouseGenerationComponentPresenter::OpenRefreshPanel() {
    bubble_.clear();
    generationPanel_ = false;
    refreshPanel_ = true;
}

int HouseGenerationComponentPresenter::RefreshPrice() const {
    // Gives 0 without a model, without a running wait, or when no price function is set.
    if (!model_ || !RefreshRunning() || !S.SkipPrice) return 0;
    return S.SkipPrice(House().NextGenerationTime() - Now());
}

void HouseGenerationComponentPresenter::Update(Core::DateTime now) {
    // OnRefreshTimeEnd closes the refresh panel, so this runs once per wait and not on each frame.
    if (refreshPanel_ && model_ && House().NextGenerationTime() <= now) OnRefreshTimeEnd();
}

bool HouseGenerationComponentPresenter::PressStart(bool specialWorker) {
    if (specialWorker) return false;
    if (generationPanel_) {
        Generate();
        return true;
    }
    if (refreshPanel_) {
        Refresh();
        return true;
    }
    return false;
}

void HouseGenerationComponentPresenter::Generate() {
    HouseItemModel& house = House();
    const int price = house.GenerationPrice();
    if (!S.Energy.IsEnoughEnergy(price)) {
        S.SignalBus.Fire(Signals::UI::NotEnoughEnergySignal{house.DesignId(), price});
        return;
    }
    // Tested before paying, so a stage without rules costs no energy.
    if (house.GenerationRules() == nullptr) return;
    S.Energy.UseEnergy(price);
    // Must come before ShowBubble, which reads the stage's seed and count left from the model.
    house.SetGenerationPrepare();
    generationPanel_ = false;
    ShowBubble();
    // A stage whose rules give nothing is over at once (no bubble), as a collected one.
    if (bubble_.empty()) FinishStage(0);
}

void HouseGenerationComponentPresenter::Refresh() {
    const int price = RefreshPrice();
    if (!S.Wallet.IsEnoughCurrency(::Models::CurrencyType::Hard, price)) {
        S.SignalBus.Fire(Signals::UI::NotEnoughCurrencySignal{House().DesignId(), price, ::Models::CurrencyType::Hard});
        return;
    }
    if (price > 0) S.Wallet.UseCurrency(::Models::CurrencyType::Hard, price);
    // Moving the end to now makes RefreshRunning false, which lets OnRefreshTimeEnd complete the
    // refresh as if the wait had run out.
    House().UpdateRefreshEndTime(Now());
    OnRefreshTimeEnd();
}

void HouseGenerationComponentPresenter::OnRefreshTimeEnd() {
    CheckRefreshComplete();
    refreshPanel_ = false;
    OpenGenerationPanel();
}

void HouseGenerationComponentPresenter::ShowBubble() {
    HouseItemModel& house = House();
    const auto* rules = house.GenerationRules();
    // Cleared before the rules are looked at, so a stage without items shows no older batch.
    bubble_.clear();
    if (rules == nullptr || rules->Count <= 0) return;
    bubble_ = S.Generator.GenerateItemsIds(*rules, rules->Count, house.GenerationSeed());
    const int left = std::max(0, house.ItemsLeftForGeneration());
    // Drops what is already handed out from the front: 6 drawn with 4 left loses the first 2. This
    // fits TryCompleteGeneration, which hands out from the front.
    if (left < static_cast<int>(bubble_.size())) {
        bubble_.erase(bubble_.begin(), bubble_.begin() + (static_cast<int>(bubble_.size()) - left));
    }
}

bool HouseGenerationComponentPresenter::PressCollect() {
    if (bubble_.empty()) return false;
    TryCompleteGeneration();
    return true;
}

void HouseGenerationComponentPresenter::TryCompleteGeneration() {
    if (bubble_.empty()) ShowBubble();
    if (bubble_.empty()) {
        // A paid stage that has nothing to hand out (saved so by an older game) ends now.
        if (House().IsGenerationActive() && !House().GenerationReady()) FinishStage(0);
        return;
    }
    // A copy, because FinishStage rebuilds or clears bubble_.
    auto items = bubble_;
    const int freeCells = std::max(0, S.Field.FreeCellsCount());
    if (freeCells < static_cast<int>(items.size())) {
        S.SignalBus.Fire(Signals::Map::NotEnoughSpaceSignal{true});
        // Must return here: FinishStage(0) would take the stage for one that gives nothing and
        // write off the items still due.
        if (freeCells == 0) return;
        items.resize(static_cast<std::size_t>(freeCells));
    }
    HouseItemModel& house = House();
    Signals::Map::SpawnItemsSignal spawn;
    spawn.SpawnCoordinates = S.Field.GetItemFieldPosition(house.RuntimeId());
    // A draw that found nothing is handed out as nothing.
    for (const auto& item : items)
        if (!item.empty()) spawn.ItemsIds.push_back(item);
    spawn.Placement = Map::SpawnItemPlacement::Field;
    if (!spawn.ItemsIds.empty()) S.SignalBus.Fire(spawn);
    // Counts the empty draws too, although they were not spawned; otherwise they would stay due
    // and the stage could not end.
    FinishStage(static_cast<int>(items.size()));
}

// With 6 items due, handing out 4 leaves the stage open and shows the last 2 in the bubble.
// Handing out those 2 makes the house ready, and either the refresh wait or the next stage's panel
// opens.
void HouseGenerationComponentPresenter::FinishStage(int handedOut) {
    HouseItemModel& house = House();
    house.UpdateSpawnedItemsCount(handedOut);
    if (handedOut == 0 && !house.GenerationReady()) {
        // Nothing handed out and still items due: the stage cannot end by collecting.
        engine::log::Error("House {}: generation stage {} gives no items; it ends without a batch", house.DesignId(),
                           house.CurrentGenerationStateIndex());
        // Counts all remaining items as handed out, so the house does not stay stuck on a stage
        // that cannot be collected.
        house.UpdateSpawnedItemsCount(house.ItemsLeftForGeneration());
    }
    if (!house.GenerationReady()) {
        ShowBubble();
    } else if (RefreshRunning()) {
        OpenRefreshPanel();
    } else {
        OpenGenerationPanel();
    }
}

nlohmann::ordered_json HouseGenerationComponentPresenter::State() const {
    nlohmann::ordered_json state;
    if (model_) {
        state["active"] = House().IsGenerationActive();
        state["stage"] = House().CurrentGenerationStateIndex();
        state["stages"] = House().TotalGenerationStateCount();
        state["ready"] = House().GenerationReady();
        state["itemsLeft"] = House().ItemsLeftForGeneration();
        if (RefreshRunning()) state["refreshEnd"] = House().NextGenerationTime().ToIsoString();
    }
    state["generationPanel"] = generationPanel_;
    state["refreshPanel"] = refreshPanel_;
    state["bubble"] = bubble_;
    return state;
}

}  // namespace Game::Items::Components
