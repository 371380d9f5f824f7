#pragma once
// The hard tutorials: scripted tutorials that take over the map and walk the player through fixed
// steps. HardTutorialsService decides which one runs: after the initial loading it drops the
// completed ones, watches each remaining tutorial's start condition once per frame, and starts the
// first ready one (in registration order) once no window or popup is open. At most one runs at a
// time; a finished one is recorded in the tutorial model, the "tutorials" document goes out
// through the request queue, and HardTutorialCompleteSignal is fired.
//
// A tutorial that was running when the game ended is not complete: it starts again from its first
// step after the next start (the field is saved only once the start-up tutorial is complete, so
// the field the steps built is not there either).
//
// A step that fails ends its tutorial's run: the error is logged, the field's cells of bought
// locations become playable again and camera control comes back, and no other hard tutorial
// starts in this map scene.

#include "engine/core/Event.hpp"
#include "engine/core/Vector.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "field/CellCoordinates.hpp"
#include "guidance/HardTutorialType.hpp"
#include "guidance/hard_tutorials/TutorialPresentation.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
}
namespace Models {
class TutorialDataModel;
}
namespace Game::Map {
class IFieldDataModel;
class IFieldDataWriter;
class IGridCoordinatesConverter;
class IItemsModelsCollection;
class FieldSaveService;
namespace Locations {
class ILocationDataProvider;
class ILocationService;
}  // namespace Locations
namespace Camera {
class ICameraMovement;
}
}  // namespace Game::Map

namespace Tutorial::HardTutorial {

// What the steps use of the game; a missing piece makes the steps that need it fail.
struct TutorialServices {
    engine::SignalBus* SignalBus = nullptr;
    ::Models::TutorialDataModel* TutorialModel = nullptr;
    // Sends the whole tutorial model ("tutorials" document) through the request queue.
    std::function<void()> UploadTutorials;
    std::function<std::string(const std::string&)> Translate;
    ::Game::Map::IFieldDataModel* FieldDataModel = nullptr;
    ::Game::Map::IFieldDataWriter* FieldDataWriter = nullptr;
    ::Game::Map::IGridCoordinatesConverter* GridCoordinatesConverter = nullptr;
    ::Game::Map::Locations::ILocationDataProvider* LocationDataProvider = nullptr;
    ::Game::Map::Locations::ILocationService* LocationService = nullptr;
    ::Game::Map::IItemsModelsCollection* ItemsModelsCollection = nullptr;
    ::Game::Map::Camera::ICameraMovement* CameraMovement = nullptr;
    // The forced field save (completes when no save is in progress).
    std::function<engine::Task<void>()> SaveFieldForced;
    // Hides or shows the HUD view (the merge-five tutorial hides it).
    std::function<void(bool)> SetHudShown;
    // Whether the window and popup layers are empty.
    std::function<bool()> NoWindowOpen;
    // The foreshadow below the HUD, once the HUD exists (null: the service keeps its own).
    std::function<ForeshadowFieldTutorialUtility*()> FindForeshadow;
    // Readies a foreshadow for the map (its camera).
    std::function<void(ForeshadowFieldTutorialUtility&)> InitializeForeshadow;
};

class IHardTutorialStep {
public:
    virtual ~IHardTutorialStep() = default;
    virtual HardTutorialType GetHardTutorialType() const = 0;
    virtual std::string StepId() const = 0;
    virtual int Order() const = 0;
    virtual void SetHintPopup(TutorialHintPopup* popup) = 0;
    virtual engine::Task<void> ExecuteTutorialStep() = 0;
};

// The base of every step: the hint popup, the completion flag and the step's run.
class HardTutorialStep : public IHardTutorialStep {
public:
    explicit HardTutorialStep(TutorialServices& services) : services_(services) {}
    ~HardTutorialStep() override = default;

    void SetHintPopup(TutorialHintPopup* popup) override { _tutorialHintPopup = popup; }
    engine::Task<void> ExecuteTutorialStep() override;

protected:
    virtual engine::Task<void> OnProgressStep() = 0;
    virtual void OnStartStep() {}

    void ShowHintPopup(const std::string& hintKey, std::optional<std::string> hint2Key, std::optional<std::string> fieldHintKey,
                       std::function<void()> continueCallback, TutorialHintPopupPosition position);
    void HideHintPopup();
    void StepCompleted() { _isStepComplete = true; }
    // One frame, then once per frame until the step is complete.
    engine::Task<void> StepCompleteAwaiter();
    // Waits, testing at once and then once per frame, until the flag is set.
    static engine::Task<void> WaitFor(const bool* flag);
    std::string Translate(const std::string& key) const;

    TutorialServices& services_;
    TutorialHintPopup* _tutorialHintPopup = nullptr;
    bool _isStepComplete = false;
};

class IFieldTutorial {
public:
    virtual ~IFieldTutorial() = default;
    virtual void SetFieldPrefabs(ForeshadowFieldTutorialUtility* foreshadow, ActionPointerTutorialUtility* pointer) = 0;
};

// The base of the steps that drive the field: locking cells, spawning items, the hand and the
// foreshadow.
class TutorialFieldStepBase : public HardTutorialStep, public IFieldTutorial {
public:
    using HardTutorialStep::HardTutorialStep;

    void SetFieldPrefabs(ForeshadowFieldTutorialUtility* foreshadow, ActionPointerTutorialUtility* pointer) override;

protected:
    // Runs when the tutorial starts, for every field step before the first step runs.
    virtual void OnPrepare() {}

