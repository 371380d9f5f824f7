/*
 * Teaches merging, and then tapping a building, in seven steps that lock the field down to a few
 * cells and spawn the items each lesson needs. The steps do not call each other: a step that
 * builds on an earlier result subscribes in OnPrepare, before the first step runs, and remembers
 * the cell reported to it. OnStartStep usually sets the scene and OnProgressStep waits for flags
 * set by signal or popup callbacks. Camera control is taken in the first step and returned when
 * the building generates in the last one, so the steps depend on running in order.
 */
#include "guidance/hard_tutorials/StartupTutorial.hpp"

#include "app/signals/MapSignals.hpp"
#include "app/signals/ProgressionSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "field/CellData.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"
#include "field/camera/CameraMovementPresenter.hpp"
#include "field/locations/LocationService.hpp"

#include <stdexcept>

namespace Tutorial::HardTutorial {
namespace {

using ::Game::Map::CellCoordinates;
constexpr auto kPosition = TutorialHintPopupPosition::BottomRight;

CellCoordinates Cell(int x, int y) { return CellCoordinates::FromGridCoordinates(x, y); }

class StartupStep : public TutorialFieldStepBase {
public:
    StartupStep(TutorialServices& services, int order, const char* id)
        : TutorialFieldStepBase(services), order_(order), id_(id) {}
    HardTutorialType GetHardTutorialType() const override { return HardTutorialType::Startup; }
    std::string StepId() const override { return id_; }
    int Order() const override { return order_; }

protected:
    // The merge ends the step: only its drop cell stays playable until the next step.
    void AwaitMergeOnlyDropCell() {
        // Serves one merge, and accepts whichever comes first without checking its cells. The
        // calling step therefore has to lock the field down to its own cells before the player can
        // merge. OnProgressStep polls the flag set here.
        mergeConnection_ = OnMerge([this](const CellCoordinates& drop, const std::optional<CellCoordinates>&) {
            _mergeDone = true;
            mergeConnection_.Disconnect();
            SetAllCellsNonInteractableExceptGiven({drop});
        });
    }
    void SetCameraControl(bool active) {
        // Thrown in the first step before anything on the field has changed, so a missing camera
        // fails the run early.
        if (services_.CameraMovement == nullptr) throw std::runtime_error("the map camera is missing");
        services_.CameraMovement->SetCameraControlActive(active);
    }
    engine::ScopedConnection mergeConnection_;
    bool _mergeDone = false;

private:
    int order_;
    const char* id_;
};

class StartupTutorialStep1 final : public StartupStep {
public:
    explicit StartupTutorialStep1(TutorialServices& s) : StartupStep(s, 1, "hard_merge3_1") {}

protected:
    void OnStartStep() override {
        SetCameraControl(false);
        ShowHintPopup("TXT_TUTORIAL_STORY", "TXT_TUTORIAL_MERGE_PORTALS1", std::nullopt, {}, kPosition);
        // Clearing has to come before the spawn, or it would also destroy new items that stand on
        // cells of this location.
        ClearFirstLocation();
        SetAllCellsNonInteractableExceptGiven({Cell(0, 0), Cell(1, 4), Cell(2, 4)});
        SpawnMapItems({{Cell(0, 0), "50001"}, {Cell(1, 4), "50001"}, {Cell(2, 4), "50001"}});
        ShowArea(0, Cell(0, 0));
        ShowArea(1, Cell(1, 4));
        // The hand shows the drag that completes the three: from the lone item at (0, 0) onto the
        // pair at (1, 4) and (2, 4).
        ShowHandPointerMove(Cell(0, 0), Cell(1, 4), "50001", {0.21f, 0.6f, 0.0f});
        AwaitMergeOnlyDropCell();
    }
    engine::Task<void> OnProgressStep() override {
        co_await WaitFor(&_mergeDone);
        HideEverything();
        co_await engine::Delay(0.8);
    }

private:
    void ClearFirstLocation() {
        if (services_.LocationService == nullptr || services_.ItemsModelsCollection == nullptr) {
            throw std::runtime_error("the locations or the items are missing");
        }
        const auto* cells = services_.LocationService->GetLocationCells("1");
        // An unknown location counts as nothing to clear and does not fail the step.
        if (cells == nullptr) return;
        for (const auto& cell : *cells) {
            // Skips missing cells and those with an empty or blank runtime id: find_first_not_of
            // gives npos for "" as well as for "  ", so neither is looked up as an item.
            if (!cell || cell->RuntimeId.find_first_not_of(" \t\r\n") == std::string::npos) continue;
            if (auto model = services_.ItemsModelsCollection->GetItemModel(cell->RuntimeId)) model->SendItemDestroyed();
        }
    }
};

class StartupTutorialStep2 final : public StartupStep {
public:
    explicit StartupTutorialStep2(TutorialServices& s) : StartupStep(s, 2, "hard_merge3_2") {}

protected:
    void OnPrepare() override {
        // Only the very first merge matters here, the one made in the first step, so the handler
        // disconnects even when no created cell is reported; the default cell then stays in use.
        firstMerge_ = OnMerge([this](const CellCoordinates&, const std::optional<CellCoordinates>& created) {
            if (created) _createdOnFirstStepItemCoordinates = *created;
            firstMerge_.Disconnect();
        });
    }
    void OnStartStep() override {
        ShowHintPopup("TXT_TUTORIAL_STORY", "TXT_TUTORIAL_MERGE_PORTALS2", std::nullopt, {}, kPosition);
        // Only two items are spawned below because the item created by the first step is the
        // third, wherever it landed.
        SetAllCellsNonInteractableExceptGiven({_createdOnFirstStepItemCoordinates, Cell(4, 3), Cell(4, 2)});
        SpawnMapItems({{Cell(4, 3), "50002"}, {Cell(4, 2), "50002"}});
        ShowArea(2, _createdOnFirstStepItemCoordinates);
        ShowArea(3, Cell(4, 3));
        ShowHandPointerMove(_createdOnFirstStepItemCoordinates, Cell(4, 3), "50002", {0.18f, 0.7f, 0.0f});
        AwaitMergeOnlyDropCell();
    }
    engine::Task<void> OnProgressStep() override {
        co_await WaitFor(&_mergeDone);
        HideEverything();
        co_await engine::Delay(0.2);
    }

private:
    engine::ScopedConnection firstMerge_;
    // The default is the cell the first step's hand points to, used when the merge reports no
    // created item.
    CellCoordinates _createdOnFirstStepItemCoordinates = Cell(1, 4);
};

class StartupTutorialStep3 final : public StartupStep {
public:
    explicit StartupTutorialStep3(TutorialServices& s) : StartupStep(s, 3, "hard_merge3_3") {}

protected:
    void OnPrepare() override {
        // Stays connected through both earlier merges, each overwriting the cell, so the second
        // step's result is the one left when this step starts.
        merges_ = OnMerge([this](const CellCoordinates&, const std::optional<CellCoordinates>& created) {
            if (created) _createdOnFirstStepItemCoordinates = *created;
        });
    }
    void OnStartStep() override {
        merges_.Disconnect();
        // No cells are locked here: the field is still as the second step's merge left it, with
        // only the drop cell playable.
        ShowArea(4, _createdOnFirstStepItemCoordinates);
        ShowHintPopup("TXT_TUTORIAL_AMELIES_APPEARANCE", std::nullopt, std::nullopt, [this] { _continueClicked = true; },
                      kPosition);
    }
    engine::Task<void> OnProgressStep() override {
        co_await WaitFor(&_continueClicked);
        HideHintPopup();
        HideHighlight();
        co_await engine::Delay(0.2);
    }

private:
    engine::ScopedConnection merges_;
    CellCoordinates _createdOnFirstStepItemCoordinates = Cell(4, 3);
    bool _continueClicked = false;
};

class StartupTutorialStep4 final : public StartupStep {
public:
    StartupTutorialStep4(TutorialServices& s, FulscreenTutorialPopup* popup) : StartupStep(s, 4, "hard_merge3_4"), popup_(popup) {}

protected:
    engine::Task<void> OnProgressStep() override {
        if (popup_ == nullptr) throw std::runtime_error("the merge-three popup is missing");
        popup_->Show([this] { closed_ = true; });
        co_await WaitFor(&closed_);
        // Subscribes before firing the request, so a dialog that completes at once is not missed.
        // The handler does not check which dialog has completed.
        dialog_ = services_.SignalBus->Connect<Signals::Dialogs::DialogCompleteSignal>([this] {
            _dialogComplete = true;
            dialog_.Disconnect();
        });
        services_.SignalBus->Fire(Signals::Dialogs::InitDialogSignal{"1"});
        co_await WaitFor(&_dialogComplete);
    }

private:
    FulscreenTutorialPopup* popup_;
    engine::ScopedConnection dialog_;
    bool closed_ = false;
    bool _dialogComplete = false;
};

class StartupTutorialStep5 final : public StartupStep {
public:
    explicit StartupTutorialStep5(TutorialServices& s) : StartupStep(s, 5, "hard_create_building_1") {}

protected:
    void OnStartStep() override {
        // The first window to close ends the wait, whichever window it is. Listening starts before
        // the items are placed, so a close that comes early still counts.
        closed_ = services_.SignalBus->Connect<Signals::UI::CloseWindowSignal>([this] {
            _questWindowClosed = true;
            closed_.Disconnect();
        });
        SetAllCellsNonInteractableExceptGiven({Cell(0, 2), Cell(1, 0), Cell(2, 0)});
        SpawnMapItems({{Cell(0, 2), "20102"}, {Cell(1, 0), "20102"}, {Cell(2, 0), "20102"}});
    }
    engine::Task<void> OnProgressStep() override {
        co_await WaitFor(&_questWindowClosed);
        // The hint, highlight and hand are held back until the window is gone; the items already
        // stand on the field by then.
        ShowHintPopup("TXT_TUTORIAL_3_MERGE", std::nullopt, "TXT_TUTORIAL_MERGE_HINT_1", {}, kPosition);
        ShowArea(5, Cell(0, 2));
        ShowHandPointerMove(Cell(0, 2), Cell(1, 0), "20102", {});
        AwaitMergeOnlyDropCell();
        co_await WaitFor(&_mergeDone);
        HideEverything();
        co_await engine::Delay(0.8);
    }

private:
    engine::ScopedConnection closed_;
    bool _questWindowClosed = false;
};

class StartupTutorialStep6 final : public StartupStep {
public:
    explicit StartupTutorialStep6(TutorialServices& s) : StartupStep(s, 6, "hard_create_building_2") {}

protected:
    void OnPrepare() override {
        // Hears the merges of the first, second and fifth steps and keeps the last reported cell.
        // It must disconnect at the start of this step, before the step's own merge could
        // overwrite that cell.
        merges_ = OnMerge([this](const CellCoordinates&, const std::optional<CellCoordinates>& created) {
            if (created) _createdOnFirstStepItemCoordinates = *created;
        });
    }
    void OnStartStep() override {
        merges_.Disconnect();
        SetAllCellsNonInteractableExceptGiven({_createdOnFirstStepItemCoordinates, Cell(1, 4), Cell(2, 4)});
        SpawnMapItems({{Cell(1, 4), "20103"}, {Cell(2, 4), "20103"}});
        // The highlight has a fixed anchor, while the hand below starts from the cell the previous
        // merge reported.
        ShowArea(6, Cell(0, 0));
        ShowHandPointerMove(_createdOnFirstStepItemCoordinates, Cell(1, 4), "20103", {});
        ShowHintPopup("TXT_TUTORIAL_3_MERGE", std::nullopt, "TXT_TUTORIAL_MERGE_HINT_2", {}, kPosition);
        AwaitMergeOnlyDropCell();
    }
    engine::Task<void> OnProgressStep() override {
        co_await WaitFor(&_mergeDone);
        // The hints go away as soon as the merge is seen, not after the dialog that follows it.
        HideEverything();
        // The goal system follows the building with a dialog of its own; the step waits for it.
        dialog_ = services_.SignalBus->Connect<Signals::Dialogs::DialogCompleteSignal>([this] {
            _dialogComplete = true;
            dialog_.Disconnect();
        });
        co_await WaitFor(&_dialogComplete);
        co_await engine::Delay(0.5);
    }

private:
    engine::ScopedConnection merges_;
    engine::ScopedConnection dialog_;
    CellCoordinates _createdOnFirstStepItemCoordinates = Cell(1, 0);
    bool _dialogComplete = false;
};

class StartupTutorialStep7 final : public StartupStep {
public:
    explicit StartupTutorialStep7(TutorialServices& s) : StartupStep(s, 7, "hard_building_generation_1") {}

protected:
    void OnPrepare() override {
        // Records the cell of every item model created so far, each replacing the one before.
        // Whatever was created last when this step starts is taken to be the building, so nothing
        // else may be created between the sixth step's merge and that moment.
        created_ = services_.SignalBus->Connect<Signals::Map::ItemModelCreatedSignal>(
            [this](const Signals::Map::ItemModelCreatedSignal& s) { _createdOnPreviousStepItemPosition = s.TargetCoordinates; });
    }
    void OnStartStep() override {
        created_.Disconnect();
        const CellCoordinates building = _createdOnPreviousStepItemPosition;
        // One row down in grid coordinates: for a building at (1, 4) this is (1, 3).
        const CellCoordinates below = Cell(building.GridCoordinates.x, building.GridCoordinates.y - 1);
        ShowHintPopup("TXT_TUTORIAL_BUILDING_GENERATION", std::nullopt, std::nullopt, {}, kPosition);
        ShowArea(7, building);
        ShowHandPointerTap(CellCentre(building));
        auto* bus = services_.SignalBus;
        guidance_.push_back(bus->Connect<Signals::Map::MapItemGeneratedSuccessSignal>([this] { OnGenerated(); }));
        // While an item is being dragged only the building's cell is playable; the end of the drag
        // opens the cell below again.
        guidance_.push_back(bus->Connect<Signals::Map::MapItemDragSignal>([this, building] {
            SetAllCellsNonInteractableExceptGiven({building});
        }));
        guidance_.push_back(bus->Connect<Signals::Map::MapDragEndSignal>([this, building, below] {
            SetAllCellsNonInteractableExceptGiven({building, below});
        }));
        SetAllCellsNonInteractableExceptGiven({building, below});
    }
    // The step does not wait for the tap: it ends after the delay and the save, while the
    // subscriptions in guidance_ go on working. They live in the step object, which has to stay
    // alive until the building generates, since OnGenerated is what frees the camera and the
    // cells.
    engine::Task<void> OnProgressStep() override {
        co_await engine::Delay(1.0);
        if (services_.SaveFieldForced) {
            engine::Task<void> save = services_.SaveFieldForced();
            co_await save;
        }
    }

private:
    void OnGenerated() {
        // The drag handlers have to go first; left connected, the next drag would lock the field
        // again after the unlock below.
        guidance_.clear();
        HideEverything();
        if (services_.CameraMovement) services_.CameraMovement->SetCameraControlActive(true);
        UnlockCellsOnAvailableLocations();
    }

    engine::ScopedConnection created_;
    std::vector<engine::ScopedConnection> guidance_;
    // Falls back to the cell the sixth step's hand points to when no creation was reported.
    CellCoordinates _createdOnPreviousStepItemPosition = Cell(1, 4);
};

}  // namespace

// Only the fourth step uses the popup, and it fails if the pointer is null. The steps hold a
// reference to the services, which must outlive them.
std::vector<std::shared_ptr<IHardTutorialStep>> MakeStartupTutorialSteps(TutorialServices& services,
                                                                         FulscreenTutorialPopup* merge3Popup) {
    return {std::make_shared<StartupTutorialStep1>(services),
            std::make_shared<StartupTutorialStep2>(services),
            std::make_shared<StartupTutorialStep3>(services),
            std::make_shared<StartupTutorialStep4>(services, merge3Popup),
            std::make_shared<StartupTutorialStep5>(services),
            std::make_shared<StartupTutorialStep6>(services),
            std::make_shared<StartupTutorialStep7>(services)};
}

}  // namespace Tutorial::HardTutorial
