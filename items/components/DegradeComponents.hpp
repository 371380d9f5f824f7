#pragma once
// Obstacles and mines are worn down state by state. Each state costs its energy and a worker's
// time; when the work's end is saved the state's rules give a batch of items, collected from a
// bubble onto free cells (a tap on the item or the bubble). Collecting the whole batch lowers the
// item one state: an obstacle is gone after its last state, a mine becomes destroyable, and one
// more work removes it and gives a last batch. A batch that does not fit hands out what fits; the
// rest stays due, and because the seed and the count left are saved with the item the same items
// are due after a reload. A state whose rules give nothing is lowered at once.

#include "items/components/BaseComponentPresenter.hpp"

namespace ConfigsData {
class DegradeStateInfo;
}
namespace Game::Map::MapItems {
class IDegradeItemModel;
class IDestroyItemModel;
}  // namespace Game::Map::MapItems

namespace Game::Items::Components {

// The batch of a state's rules with this seed: the first chest of the chests configuration found
// in it moves to the end; `chestId` gets its id (empty when none). The entries already handed out
// (all but the last `itemsLeft`) are dropped from the front.
std::vector<std::string> MakeBatch(ComponentServices& services, const ConfigsData::DegradeStateInfo& state, int seed,
                                   int itemsLeft, std::string& chestId);

class DegradeComponentPresenter final : public WorkableBaseComponentPresenter {
public:
    using WorkableBaseComponentPresenter::WorkableBaseComponentPresenter;

    const char* Name() const override { return "degrade"; }
    nlohmann::ordered_json State() const override;
    bool PressStart(bool specialWorker) override;
    bool PressCollect() override;

    void Decrease(const std::string& specialWorkerId);

    bool PanelOpen() const { return panel_; }
    bool StateBarShown() const { return stateBar_; }
    const std::vector<std::string>& Bubble() const { return bubble_; }
    // The entry the bubble shows: a chest of the batch (put last), else the first.
    int BubbleIconIndex() const { return chestId_.empty() || bubble_.empty() ? 0 : static_cast<int>(bubble_.size()) - 1; }

protected:
    bool Accepts(const Map::MapItems::BaseMapItemModel& model) const override;
    bool Workable() const override;
    void OnInitialize() override;
    void OnReset() override;
    void OnSelectionChanged(bool selected) override;
    void OnTimerEnd() override;

private:
    Map::MapItems::IDegradeItemModel& Degrade() const;
    void RefreshStateBar();
    void ShowBubble();
    void TryCollect();

    bool panel_ = false;
    bool stateBar_ = false;
    std::vector<std::string> generated_;
    std::vector<std::string> bubble_;
    std::string chestId_;
};

class DestroyComponentPresenter final : public WorkableBaseComponentPresenter {
public:
    using WorkableBaseComponentPresenter::WorkableBaseComponentPresenter;

    const char* Name() const override { return "destroy"; }
    nlohmann::ordered_json State() const override;
    bool PressStart(bool specialWorker) override;
    bool PressCollect() override;

    void DestroyItem(const std::string& specialWorkerId);

    bool PanelOpen() const { return panel_; }
    bool DestroyLook() const { return destroyLook_; }
    const std::vector<std::string>& Bubble() const { return bubble_; }
    // The entry the bubble shows: a chest of the batch (put last), else the first.
    int BubbleIconIndex() const { return chestId_.empty() || bubble_.empty() ? 0 : static_cast<int>(bubble_.size()) - 1; }

protected:
    bool Accepts(const Map::MapItems::BaseMapItemModel& model) const override;
    bool Workable() const override;
    void OnInitialize() override;
    void OnReset() override;
    void OnSelectionChanged(bool selected) override;
    void OnTimerEnd() override;

private:
    Map::MapItems::IDestroyItemModel& DestroyModel() const;
    void ShowBubble();
    void TryCollect();

    bool panel_ = false;
    bool info_ = false;
    bool destroyLook_ = false;
    std::vector<std::string> generated_;
    std::vector<std::string> bubble_;
    std::string chestId_;
};

}  // namespace Game::Items::Components
