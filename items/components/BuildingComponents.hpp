#pragma once
// The two components of a building.
//
// BuildComponentPresenter: a building whose record has a build time is first built by a worker
// (regular, or a free special worker when no regular one is free). A tap on the unbuilt building
// opens the build panel; its button starts the build; at the saved end the building counts as
// built and the generation component learns it.
//
// ItemsGenerationComponentPresenter: a built building with generation rules produces: each tap on a
// ready building pays the generation price in soft currency and puts one generated item next to it;
// after the rules' Count taps it waits TimeToGenerate seconds. No worker is involved; the taps left
// are held in memory, the last generation time is saved with the field.

#include "items/components/BaseComponentPresenter.hpp"

namespace Game::Map::MapItems {
class BuildingItemModel;
}

namespace Game::Items::Components {

class BuildComponentPresenter final : public WorkableBaseComponentPresenter {
public:
    using WorkableBaseComponentPresenter::WorkableBaseComponentPresenter;

    const char* Name() const override { return "build"; }
    nlohmann::ordered_json State() const override;
    bool PressStart(bool specialWorker) override;

    // An empty id starts the build with a regular worker.
    void Build(const std::string& specialWorkerId);

    engine::Event<> BuildFinishedEvent;
    engine::Event<bool> BuildInProgressEvent;

    bool IndicatorShown() const { return indicator_; }
    bool PanelOpen() const { return panel_; }
    bool PanelOffersSpecialWorker() const { return panelSpecialWorker_; }
    bool DrawnUnbuilt() const { return unbuilt_; }

protected:
    bool Accepts(const Map::MapItems::BaseMapItemModel& model) const override;
    void OnInitialize() override;
    void OnReset() override;
    void OnSelectionChanged(bool selected) override;
    void OnTimerEnd() override;
    void OnTimerStop() override;

private:
    Map::MapItems::BuildingItemModel& Building() const;
    void ShowBuildButton(bool show, bool specialWorker);
    void SetInProgress(bool value);

    bool indicator_ = false;
    bool panel_ = false;
    bool panelSpecialWorker_ = false;
    bool unbuilt_ = false;
};

class ItemsGenerationComponentPresenter final : public BaseComponentPresenter {
public:
    ItemsGenerationComponentPresenter(ComponentServices& services, BuildComponentPresenter* build)
        : BaseComponentPresenter(services), build_(build) {}

    const char* Name() const override { return "generation"; }
    nlohmann::ordered_json State() const override;
    void Update(Core::DateTime now) override;
    void OnTimerSkipSignal(float seconds) override;
    void OnTimerStopSignal() override;

    bool ReadyIndicatorShown() const { return canGenerate_; }
    bool Waiting() const { return generationInProgress_; }
    int TapsLeft() const { return generationsCount_; }
    Core::DateTime WaitEnd() const { return waitEnd_; }

protected:
    bool Accepts(const Map::MapItems::BaseMapItemModel& model) const override;
    void OnInitialize() override;
    void OnReset() override;
    void OnSelectionChanged(bool selected) override;

private:
    Map::MapItems::BuildingItemModel& Building() const;
    void GenerationTap();
    void StartItemsGeneration();
    void StartTimer();
    void OnGenerationItemsEnd();

    BuildComponentPresenter* build_;
    bool generationInProgress_ = false;
    bool canGenerate_ = false;
    int generationsCount_ = 0;
    Core::DateTime waitEnd_;
};

}  // namespace Game::Items::Components
