#pragma once
// The two components of a house, never active at the same time.
//
// RestoreComponentPresenter: while restore stages are left, a tap opens the start panel; its
// button pays the stage's soft-currency price and has a regular worker restore the stage for its
// time. Each saved end completes a stage; after the last one the house produces.
//
// HouseGenerationComponentPresenter: a restored house hands out items in paid stages: the
// generation panel's button pays the stage's energy and makes a batch (from a saved seed) that is
// collected from a bubble; after the last stage the house waits its refresh time, which can be
// bought off with hard currency. A batch that does not fit hands out what fits; the rest stays due
// across a reload.

#include "items/components/BaseComponentPresenter.hpp"

namespace Game::Map::MapItems {
class HouseItemModel;
}

namespace Game::Items::Components {

class RestoreComponentPresenter final : public WorkableBaseComponentPresenter {
public:
    using WorkableBaseComponentPresenter::WorkableBaseComponentPresenter;

    const char* Name() const override { return "restore"; }
    nlohmann::ordered_json State() const override;
    bool PressStart(bool specialWorker) override;

    bool PanelOpen() const { return panel_; }
    bool MarkerShown() const { return marker_; }

protected:
    bool Accepts(const Map::MapItems::BaseMapItemModel& model) const override;
    bool Workable() const override;
    void OnInitialize() override;
    void OnReset() override;
    void OnSelectionChanged(bool selected) override;
    void OnTimerEnd() override;
    void OnTimerStop() override;

private:
    Map::MapItems::HouseItemModel& House() const;
    void StartRestore();

    bool panel_ = false;
    bool marker_ = false;
};

class HouseGenerationComponentPresenter final : public BaseComponentPresenter {
public:
    using BaseComponentPresenter::BaseComponentPresenter;

    const char* Name() const override { return "houseGeneration"; }
    nlohmann::ordered_json State() const override;
    void Update(Core::DateTime now) override;
    // The generation panel's button, or the refresh panel's (hard currency) when that is open.
    bool PressStart(bool specialWorker) override;
    bool PressCollect() override;

    bool GenerationPanelOpen() const { return generationPanel_; }
    bool RefreshPanelOpen() const { return refreshPanel_; }
    const std::vector<std::string>& Bubble() const { return bubble_; }
    // The hard-currency price of buying off the refresh wait now.
    int RefreshPrice() const;

protected:
    bool Accepts(const Map::MapItems::BaseMapItemModel& model) const override;
    void OnInitialize() override;
    void OnReset() override;
    void OnSelectionChanged(bool selected) override;

private:
    Map::MapItems::HouseItemModel& House() const;
    void CheckRefreshComplete();
    bool RefreshRunning() const;
    void OpenGenerationPanel();
    void OpenRefreshPanel();
    void ShowBubble();
    void Generate();
    void Refresh();
    void OnRefreshTimeEnd();
    void TryCompleteGeneration();
    // Counts the handed-out items of the paid stage and shows what comes next.
    void FinishStage(int handedOut);

    bool generationPanel_ = false;
    bool refreshPanel_ = false;
    std::vector<std::string> bubble_;
};

}  // namespace Game::Items::Components
