#pragma once
// The handlers of the soft tutorials' conditions: an unlock handler watches for the one event
// that opens its tutorial and reports once; a complete handler is asked after the last step of
// each pass whether the tutorial is finished; a step handler puts arrows on what the player
// should touch, waits for that one action and reports the step complete, or cancelled when the
// button it points at turns inactive (the tutorial then starts over at its first step).
//
// A handler reports through its callback, set by the controller; the controller may let the
// handler go from inside that call, so a handler does nothing after reporting. Every handler
// drops its subscriptions when it reports and in RemoveSubscriptions (the controller's dispose);
// the button loops end when the handler reports, and its task scope (one cancellation token per
// handler) is disposed in RemoveSubscriptions and with the handler.

#include "data/config/SoftTutorialConfig.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "goals/requirements/Requirements.hpp"
#include "guidance/soft_tutorials/SoftTutorialArrows.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {
class SignalBus;
class ViewObject;
namespace ui {
class Button;
}
}  // namespace engine
namespace Models {
class TutorialDataModel;
}
namespace ConfigsData {
class ItemTypesConfig;
}
namespace Requirements::Service {
class IRequirementsService;
}
namespace Game::Map {
class IItemsModelsCollection;
class IFieldDataProvider;
namespace View {
class IMapItemsCollectionService;
}
namespace Locations {
class ILocationDataProvider;
}
}  // namespace Game::Map
namespace Game::Workers {
class IWorkerDataProvider;
}
namespace Game::Fireflies {
class IFirefliesService;
}
namespace Game::Drones {
class IDroneService;
}
namespace Models {
struct DroneModel;
}