    void SpawnMapItems(const std::vector<std::pair<::Game::Map::CellCoordinates, std::string>>& items);
    void UnlockCellsOnAvailableLocations();
    void SetAllCellsNonInteractable();
    void SetAllCellsNonInteractableExceptGiven(const std::vector<::Game::Map::CellCoordinates>& cells);
    void ShowHandPointerMove(const ::Game::Map::CellCoordinates& start, const ::Game::Map::CellCoordinates& end,
                             const std::string& itemId, engine::Vector3 offset);
    void ShowHandPointerTap(engine::Vector3 position);
    void HideHandPointer();
    void ShowArea(int index, const ::Game::Map::CellCoordinates& cell);
    void HideHighlight();
    // Hand, highlight and popup.
    void HideEverything();
    engine::Vector3 CellCentre(const ::Game::Map::CellCoordinates& cell) const;
    // Subscribes to merges for as long as the returned connection lives.
    engine::ScopedConnection OnMerge(std::function<void(const ::Game::Map::CellCoordinates& drop,
                                                        const std::optional<::Game::Map::CellCoordinates>& firstCreated)>
                                         handler);

    ForeshadowFieldTutorialUtility* ForeshadowFieldTutorialUtility_ = nullptr;
    ActionPointerTutorialUtility* _pointerTutorialUtility = nullptr;
};

class IHardTutorial {
public:
    virtual ~IHardTutorial() = default;
    engine::Event<> TutorialTriggeredEvent;
    engine::Event<HardTutorialType> TutorialFinishedEvent;
    virtual HardTutorialType GetHardTutorialType() const = 0;
    virtual std::string ActiveStepId() const = 0;
    virtual void StartWatchingForConditions() = 0;
    virtual bool IsReadyToStart() const = 0;
    virtual void StartTutorial(TutorialHintPopup* hintPopup) = 0;
};

class BaseHardTutorial : public IHardTutorial {
public:
    // Keeps the steps of its own type, sorted by their order.
    BaseHardTutorial(engine::SignalBus& signalBus, const std::vector<std::shared_ptr<IHardTutorialStep>>& steps,
                     HardTutorialType type);
    ~BaseHardTutorial() override;

    HardTutorialType GetHardTutorialType() const override { return type_; }
    std::string ActiveStepId() const override;
    void StartWatchingForConditions() override;
    void StartTutorial(TutorialHintPopup* hintPopup) override;
    const std::vector<std::shared_ptr<IHardTutorialStep>>& TutorialSteps() const { return _tutorialSteps; }
    bool IsRunning() const { return running_; }
    // The step runner ended in an error.
    bool Failed() const { return failed_; }
    // Called when the step runner ends in an error (the service restores the field).
    std::function<void()> OnFailed;

protected:
    virtual void PrepareSteps();

    engine::SignalBus& _signalBus;
    std::vector<std::shared_ptr<IHardTutorialStep>> _tutorialSteps;
    int _activeStepNum = 0;
    TutorialHintPopup* _hintPopup = nullptr;

private:
    static engine::Task<void> Watch(BaseHardTutorial* self);
    static engine::Task<void> RunSteps(BaseHardTutorial* self);

    HardTutorialType type_;
    engine::TaskScope tasks_{"BaseHardTutorial"};
    bool running_ = false;
    bool failed_ = false;
};

// A tutorial that drives the field: it hands the foreshadow and the hand to its field steps.
class FieldHardTutorial : public BaseHardTutorial, public IFieldTutorial {
public:
    using BaseHardTutorial::BaseHardTutorial;
    void SetFieldPrefabs(ForeshadowFieldTutorialUtility* foreshadow, ActionPointerTutorialUtility* pointer) override {
        _foreshadowFieldTutorialUtility = foreshadow;
        _actionPointerTutorialUtility = pointer;
    }

protected:
    void PrepareSteps() override;
    ForeshadowFieldTutorialUtility* _foreshadowFieldTutorialUtility = nullptr;
    ActionPointerTutorialUtility* _actionPointerTutorialUtility = nullptr;
};

class HardTutorialsService final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    HardTutorialsService(TutorialServices& services, std::vector<std::shared_ptr<IHardTutorial>> hardTutorials,
                         TutorialOverlay overlay);
    ~HardTutorialsService() override;

    void Initialize() override;
    void Dispose() override;

    // The running tutorial's step id; "" when none runs or its run failed.
    std::string ActiveStepId() const;
    IHardTutorial* ActiveTutorial() const { return _activeTutorial; }
    const TutorialOverlay& Overlay() const { return overlay_; }
    // Stores the network state in the hand (which hides itself while offline).
    void OnNetworkStatusChange(bool online);
    // Advances the hand and the foreshadow by a frame.
    void Tick(float deltaTime);

    // The game-scene start (on InitialLoadingFinishedSignal).
    void OnInitialLoadingFinished();

private:
    static engine::Task<void> GameSceneStart(HardTutorialsService* self);
    static engine::Task<void> TryToStart(HardTutorialsService* self);
    void StartFirstReadyTutorial();
    void OnTutorialFinished(HardTutorialType type);
    void DropCompleted();
    void RestoreFieldAfterFailure();

    TutorialServices& services_;
    // Every registered tutorial, alive as long as the service (a finishing tutorial's own run is
    // still on the stack when it leaves the pending list).
    std::vector<std::shared_ptr<IHardTutorial>> registered_;
    // The tutorials still to run, in registration order.
    std::vector<std::shared_ptr<IHardTutorial>> _hardTutorials;
    IHardTutorial* _activeTutorial = nullptr;
    TutorialOverlay overlay_;
    engine::TaskScope tasks_{"HardTutorialsService"};
    std::vector<engine::ScopedConnection> connections_;
    std::map<IHardTutorial*, std::pair<engine::Event<>::Id, engine::Event<HardTutorialType>::Id>> subscriptions_;
    bool watching_ = false;
};

}  // namespace Tutorial::HardTutorial
