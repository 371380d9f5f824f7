/*
 * Takes a building from unbuilt to producing, with one component for the build and one for
 * generation. A build goes from a tap to the panel, the start button and the worker service, then
 * to the timer of the base class; its saved end raises BuildFinishedEvent, on which the generation
 * component refills its taps. Taps then spend soft currency and spawn items until the counter
 * reaches zero and the wait, if the building has one, begins. The generation component holds a
 * plain pointer to the build one, which has to stay alive while the subscription does.
 */
#include "items/components/BuildingComponents.hpp"

#include "items/flyitems/UIFlyItems.hpp"

#include "app/signals/FlyItemSignals.hpp"
#include "app/signals/MapItemSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "data/economy/WalletService.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/ItemGeneratorService.hpp"
#include "field/MapItems/BuildingItemModel.hpp"
#include "items/workers/WorkerDataProvider.hpp"
#include "items/workers/WorkerService.hpp"

namespace Game::Items::Components {

using Map::MapItems::BuildingItemModel;

// --- build ---------------------------------------------------------------------------------------

bool BuildComponentPresenter::Accepts(const Map::MapItems::BaseMapItemModel& model) const {
    return dynamic_cast<const BuildingItemModel*>(&model) != nullptr;
}

// Valid only while a model is bound; Accepts has already proved its type, so the cast needs no
// check.
BuildingItemModel& BuildComponentPresenter::Building() const { return static_cast<BuildingItemModel&>(*model_); }

void BuildComponentPresenter::SetInProgress(bool value) {
    unbuilt_ = value;
    BuildInProgressEvent.Raise(value);
}

void BuildComponentPresenter::OnInitialize() {
    indicator_ = panel_ = panelSpecialWorker_ = unbuilt_ = false;
    if (!Building().BuildRequired()) return;
    indicator_ = !WorkInProgress();
    // Marked before the timer is shown: ShowTimer finishes an elapsed work at once, and marking
    // afterwards could draw a completed building as unbuilt.
    SetInProgress(true);
    if (WorkInProgress()) ShowTimer(0);
}

void BuildComponentPresenter::OnReset() {
    WorkableBaseComponentPresenter::OnReset();
    indicator_ = panel_ = panelSpecialWorker_ = unbuilt_ = false;
}

void BuildComponentPresenter::ShowBuildButton(bool show, bool specialWorker) {
    panel_ = show;
    panelSpecialWorker_ = show && specialWorker;
}

// An unbuilt idle building opens its panel on select and closes it on deselect, offering the
// special worker only when no regular one is free. While the build runs, a select goes to the skip
// logic and a deselect shows the timer.
void BuildComponentPresenter::OnSelectionChanged(bool selected) {
    if (!Interactable()) return;
    const bool working = WorkInProgress();
    if (Building().BuildRequired() && !working) {
        ShowBuildButton(selected, selected && !S.WorkerData.HaveFreeWorkers() && !S.WorkerData.GetFreeSpecialWorker().empty());
    } else if (selected && working) {
        TimerSkip();
    } else if (!selected && working) {
        indicator_ = false;
        ShowBuildButton(false, false);
        ShowTimer(0);
    }
}

bool BuildComponentPresenter::PressStart(bool specialWorker) {
    if (!panel_ || (specialWorker && !panelSpecialWorker_)) return false;
    ShowBuildButton(false, false);
    Build(specialWorker ? S.WorkerData.GetFreeSpecialWorkerWithGreatestTime() : std::string());
    return true;
}

void BuildComponentPresenter::Build(const std::string& specialWorkerId) {
    if (!model_ || WorkInProgress()) return;
    // A special worker's id passes even when all regular workers are busy.
    if (!S.WorkerData.HaveFreeWorkers() && specialWorkerId.empty()) {
        S.SignalBus.Fire(Signals::Workers::NotEnoughWorkerSignal{});
        return;
    }
    indicator_ = false;
    S.Workers.Build(model_->RuntimeId(), specialWorkerId);
    // Comes after the order to the worker service: the deselect handler then finds the work
    // running and shows its timer. Deselected earlier, it would see no work and only close the
    // panel.
    model_->Select(false);
    S.SignalBus.Fire(Signals::MapItems::StartBuildSignal{});
}

void BuildComponentPresenter::OnTimerEnd() {
    WorkableBaseComponentPresenter::OnTimerEnd();
    // Completed before the events, so their listeners already meet a built building.
    Building().CompleteBuilding();
    SetInProgress(false);
    BuildFinishedEvent.Raise();
    S.SignalBus.Fire(Signals::MapItems::EndBuildSignal(model_->DesignId()));
}

void BuildComponentPresenter::OnTimerStop() {
    // A stopped build leaves the building unbuilt, so the indicator returns and the build can be
    // started again.
    indicator_ = true;
    SetInProgress(true);
}

nlohmann::ordered_json BuildComponentPresenter::State() const {
    nlohmann::ordered_json state;
    state["buildRequired"] = model_ && Building().BuildRequired();
    state["indicator"] = indicator_;
    state["panel"] = panel_;
    if (panel_) state["panelSpecialWorker"] = panelSpecialWorker_;
    AddTimerState(state);
    return state;
}

// --- generation ----------------------------------------------------------------------------------

bool ItemsGenerationComponentPresenter::Accepts(const Map::MapItems::BaseMapItemModel& model) const {
    return dynamic_cast<const BuildingItemModel*>(&model) != nullptr;
}

BuildingItemModel& ItemsGenerationComponentPresenter::Building() const {
    return static_cast<BuildingItemModel&>(*model_);
}

void ItemsGenerationComponentPresenter::OnInitialize() {
    BuildingItemModel& building = Building();
    generationsCount_ = building.GenerationsCount();
    canGenerate_ = false;
    generationInProgress_ = false;
    if (!S.WorkerData.IsWorkInProgress(building.RuntimeId()) && !building.BuildRequired()) {
        if (building.GenerationInProgress()) {
            StartTimer();
        } else if (building.CanGenerateItems()) {
            canGenerate_ = true;
        }
    }
    // Without a build component there is no finished build to listen for. Reset drops the
    // subscription through Keep, so a second binding does not refill twice.
    if (build_ != nullptr) {
        const auto id = build_->BuildFinishedEvent.Subscribe([this] { OnGenerationItemsEnd(); });
        Keep([this, id] { build_->BuildFinishedEvent.Unsubscribe(id); });
    }
}

void ItemsGenerationComponentPresenter::OnReset() {
    generationInProgress_ = false;
    canGenerate_ = false;
}

void ItemsGenerationComponentPresenter::OnSelectionChanged(bool selected) {
    if (selected && canGenerate_) GenerationTap();
}

// Money, space, rules and the generated id are checked in turn before the charge, so a tap that
// fails any of them costs nothing.
void ItemsGenerationComponentPresenter::GenerationTap() {
    BuildingItemModel& building = Building();
    const int price = building.GenerationPrice();
    if (!S.Wallet.IsEnoughCurrency(::Models::CurrencyType::Soft, price)) {
        S.SignalBus.Fire(Signals::UI::NotEnoughCurrencySignal{building.DesignId(), price, ::Models::CurrencyType::Soft});
        return;
    }
    const Map::CellCoordinates cell = S.Field.GetItemFieldPosition(building.RuntimeId());
    if (S.Field.FreeCellsCount() <= 0) {
        S.SignalBus.Fire(Signals::Map::NotEnoughSpaceSignal{true});
        engine::log::Info("Not enough free cells for generated items");
        return;
    }
    const auto* rules = building.ItemsGenerationRules();
    if (rules == nullptr) return;
    const auto ids = S.Generator.GenerateItemsIds(*rules, rules->Count, Map::ItemGeneratorService::NoSeed);
    if (ids.empty() || ids.front().empty()) {
        engine::log::Error("ItemsGenerationComponentPresenter: {} generated nothing", building.DesignId());
        return;
    }
    S.Wallet.UseCurrency(::Models::CurrencyType::Soft, price);
    // The sign of the price rises from the building's place on screen.
    Signals::FlyItems::MapCellScreenQuery where{cell, building.RuntimeId(), std::nullopt, std::nullopt};
    // The handler fills in Screen; if it stays empty, the sign is left out and the item still
    // spawns.
    S.SignalBus.Fire(where);
    if (where.Screen) {
        S.SignalBus.Fire(Signals::FlyItems::CollectingSignSignal(FlyItems::FlyItemType::SoftCurrency, *where.Screen, -price));
    }
    Signals::Map::SpawnSingleItemSignal spawn;
    spawn.SpawnCoordinates = cell;
    spawn.ItemId = ids.front();
    spawn.Placement = Map::SpawnItemPlacement::Field;
    spawn.Price = price;
    spawn.CurrencyType = ::Models::CurrencyType::Soft;
    S.SignalBus.Fire(spawn);
    --generationsCount_;
    StartItemsGeneration();
}

void ItemsGenerationComponentPresenter::StartItemsGeneration() {
    // With three taps per cycle the counter goes 2, 1, 0, and only the third tap gets past this
    // line.
    if (generationsCount_ != 0) return;
    BuildingItemModel& building = Building();
    if (building.TimeBeforeNextGeneration() > Core::TimeSpan::zero()) {
        // Set before StartTimer, which reads the end of the wait from the model.
        building.SetGenerationStartTime(Now());
        StartTimer();
        canGenerate_ = false;
    } else {
        // Without a wait the next cycle starts at once: the building stays ready.
        generationsCount_ = building.GenerationsCount();
    }
}

void ItemsGenerationComponentPresenter::StartTimer() {
    waitEnd_ = Building().GenerationEndDateTime();
    generationInProgress_ = true;
    canGenerate_ = false;
}

void ItemsGenerationComponentPresenter::Update(Core::DateTime now) {
    if (generationInProgress_ && waitEnd_ <= now) OnGenerationItemsEnd();
}

void ItemsGenerationComponentPresenter::OnGenerationItemsEnd() {
    if (!model_) return;
    generationInProgress_ = false;
    generationsCount_ = Building().GenerationsCount();
    // Does nothing while the refilled counter is above zero; a zero count can lead back to the
    // wait, so readiness is worked out only afterwards.
    StartItemsGeneration();
    canGenerate_ = !generationInProgress_ && Building().CanGenerateItems();
}

void ItemsGenerationComponentPresenter::OnTimerSkipSignal(float) {
    // Any skip ends the whole wait, whatever its seconds; the next Update sees the end reached.
    if (generationInProgress_) waitEnd_ = Now();
}

// A stop does not free the building: the taps are refilled and the wait starts again from now.
void ItemsGenerationComponentPresenter::OnTimerStopSignal() {
    if (!generationInProgress_) return;
    canGenerate_ = false;
    generationsCount_ = Building().GenerationsCount();
    Building().SetGenerationStartTime(Now());
    StartTimer();
}

nlohmann::ordered_json ItemsGenerationComponentPresenter::State() const {
    nlohmann::ordered_json state;
    state["ready"] = canGenerate_;
    state["tapsLeft"] = generationsCount_;
    state["waiting"] = generationInProgress_;
    if (generationInProgress_) state["waitEnd"] = waitEnd_.ToIsoString();
    return state;
}

}  // namespace Game::Items::Components