namespace Tutorial::SoftTutorial {

using ConfigsData::Tutorial::SoftTutorialData;
using ConfigsData::Tutorial::SoftTutorialStep;

// What the handlers use of the game. A handler whose collaborator is missing is not made (its
// factory logs the gap), so the tutorial does not run.
struct SoftTutorialServices {
    engine::SignalBus* SignalBus = nullptr;
    ::Models::TutorialDataModel* TutorialModel = nullptr;
    std::function<void()> UploadTutorials;
    // The item-type chains (ItemTypesConfig); null without configuration.
    std::function<const ConfigsData::ItemTypesConfig*()> ItemTypes;
    ::Requirements::Service::IRequirementsService* Requirements = nullptr;
    ::Game::Map::IItemsModelsCollection* ItemsModelsCollection = nullptr;
    ::Game::Map::View::IMapItemsCollectionService* MapItemsCollection = nullptr;
    ::Game::Map::IFieldDataProvider* FieldDataProvider = nullptr;
    ::Game::Map::Locations::ILocationDataProvider* LocationDataProvider = nullptr;
    ::Game::Workers::IWorkerDataProvider* WorkerDataProvider = nullptr;
    IArrowService* Arrows = nullptr;
    // The active UI object at this name or slash-separated path in any loaded scene; null when
    // there is none (or it is inactive).
    std::function<engine::ViewObject*(const std::string& path)> FindActiveObject;
    // The buy button of a location's purchase panel while the panel is shown; null otherwise.
    std::function<engine::ViewObject*(const std::string& locationId)> PurchaseButton;
    // Whether the window of this type is the characters' quests window.
    std::function<bool(std::type_index)> IsQuestsWindow;
    ::Game::Fireflies::IFirefliesService* Fireflies = nullptr;
    ::Game::Drones::IDroneService* Drones = nullptr;
    // The view of a field drone; null when it has none (yet).
    std::function<engine::ViewObject*(const ::Models::DroneModel&)> DroneView;
    // Whether a hard tutorial runs now (unset: asked on the signal bus).
    std::function<bool()> HardTutorialRunning;
    // Whether the window of this type is the shop (goods bought there arrive by drone).
    std::function<bool(std::type_index)> IsShopWindow;
};

// ---- unlock handlers ----------------------------------------------------------------------------

class SoftTutorialUnlockConditionHandler {
public:
    virtual ~SoftTutorialUnlockConditionHandler() = default;
    const SoftTutorialData* TutorialData = nullptr;
    std::function<void(SoftTutorialUnlockConditionHandler&)> TutorialUnlocked;
    void SetTutorialData(const SoftTutorialData& data) { TutorialData = &data; }
    // Starts watching (the handler may report inside this call when its goal is met already).
    virtual void Start() = 0;
    void RemoveSubscriptions() { OnRemoveSubscriptions(); }

protected:
    virtual void OnRemoveSubscriptions() { connection_.Disconnect(); }
    void SendTutorialUnlocked();
    engine::ScopedConnection connection_;
    bool reported_ = false;
};

// Unlocks on the signal S whose test holds.
template <typename S>
class SignalUnlockHandler : public SoftTutorialUnlockConditionHandler {
public:
    SignalUnlockHandler(engine::SignalBus& bus, std::function<bool(const S&)> test) : bus_(bus), test_(std::move(test)) {}
    void Start() override;

private:
    engine::SignalBus& bus_;
    std::function<bool(const S&)> test_;
};

// Unlocks when a counting requirement of the requirement engine is fulfilled (also at once,
// when the goal is met already).
class RequirementUnlockHandler : public SoftTutorialUnlockConditionHandler {
public:
    RequirementUnlockHandler(::Requirements::Service::IRequirementsService& service, ::Requirements::RequirementPtr requirement)
        : service_(service), requirement_(std::move(requirement)) {}
    ~RequirementUnlockHandler() override;
    void Start() override;

protected:
    void OnRemoveSubscriptions() override;

private:
    ::Requirements::Service::IRequirementsService& service_;
    ::Requirements::RequirementPtr requirement_;
    std::uint64_t subscription_ = 0;
};

// Unlocks on the first firefly created after it started.
class FireflyUnlockHandler final : public SoftTutorialUnlockConditionHandler {
public:
    explicit FireflyUnlockHandler(::Game::Fireflies::IFirefliesService& fireflies) : fireflies_(fireflies) {}
    ~FireflyUnlockHandler() override;
    void Start() override;

protected:
    void OnRemoveSubscriptions() override;

private:
    ::Game::Fireflies::IFirefliesService& fireflies_;
    std::uint64_t subscription_ = 0;
};

// Null (logged) for a kind without a handler or a missing collaborator.
std::unique_ptr<SoftTutorialUnlockConditionHandler> CreateUnlockHandler(const SoftTutorialData& data,
                                                                        SoftTutorialServices& services);

// Whether an energy collectable of the chain lies on the field ready to be tapped.
bool ReadyCollectableOfChain(const SoftTutorialServices& services, const std::string& chainId);

// ---- complete handlers --------------------------------------------------------------------------

class SoftTutorialCompleteConditionHandler {
public:
    virtual ~SoftTutorialCompleteConditionHandler() = default;
    const SoftTutorialData* Data = nullptr;
    ::Models::TutorialDataModel* TutorialModel = nullptr;
    engine::SignalBus* SignalBus = nullptr;
    std::function<void(SoftTutorialCompleteConditionHandler&)> ChangeProgress;
    std::function<void(SoftTutorialCompleteConditionHandler&)> TutorialComplete;
    // True when the tutorial has just been completed; false when its steps run again.
    virtual bool TryCompleteAfterAllSteps() = 0;

protected:
    void ChangeStepProgress();
    void CompleteTutorial();
};

class FinishAllStepsCompleteConditionHandler final : public SoftTutorialCompleteConditionHandler {
public:
    explicit FinishAllStepsCompleteConditionHandler(int completeTimes) : completeTimes_(completeTimes) {}
    bool TryCompleteAfterAllSteps() override;

private:
    int completeTimes_;
};

class RemoveAllObstaclesCompleteConditionHandler final : public SoftTutorialCompleteConditionHandler {
public:
    RemoveAllObstaclesCompleteConditionHandler(SoftTutorialServices& services, std::string obstacleId, std::string locationId)
        : services_(services), obstacleId_(std::move(obstacleId)), locationId_(std::move(locationId)) {}
    bool TryCompleteAfterAllSteps() override;

private:
    SoftTutorialServices& services_;
    std::string obstacleId_;
    std::string locationId_;
};

std::unique_ptr<SoftTutorialCompleteConditionHandler> CreateCompleteHandler(const SoftTutorialData& data,
                                                                            SoftTutorialServices& services);

// ---- step handlers ------------------------------------------------------------------------------

class SoftTutorialStepHandler {
public:
    static constexpr double ButtonWatchSeconds = 0.2;
    static constexpr double ObjectLookupSeconds = 1.0;

