/*
 * Guides the player through one merge of five prepared items, once the location is open and the
 * items are in place. The first step brings the camera over, locks the other cells and waits for
 * the merge; the second points out what the merge created; the third shows a closing popup and
 * gives the HUD, camera and cells back. The second step listens for merges from OnPrepare on,
 * because the merge happens while the first step runs. Callbacks set flags that the steps poll and
 * never reset, so a set of steps serves one run.
 */
#include "guidance/hard_tutorials/MergeFiveTutorial.hpp"

#include "app/signals/MapSignals.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "field/CellData.hpp"
#include "field/FieldDataModel.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"
#include "field/camera/CameraMovementPresenter.hpp"
#include "field/locations/LocationService.hpp"

#include <algorithm>
#include <stdexcept>

namespace Tutorial::HardTutorial {
namespace {

using ::Game::Map::CellCoordinates;
constexpr auto kPosition = TutorialHintPopupPosition::BottomRight;
constexpr const char* kLocationId = "3";
constexpr const char* kItemId = "20101";

CellCoordinates Cell(int x, int y) { return CellCoordinates::FromGridCoordinates(x, y); }

// The id is kept as a bare pointer, so the text must outlive the step; the string literals passed
// below do.
class MergeFiveStep : public TutorialFieldStepBase {
public:
    MergeFiveStep(TutorialServices& services, int order, const char* id) : TutorialFieldStepBase(services), order_(order), id_(id) {}
    HardTutorialType GetHardTutorialType() const override { return HardTutorialType::MergeFive; }
    std::string StepId() const override { return id_; }
    int Order() const override { return order_; }

protected:
    ::Game::Map::Camera::ICameraMovement& Camera() {
        // A missing camera fails the step, while a missing HUD switch in SetHudShown is simply
        // skipped.
        if (services_.CameraMovement == nullptr) throw std::runtime_error("the map camera is missing");
        return *services_.CameraMovement;
    }
    void SetHudShown(bool shown) {
        if (services_.SetHudShown) services_.SetHudShown(shown);
    }

private:
    int order_;
    const char* id_;
};

class MergeFiveStep1 final : public MergeFiveStep {
public:
    explicit MergeFiveStep1(TutorialServices& s) : MergeFiveStep(s, 1, "hard_merge5_1") {}

protected:
    engine::Task<void> OnProgressStep() override {
        SetHudShown(false);
        Camera().ResetOrthographicSize(0.5f);
        Camera().MoveToMapPosition(Cell(-1, -7), [this] { _arrived = true; });
        // The popup, highlight and hand wait for the camera's arrival, so they do not appear while
        // the view is still moving.
        co_await WaitFor(&_arrived);

        Camera().SetCameraControlActive(false);
        ShowHintPopup("TXT_TUTORIAL_5_MERGE1", std::nullopt, "TXT_TUTORIAL_MERGE_HINT_3", {}, kPosition);
        SetAllCellsNonInteractableExceptGiven(MergeFiveCells());
        // The five cells form a plus around (-2, -7): the highlight is anchored at the arm (-3,
        // -7), and the hand drags from there to the centre.
        ShowArea(8, Cell(-3, -7));
        ShowHandPointerMove(Cell(-3, -7), Cell(-2, -7), kItemId, {});
        // The handler takes the first merge without looking at its cells; the lock on all but the
        // five cells is what ties it to this lesson.
        merge_ = OnMerge([this](const CellCoordinates&, const std::optional<CellCoordinates>&) {
            _mergeDone = true;
            merge_.Disconnect();
        });
        co_await WaitFor(&_mergeDone);
        HideEverything();

        // The upload sends the whole model, so the completion has to be recorded before it.
        if (services_.TutorialModel) services_.TutorialModel->CompleteHardTutorial(HardTutorialType::MergeFive);
        if (services_.UploadTutorials) services_.UploadTutorials();
        co_await engine::Delay(0.2);
    }

private:
    engine::ScopedConnection merge_;
    bool _arrived = false;
    bool _mergeDone = false;
};

class MergeFiveStep2 final : public MergeFiveStep {
public:
    explicit MergeFiveStep2(TutorialServices& s) : MergeFiveStep(s, 2, "hard_merge5_2") {}

protected:
    void OnPrepare() override {
        if (services_.SignalBus == nullptr) throw std::runtime_error("no signal bus to listen to merges on");
        // Each merge replaces the stored list, so the step shows the last merge made before
        // OnStartStep disconnects.
        merges_ = services_.SignalBus->Connect<Signals::Merge::MergeResponseSuccessSignal>(
            [this](const Signals::Merge::MergeResponseSuccessSignal& merge) { _createdOnPreviousStepItems = merge.ItemsToCreate; });
    }
    void OnStartStep() override {
        merges_.Disconnect();
        // The merge of the five locked items always creates two; fewer leaves nothing to show.
        if (_createdOnPreviousStepItems.size() < 2) throw std::runtime_error("the merge of five created fewer than two items");
        const CellCoordinates a = _createdOnPreviousStepItems[0].first;
        const CellCoordinates b = _createdOnPreviousStepItems[1].first;
        // The highlight is anchored at the smaller x and y of the two cells, whichever was created
        // first. For (-2, -7) and (-2, -8) the corner is (-2, -8) and the shared x selects area
        // 10; for (-2, -7) and (-1, -7) it is (-2, -7) with area 9.
        const CellCoordinates corner = Cell(std::min(a.GridCoordinates.x, b.GridCoordinates.x),
                                            std::min(a.GridCoordinates.y, b.GridCoordinates.y));
        ShowArea(a.GridCoordinates.x == b.GridCoordinates.x ? 10 : 9, corner);
        ShowHintPopup("TXT_TUTORIAL_5_MERGE2", std::nullopt, std::nullopt, [this] { _continueClicked = true; }, kPosition);
        SetAllCellsNonInteractableExceptGiven({a, b});
    }
    engine::Task<void> OnProgressStep() override {
        co_await WaitFor(&_continueClicked);
        HideHintPopup();
        HideHighlight();
        co_await engine::Delay(0.2);
    }

private:
    engine::ScopedConnection merges_;
    std::vector<std::pair<CellCoordinates, std::string>> _createdOnPreviousStepItems;
    bool _continueClicked = false;
};

class MergeFiveStep3 final : public MergeFiveStep {
public:
    MergeFiveStep3(TutorialServices& s, FulscreenTutorialPopup* popup) : MergeFiveStep(s, 3, "hard_merge5_3"), _merge3Popup(popup) {}

protected:
    engine::Task<void> OnProgressStep() override {
        if (_merge3Popup == nullptr) throw std::runtime_error("the merge-five popup is missing");
        _merge3Popup->Show([this] { _closed = true; });
        co_await WaitFor(&_closed);
        // Everything the first step took away comes back only after the popup has closed.
        SetHudShown(true);
        Camera().SetCameraControlActive(true);
        UnlockCellsOnAvailableLocations();
    }

private:
    FulscreenTutorialPopup* _merge3Popup;
    bool _closed = false;
};

}  // namespace

// The readiness check and the first step's lock share this list; the camera target, highlight and
// hand of that step are written out separately and have to move with it.
std::vector<CellCoordinates> MergeFiveCells() { return {Cell(-2, -6), Cell(-3, -7), Cell(-2, -7), Cell(-1, -7), Cell(-2, -8)}; }

bool MergeFiveItemsInPlace(const TutorialServices& services) {
    if (services.FieldDataModel == nullptr || services.ItemsModelsCollection == nullptr) return false;
    const auto& grid = services.FieldDataModel->FieldCells();
    for (const CellCoordinates& cell : MergeFiveCells()) {
        const int x = cell.ArrayIndices.x;
        const int y = cell.ArrayIndices.y;
        // The tests run left to right, so grid[x] is read only once x is known to be in range.
        if (x < 0 || y < 0 || x >= static_cast<int>(grid.size()) || y >= static_cast<int>(grid[x].size())) return false;
        const auto& data = grid[x][y];
        if (!data || data->RuntimeId.empty()) return false;
        // A cell holds only the runtime id of its item; the kind of item comes from the model's
        // design id.
        const auto model = services.ItemsModelsCollection->GetItemModel(data->RuntimeId);
        if (!model || model->DesignId() != kItemId) return false;
    }
    return true;
}

// Asked again every frame while the tutorial waits, so a false result means "not yet" rather than
// a failure.
bool MergeFiveTutorial::IsReadyToStart() const {
    const auto* locations = services_.LocationDataProvider;
    return locations != nullptr && !locations->LocationLocked(kLocationId) && MergeFiveItemsInPlace(services_);
}

// The tutorial sorts the steps by Order(), so their place in this list does not decide the
// sequence.
std::vector<std::shared_ptr<IHardTutorialStep>> MakeMergeFiveTutorialSteps(TutorialServices& services,
                                                                           FulscreenTutorialPopup* merge5Popup) {
    return {std::make_shared<MergeFiveStep1>(services), std::make_shared<MergeFiveStep2>(services),
            std::make_shared<MergeFiveStep3>(services, merge5Popup)};
}

}  // namespace Tutorial::HardTutorial