    explicit SoftTutorialStepHandler(SoftTutorialServices& services) : services_(services) {}
    virtual ~SoftTutorialStepHandler();

    const SoftTutorialData* TutorialData = nullptr;
    const SoftTutorialStep* StepData = nullptr;
    std::function<void(SoftTutorialStepHandler&)> StepComplete;
    std::function<void(SoftTutorialStepHandler&)> StepCanceled;

    void SetStepData(const SoftTutorialData& tutorial, const SoftTutorialStep& step) {
        TutorialData = &tutorial;
        StepData = &step;
    }
    void ShowTutorial() { OnStepStarted(); }
    void RemoveSubscriptions();

    // What the step points at now (for the state dump and the driver).
    struct Target {
        std::string Name;
        ArrowTargetKind Kind = ArrowTargetKind::SceneObject;
        std::string RuntimeId;  // a map item's, when the target is one
        engine::ViewObject* Object = nullptr;
    };
    std::vector<Target> Targets() const;
    // The held button of the button kinds (null otherwise).
    virtual engine::ui::Button* HeldButton() const { return nullptr; }
    virtual const char* Kind() const = 0;
    // Whether the step's arrow flies the camera to its target (such a step waits while a hard
    // tutorial runs: the hard tutorial holds the camera).
    virtual bool MovesCamera() const { return false; }
    bool Reported() const { return reported_; }

protected:
    virtual void OnStepStarted() = 0;
    virtual void OnRemoveSubscriptions() {}

    PointerArrowPosition Side() const;
    void HighlightSceneObject(engine::ViewObject* target, float duration, bool moveCamera, std::string runtimeId = {});
    void HighlightUiOnSceneObject(engine::ViewObject* target, bool moveCamera);
    void HighlightUIObject(engine::ViewObject* target, bool showInMidasMode);
    // The arrow on a map item's view (duration -1, no camera move); a missing view logs `missing`.
    void HighlightMapItem(const std::string& runtimeId, const std::string& missing = {});
    void HideHighlight();
    void HideHighlight(const engine::ViewObject* target);
    void CancelStep();
    void CompleteStep(bool hideHighlight);

    // Holds the button, points at it, listens for its click and watches it every 200 ms: an
    // inactive button cancels the step. The click completes the step.
    void HoldButton(engine::ui::Button& button, bool uiArrow, bool showInMidasMode);
    void ReleaseButton();
    // One look at the held button: an inactive one is let go and the step cancelled.
    void CheckHeldButton();

    SoftTutorialServices& services_;
    engine::TaskScope tasks_{"SoftTutorialStepHandler"};
    engine::ui::Button* button_ = nullptr;
    engine::ViewHandle buttonObject_;
    std::uint64_t clickSubscription_ = 0;

private:
    static engine::Task<void> WatchButton(SoftTutorialStepHandler* self, engine::CancellationToken token);
    void Record(std::shared_ptr<IArrow> arrow, ArrowTargetKind kind, std::string runtimeId);

    struct Recorded {
        std::shared_ptr<IArrow> Arrow;
        ArrowTargetKind Kind;
        std::string RuntimeId;
    };
    std::vector<Recorded> arrows_;
    bool reported_ = false;
};

// Null (logged) for a kind without a handler or a missing collaborator.
std::unique_ptr<SoftTutorialStepHandler> CreateStepHandler(const SoftTutorialData& data, const SoftTutorialStep& step,
                                                           SoftTutorialServices& services);

}  // namespace Tutorial::SoftTutorial
