/*
 * Turns the conditions of a soft tutorial's config into live handlers that watch the game and
 * report back. Three factories, for unlocking, for steps and for completion, match a condition to
 * its concrete config type and check the collaborators it needs; an unknown kind or a missing
 * collaborator is logged and gives null. Unlock and step handlers then wait on signals, events or
 * short polling loops, and a flag in the handler lets one report through. Completion handlers wait
 * for nothing: they are asked once all steps are done. Reports go out through callbacks that the
 * owner sets after creation, and they are the last thing a handler does, since the owner may
 * retire it in response.
 */
#include "guidance/soft_tutorials/SoftTutorialHandlers.hpp"

#include "app/signals/AppSignals.hpp"
#include "app/signals/LocationSignals.hpp"
#include "app/signals/MapItemSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/signals/ProgressionSignals.hpp"
#include "app/signals/QuestSignals.hpp"
#include "app/signals/ShopSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/ui/Button.hpp"
#include "engine/view/ViewObject.hpp"
#include "features/drones/DroneService.hpp"
#include "features/fireflies/FirefliesService.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "field/MapItems/DegradeItemModels.hpp"
#include "field/MapItems/SimpleItemModels.hpp"
#include "field/locations/LocationService.hpp"
#include "field/view/MapItemPresenter.hpp"
#include "field/view/MapView.hpp"
#include "goals/requirements/RequirementTrackers.hpp"
#include "items/workers/WorkerDataProvider.hpp"

#include <algorithm>

namespace Tutorial::SoftTutorial {

namespace Cfg = ::ConfigsData::Tutorial;
using ::Game::Map::MapItems::CollectableItemModel;
using ::Game::Map::MapItems::ObstacleItemModel;

namespace {

// An empty condition pointer casts to null like a wrong type does, so the factories can run their
// whole chain on a tutorial without a condition and end in the unknown-kind branch.
template <typename T, typename Base>
const T* As(const std::shared_ptr<Base>& condition) {
    return dynamic_cast<const T*>(condition.get());
}

// The first active button on the object or below it.
engine::ui::Button* FirstActiveButton(engine::ViewObject* object) {
    // Accepts null so that callers can pass the result of a lookup straight in. An inactive object
    // counts as having no button, which keeps the polling callers waiting until it is shown.
    if (object == nullptr || !object->ActiveInHierarchy()) return nullptr;
    return object->GetComponentInChildren<engine::ui::Button>(false);
}

// Borrows the view from the item's presenter; null when the scene has no item collection or the
// item has no presenter. The pointer is meant for immediate use, not for keeping.
engine::ViewObject* ItemView(const SoftTutorialServices& services, const std::string& runtimeId) {
    if (services.MapItemsCollection == nullptr) return nullptr;
    auto* presenter = services.MapItemsCollection->GetMapItem(runtimeId);
    return presenter ? &presenter->Object() : nullptr;
}

// Without a model collection the answer is an empty list, so loops over it simply do nothing.
std::vector<std::shared_ptr<::Game::Map::MapItems::BaseMapItemModel>> Playable(const SoftTutorialServices& services,
                                                                               const std::string& designId) {
    if (services.ItemsModelsCollection == nullptr) return {};
    return services.ItemsModelsCollection->FindPlayableItemsWithDesignModelId(designId);
}

// The item types are asked for on each call rather than cached. Null covers both "no item types
// here" and "no chain with this id", so callers need a single test.
const ConfigsData::ItemTypesData* Chain(const SoftTutorialServices& services, const std::string& id) {
    const auto* types = services.ItemTypes ? services.ItemTypes() : nullptr;
    return types ? types->GetItemTypesData(id) : nullptr;
}

// A scene without the worker provider counts as having no work in progress, so this collaborator
// is optional for the obstacle steps.
bool WorkInProgress(const SoftTutorialServices& services, const std::string& runtimeId) {
    return services.WorkerDataProvider != nullptr && services.WorkerDataProvider->IsWorkInProgress(runtimeId);
}

// True means the service is absent and the error has been logged, so factories write "if
// (Missing(...)) return nullptr". Where one condition covers several collaborators, the caller
// tests them itself and passes a literal null to get the message and the true result.
bool Missing(const char* what, const void* service, std::string_view kind) {
    if (service != nullptr) return false;
    engine::log::Error("SoftTutorial: {} needs {}, which this scene lacks; the tutorial does not run", kind, what);
    return true;
}

}  // namespace

// ---- unlock handlers ----------------------------------------------------------------------------

void SoftTutorialUnlockConditionHandler::SendTutorialUnlocked() {
    // The flag is set before anything else runs, so a second trigger raised while unsubscribing or
    // inside the callback is ignored. Subscriptions are dropped before the callback because the
    // owner may retire the handler there.
    if (reported_) return;
    reported_ = true;
    OnRemoveSubscriptions();
    if (TutorialUnlocked) TutorialUnlocked(*this);
}

// The body lives in this source file, which is enough because the signal types are instantiated by
// CreateUnlockHandler below. A signal that fails the test leaves the connection in place, so the
// handler goes on waiting for a later one that passes.
template <typename S>
void SignalUnlockHandler<S>::Start() {
    connection_ = bus_.Connect<S>([this](const S& signal) {
        if (!reported_ && test_(signal)) SendTutorialUnlocked();
    });
}

// The subscription's callback captures this handler, so it has to be gone before the handler is.
// Called from a destructor, the virtual function resolves to this class's own version.
RequirementUnlockHandler::~RequirementUnlockHandler() { OnRemoveSubscriptions(); }

// Subscribing comes before registering: if the requirement is already met and gets fulfilled
// during registration, the event still finds its listener, and subscription_ already holds the id
// needed to unsubscribe.
void RequirementUnlockHandler::Start() {
    subscription_ = requirement_->FulfilEvent().Subscribe([this](::Requirements::IRequirement&) { SendTutorialUnlocked(); });
    service_.RegisterRequirement(requirement_);
}

// Reached both from SendTutorialUnlocked and from the destructor; the zero id turns the second
// call into a no-op. When the requirement was fulfilled it is left as it is, and when the handler
// goes away while still waiting it is cancelled.
void RequirementUnlockHandler::OnRemoveSubscriptions() {
    if (subscription_ == 0) return;
    requirement_->FulfilEvent().Unsubscribe(subscription_);
    // Cleared before the cancel below, so that a call coming back in from the cancellation stops
    // at the check above.
    subscription_ = 0;
    // The tracker lets go of a cancelled requirement.
    if (!requirement_->Fulfilled() && !requirement_->Cancelled()) requirement_->Cancel();
}

FireflyUnlockHandler::~FireflyUnlockHandler() { OnRemoveSubscriptions(); }

// Waits for a firefly created from now on; those already flying do not unlock the tutorial.
void FireflyUnlockHandler::Start() {
    subscription_ = fireflies_.NewFireflyCreateEvent.Subscribe([this](::Game::Fireflies::FireflyPtr) { SendTutorialUnlocked(); });
}

// Runs on unlock and again from the destructor. The zeroed id keeps the second run from
// unsubscribing twice.
void FireflyUnlockHandler::OnRemoveSubscriptions() {
    if (subscription_ == 0) return;
    fireflies_.NewFireflyCreateEvent.Unsubscribe(subscription_);
    subscription_ = 0;
}

// Looks through the designs of the chain and stops at the first playable item that can be
// collected right now. An unknown chain, an empty one, or one whose items are all still not
// collectable gives false.
bool ReadyCollectableOfChain(const SoftTutorialServices& services, const std::string& chainId) {
    const auto* chain = Chain(services, chainId);
    if (chain == nullptr) return false;
    for (const std::string& designId : chain->ItemIds)
        for (const auto& item : Playable(services, designId))
            if (const auto* collectable = dynamic_cast<const CollectableItemModel*>(item.get()); collectable && collectable->Collectable())
                return true;
    return false;
}

// The two requirement-based kinds are handled ahead of the signal bus check, so they work in a
// scene without a bus; the kinds after that check are refused without one. The handler is returned
// with its data set but not started: the caller attaches its callback and then calls Start.
std::unique_ptr<SoftTutorialUnlockConditionHandler> CreateUnlockHandler(const SoftTutorialData& data,
                                                                        SoftTutorialServices& services) {
    const auto& condition = data.UnlockCondition;
    if (!condition) {
        engine::log::Error("Unknown tutorial condition type {}", "(none)");
        return nullptr;
    }
    const std::string_view kind = condition->TypeName();
    std::unique_ptr<SoftTutorialUnlockConditionHandler> handler;
    engine::SignalBus* bus = services.SignalBus;
    if (const auto* c = As<Cfg::HardTutorialStepCompleteUnlockCondition>(condition)) {
        // Checked before the handler is built, because its constructor takes the service by
        // reference.
        if (Missing("the requirement service", services.Requirements, kind)) return nullptr;
        handler = std::make_unique<RequirementUnlockHandler>(
            *services.Requirements, std::make_shared<::Requirements::Implementation::TutorialStepCompletedRequirement>(c->StepId));
    } else if (const auto* c = As<Cfg::StoryQuestCompleteUnlockCondition>(condition)) {
        if (Missing("the requirement service", services.Requirements, kind)) return nullptr;
        handler = std::make_unique<RequirementUnlockHandler>(
            *services.Requirements, std::make_shared<::Requirements::Implementation::StoryQuestCompletedRequirement>(c->QuestId));
    } else if (Missing("the signal bus", bus, kind)) {
        // This branch sits in the middle of the chain on purpose: the branches below may
        // dereference the bus without testing it. A new kind that does not need the bus belongs
        // above it.
        return nullptr;
    } else if (const auto* c = As<Cfg::FirstItemAppearanceSoftTutorialUnlockCondition>(condition)) {
        // The design id is copied into the test, so the test does not lean on the config object.
        // The presenter in the signal may be null and is checked before use.
        handler = std::make_unique<SignalUnlockHandler<Signals::Map::MapItemAddedToCollectionSignal>>(
            *bus, [id = c->ItemDesignId](const Signals::Map::MapItemAddedToCollectionSignal& s) {
                return s.MapItemPresenterBase && s.MapItemPresenterBase->DesignModelId() == id;
            });
    } else if (const auto* c = As<Cfg::PurchaseLocationSoftTutorialUnlockCondition>(condition)) {
        handler = std::make_unique<SignalUnlockHandler<Signals::Location::LocationPurchasedSignal>>(
            *bus, [id = c->LocationId](const Signals::Location::LocationPurchasedSignal& s) { return s.LocationId == id; });
    } else if (const auto* c = As<Cfg::OutOfEnergySoftTutorialUnlockCondition>(condition)) {
        // The model is checked once here and then dereferenced on each signal. The test holds the
        // services by reference, so they have to outlive the handler.
        if (Missing("the tutorial model", services.TutorialModel, kind)) return nullptr;
        handler = std::make_unique<SignalUnlockHandler<Signals::UI::NotEnoughEnergySignal>>(
            *bus, [&services, chain = c->EnergyCollectionId](const Signals::UI::NotEnoughEnergySignal&) {
                using Type = ::Models::TutorialDataModel::HardTutorialType;
                // Both conditions are judged when the player runs out of energy, not when the
                // handler is made. If the hard tutorial's energy step is still open, or nothing in
                // the chain can be collected, this signal is passed over and the next one is
                // tested afresh.
                if (!services.TutorialModel->IsHardTutorialStepComplete(Type::EnergyBonus)) return false;
                return ReadyCollectableOfChain(services, chain);
            });
    } else if (const auto* c = As<Cfg::CollectItemSoftTutorialUnlockCondition>(condition)) {
        handler = std::make_unique<SignalUnlockHandler<Signals::MapItems::ItemCollectedSignal>>(
            *bus, [id = c->ItemDesignId](const Signals::MapItems::ItemCollectedSignal& s) { return s.DesignId == id; });
    } else if (As<Cfg::FireflySoftTutorialUnlockCondition>(condition)) {
        if (Missing("the fireflies", services.Fireflies, kind)) return nullptr;
        handler = std::make_unique<FireflyUnlockHandler>(*services.Fireflies);
    } else {
        engine::log::Error("Unknown tutorial condition type {}", kind);
        return nullptr;
    }
    handler->SetTutorialData(data);
    return handler;
}

// ---- complete handlers --------------------------------------------------------------------------

void SoftTutorialCompleteConditionHandler::ChangeStepProgress() {
    // Reports a finished pass that was not the last one. The new count is already stored in the
    // tutorial model by then, so a listener that saves the model writes the right number.
    if (ChangeProgress) ChangeProgress(*this);
}

// Announces the completion on the bus under the tutorial's id with a prefix, so a tutorial "Bees"
// goes out as "Soft_Bees" and can be told apart from a step named "Bees". The bus is optional. The
// callback comes last, since the owner may retire this handler in it.
void SoftTutorialCompleteConditionHandler::CompleteTutorial() {
    if (SignalBus) SignalBus->Fire(Signals::Tutorial::TutorialStepCompleteSignal{"Soft_" + Data->Id});
    if (TutorialComplete) TutorialComplete(*this);
}

bool FinishAllStepsCompleteConditionHandler::TryCompleteAfterAllSteps() {
    // With a required count of 1 or less a single pass is enough, and the stored progress is
    // neither read nor written.
    if (completeTimes_ < 2) {
        CompleteTutorial();
        return true;
    }
    // A negative stored value counts as zero passes. With three passes required, a stored -1
    // becomes 1 and then 2, both returning false, and the third pass stores 3 and completes the
    // tutorial.
    const int progress = std::max(0, TutorialModel->GetSoftTutorialProgress(Data->Id)) + 1;
    // Stored before either report goes out, so that listeners of both find the new count in the
    // model.
    TutorialModel->SetSoftTutorialProgress(Data->Id, progress);
    if (progress < completeTimes_) {
        ChangeStepProgress();
        return false;
    }
    CompleteTutorial();
    return true;
}

// Completes when exactly one obstacle of the given design is left in the location and it stands at
// its last state. It is evaluated from the current map when the steps are done and keeps no count
// of its own. Without one of the three collaborators, or with a location that has no cells on
// record, the answer is false.
bool RemoveAllObstaclesCompleteConditionHandler::TryCompleteAfterAllSteps() {
    auto* locations = services_.LocationDataProvider;
    auto* field = services_.FieldDataProvider;
    auto* items = services_.ItemsModelsCollection;
    if (locations == nullptr || field == nullptr || items == nullptr) return false;
    const auto cells = locations->GetCellCoordinatesForLocation(locationId_);
    if (!cells) return false;
    // Distinct obstacles: one that covers several cells is one obstacle.
    std::vector<std::shared_ptr<::Game::Map::MapItems::BaseMapItemModel>> found;
    for (const auto& cell : *cells) {
        const std::string runtimeId = field->GetItemRuntimeIdAtCell(cell);
        if (runtimeId.empty()) continue;
        auto model = items->GetItemModel(runtimeId);
        const auto* obstacle = dynamic_cast<const ObstacleItemModel*>(model.get());
        if (obstacle == nullptr || obstacle->DesignId() != obstacleId_) continue;
        // Compares model pointers, which relies on the collection handing out the same model for
        // the same runtime id.
        if (std::find(found.begin(), found.end(), model) != found.end()) continue;
        found.push_back(model);
        // A second distinct obstacle already settles the answer, so the remaining cells need not
        // be read.
        if (found.size() >= 2) return false;
    }
    if (found.size() != 1) return false;
    const auto* last = dynamic_cast<const ObstacleItemModel*>(found.front().get());
    // State indexes start at zero: an obstacle with 3 states passes at index 2 and fails at 0 or
    // 1.
    if (last->CurrentStateIndex() != last->StateCount() - 1) return false;
    CompleteTutorial();
    return true;
}

// The tutorial model is required for both kinds even though only the pass counter uses it here,
// while the signal bus may be null. The unknown-kind branch has already returned when the
// condition is empty, so the condition can be dereferenced after the chain.
std::unique_ptr<SoftTutorialCompleteConditionHandler> CreateCompleteHandler(const SoftTutorialData& data,
                                                                            SoftTutorialServices& services) {
    std::unique_ptr<SoftTutorialCompleteConditionHandler> handler;
    if (const auto* c = As<Cfg::FinishAllStepsSoftTutorialCompleteCondition>(data.CompleteCondition)) {
        handler = std::make_unique<FinishAllStepsCompleteConditionHandler>(c->CompleteTimesNum);
    } else if (const auto* c = As<Cfg::RemoveAllObstaclesSoftTutorialCompleteCondition>(data.CompleteCondition)) {
        handler = std::make_unique<RemoveAllObstaclesCompleteConditionHandler>(services, c->ObstacleId, c->LocationId);
    } else {
        engine::log::Error("Unknown tutorial condition type {}",
                           data.CompleteCondition ? data.CompleteCondition->TypeName() : std::string_view("(none)"));
        return nullptr;
    }
    if (Missing("the tutorial model", services.TutorialModel, data.CompleteCondition->TypeName())) return nullptr;
    // Kept as a plain pointer: the tutorial data has to outlive the handler.
    handler->Data = &data;
    handler->TutorialModel = services.TutorialModel;
    handler->SignalBus = services.SignalBus;
    return handler;
}

// ---- the step handler base ----------------------------------------------------------------------

SoftTutorialStepHandler::~SoftTutorialStepHandler() {
    // Tasks stop first, because their coroutines work on this object. OnRemoveSubscriptions cannot
    // be used here, as the derived part is already destroyed; a step kind holding plain event ids
    // therefore needs a destructor of its own, as the firefly step has. The button pointer is
    // touched only while its object is alive.
    tasks_.Dispose();
    if (button_ != nullptr && buttonObject_.IsAlive() && clickSubscription_ != 0) button_->onClick.Unsubscribe(clickSubscription_);
}

// Full teardown for the owner: polling stops, then the held button is let go, then the step kind
// drops its own connections. With the tasks stopped first, the button watch cannot mistake the
// release for a lost button.
void SoftTutorialStepHandler::RemoveSubscriptions() {
    tasks_.Dispose();
    ReleaseButton();
    OnRemoveSubscriptions();
}

// Falls back to Top while no step data is set, which is the case inside the constructors of the
// step kinds, since CreateStepHandler sets the data afterwards.
PointerArrowPosition SoftTutorialStepHandler::Side() const {
    return StepData ? StepData->ArrowPosition : PointerArrowPosition::Top;
}

// Null arrows are dropped here, so the rest of the class can dereference what is in arrows_
// without a check. An arrow that is shown but not recorded would be missed by HideHighlight.
void SoftTutorialStepHandler::Record(std::shared_ptr<IArrow> arrow, ArrowTargetKind kind, std::string runtimeId) {
    if (arrow) arrows_.push_back({std::move(arrow), kind, std::move(runtimeId)});
}

// The runtime id is stored beside the arrow so that Targets can say which map item it points at;
// it stays empty for targets that are not map items, such as fireflies and drones.
void SoftTutorialStepHandler::HighlightSceneObject(engine::ViewObject* target, float duration, bool moveCamera,
                                                   std::string runtimeId) {
    if (services_.Arrows == nullptr) return;
    Record(services_.Arrows->Show(target, ArrowTargetKind::SceneObject, Side(), duration, moveCamera),
           ArrowTargetKind::SceneObject, std::move(runtimeId));
}

void SoftTutorialStepHandler::HighlightUiOnSceneObject(engine::ViewObject* target, bool moveCamera) {
    if (services_.Arrows == nullptr) return;
    Record(services_.Arrows->Show(target, ArrowTargetKind::MapUi, Side(), -1.0f, moveCamera), ArrowTargetKind::MapUi, {});
}

void SoftTutorialStepHandler::HighlightUIObject(engine::ViewObject* target, bool showInMidasMode) {
    if (services_.Arrows == nullptr) return;
    auto arrow = services_.Arrows->Show(target, ArrowTargetKind::ScreenUi, Side(), -1.0f, false);
    // Has to happen before Record, which takes the pointer over.
    if (arrow) arrow->ShowInMidasMode(showInMidasMode);
    Record(std::move(arrow), ArrowTargetKind::ScreenUi, {});
}

// The second argument is the id named in the error, usually the design id, which says more to a
// config author than a runtime id. Left empty, a missing view is skipped in silence. Either way
// the step itself goes on.
void SoftTutorialStepHandler::HighlightMapItem(const std::string& runtimeId, const std::string& missing) {
    engine::ViewObject* view = ItemView(services_, runtimeId);
    if (view == nullptr) {
        if (!missing.empty()) engine::log::Error("can't start soft tutorial because item {} was not found", missing);
        return;
    }
    HighlightSceneObject(view, -1.0f, false, runtimeId);
}

void SoftTutorialStepHandler::HideHighlight() {
    // The list is taken out of the member before the loop, so a call back into this handler from
    // Hide cannot change what is being walked. The clear leaves the member reliably empty, which a
    // move alone does not promise.
    auto arrows = std::move(arrows_);
    arrows_.clear();
    for (auto& recorded : arrows) recorded.Arrow->Hide();
}

// Hides the first arrow pointing at the target and does nothing if there is none.
void SoftTutorialStepHandler::HideHighlight(const engine::ViewObject* target) {
    for (auto it = arrows_.begin(); it != arrows_.end(); ++it) {
        if (it->Arrow->TargetObject() == target) {
            // This copy keeps the arrow alive once its entry is erased. The erase also invalidates
            // the iterator, so the function has to return rather than go on looping.
            auto arrow = it->Arrow;
            arrows_.erase(it);
            arrow->Hide();
            return;
        }
    }
}

// Arrows whose target no longer exists are left out. The object pointers in the result are
// borrowed and should be used at once, not stored.
std::vector<SoftTutorialStepHandler::Target> SoftTutorialStepHandler::Targets() const {
    std::vector<Target> out;
    for (const auto& recorded : arrows_) {
        engine::ViewObject* object = recorded.Arrow->TargetObject();
        if (object == nullptr) continue;
        out.push_back({object->Name(), recorded.Kind, recorded.RuntimeId, object});
    }
    return out;
}

// Shares its flag with CompleteStep, so a step ends one way: whichever comes first wins and the
// other is ignored. The flag goes up before the arrows are hidden and the owner is told, which
// also stops repeated calls from inside those.
void SoftTutorialStepHandler::CancelStep() {
    if (reported_) return;
    reported_ = true;
    HideHighlight();
    if (StepCanceled) StepCanceled(*this);
}

// With hideHighlight false the arrows stay up after the step has ended; the energy step uses this
// to let its timed arrow run out by itself. The callback comes last because the owner may retire
// the handler in it.
void SoftTutorialStepHandler::CompleteStep(bool hideHighlight) {
    if (reported_) return;
    reported_ = true;
    if (hideHighlight) HideHighlight();
    if (StepComplete) StepComplete(*this);
}

// Points an arrow at the button, waits for its click, and cancels the step if the button goes away
// unclicked. The uiArrow flag chooses between an arrow for screen UI and one for UI attached to a
// map object; showInMidasMode matters for the screen arrow alone.
void SoftTutorialStepHandler::HoldButton(engine::ui::Button& button, bool uiArrow, bool showInMidasMode) {
    button_ = &button;
    // The handle tells whether the button's object still exists, which the plain button pointer
    // cannot. The pointer is used only after the handle has been asked.
    buttonObject_ = button.Object().Handle();
    if (uiArrow) {
        HighlightUIObject(&button.Object(), showInMidasMode);
    } else {
        HighlightUiOnSceneObject(&button.Object(), false);
    }
    clickSubscription_ = button.onClick.Subscribe([this] {
        // Let go before completing: a click often closes the window the button is in, and the
        // watch would otherwise take that for a lost button.
        ReleaseButton();
        CompleteStep(true);
    });
    // Started last, because the loop ends at once when no button is held and may cancel the step
    // on its first check.
    tasks_.Spawn(WatchButton(this, tasks_.Token()));
}

// May be called repeatedly; after the first call there is no button and no subscription id left.
// If the object has been destroyed, the unsubscribe is skipped and just the fields are reset.
void SoftTutorialStepHandler::ReleaseButton() {
    if (button_ != nullptr && buttonObject_.IsAlive() && clickSubscription_ != 0) button_->onClick.Unsubscribe(clickSubscription_);
    button_ = nullptr;
    buttonObject_ = {};
    clickSubscription_ = 0;
}

void SoftTutorialStepHandler::CheckHeldButton() {
    if (button_ == nullptr || reported_) return;
    engine::ViewObject* object = buttonObject_.Get();
    // The order of the tests matters: a destroyed object gives null here, and the button pointer
    // behind it must not be touched in that case.
    if (object != nullptr && object->ActiveInHierarchy() && button_->IsActiveAndEnabled()) return;
    // Released first, so that the owner's reaction to the cancellation meets a handler that no
    // longer holds a button.
    ReleaseButton();
    CancelStep();
}

// Checks first and waits afterwards, so a button that is already unusable when it is taken cancels
// the step without a delay. The coroutine works on the handler through a plain pointer, which is
// why it runs in the handler's own task scope.
engine::Task<void> SoftTutorialStepHandler::WatchButton(SoftTutorialStepHandler* self, engine::CancellationToken token) {
    while (self->button_ != nullptr && !self->reported_ && !token.IsCancellationRequested()) {
        self->CheckHeldButton();
        // The check above may just have released the button and cancelled the step; leaving here
        // avoids one more pointless wait.
        if (self->button_ == nullptr) co_return;
        co_await engine::Delay(ButtonWatchSeconds, token);
    }
}

// ---- the step kinds -----------------------------------------------------------------------------

namespace {

using Signals::MapItems::MapItemPressedSignal;

// Points at all playable items of one design, including those that appear later, and ends when one
// of them is pressed.
class ClickOnMapItemStepHandler final : public SoftTutorialStepHandler {
public:
    ClickOnMapItemStepHandler(SoftTutorialServices& services, std::string designId)
        : SoftTutorialStepHandler(services), designId_(std::move(designId)) {
        // Connected at construction rather than at the start of the step, so a press that arrives
        // before OnStepStarted is already heard. The bus may be used here because
        // CreateStepHandler has checked it.
        pressed_ = services.SignalBus->Connect<MapItemPressedSignal>([this](const MapItemPressedSignal& s) {
            if (s.ItemDesignId != designId_) return;
            // Both connections go before the step completes; otherwise an item added during
            // completion would still get a new arrow.
            OnRemoveSubscriptions();
            CompleteStep(true);
        });
    }
    const char* Kind() const override { return "ClickOnMapItem"; }

protected:
    void OnStepStarted() override {
        for (const auto& item : Playable(services_, designId_)) HighlightMapItem(item->RuntimeId(), designId_);
        // Nothing suspends between the loop above and this connection, so an item is covered by
        // one or the other.
        added_ = services_.SignalBus->Connect<Signals::Map::MapItemAddedToCollectionSignal>(
            [this](const Signals::Map::MapItemAddedToCollectionSignal& s) {
                if (s.MapItemPresenterBase && s.MapItemPresenterBase->DesignModelId() == designId_) {
                    HighlightSceneObject(&s.MapItemPresenterBase->Object(), -1.0f, false, s.MapItemPresenterBase->RuntimeId());
                }
            });
    }
    void OnRemoveSubscriptions() override {
        pressed_.Disconnect();
        added_.Disconnect();
    }

private:
    std::string designId_;
    engine::ScopedConnection pressed_, added_;
};

// Waits for a UI object to appear under a path, then holds the first active button on it. From
// there the base class handles both the click and the loss of the button.
class ClickOnUIButtonStepHandler final : public SoftTutorialStepHandler {
public:
    ClickOnUIButtonStepHandler(SoftTutorialServices& services, std::string path, bool showInMidasMode)
        : SoftTutorialStepHandler(services), path_(std::move(path)), showInMidasMode_(showInMidasMode) {}
    const char* Kind() const override { return "ClickOnUIButton"; }
    // Gives null as soon as the button's object is destroyed, even though button_ itself is reset
    // later, by the watch loop.
    engine::ui::Button* HeldButton() const override { return buttonObject_.IsAlive() ? button_ : nullptr; }

protected:
    void OnStepStarted() override { tasks_.Spawn(LookUp(this, tasks_.Token())); }

private:
    static engine::Task<void> LookUp(ClickOnUIButtonStepHandler* self, engine::CancellationToken token) {
        engine::ui::Button* button = nullptr;
        while (!self->Reported() && !token.IsCancellationRequested()) {
            engine::ViewObject* found = self->services_.FindActiveObject ? self->services_.FindActiveObject(self->path_) : nullptr;
            // An object that is found but inactive, or has no active button yet, counts as not
            // found, so the search goes on until the button can really be pressed.
            button = FirstActiveButton(found);
            if (button != nullptr) break;
            co_await engine::Delay(ObjectLookupSeconds, token);
        }
        // The loop also ends without a button when the step was reported or its tasks were
        // cancelled during the search.
        if (button == nullptr) co_return;
        // The watch loop is a task of its own; this one ends here.
        self->HoldButton(*button, true, self->showInMidasMode_);
    }

    std::string path_;
    bool showInMidasMode_;
};

// Points at one item for each design in the chain and ends when any item of that chain is
// collected, whether or not it had an arrow.
class CollectItemStepHandler final : public SoftTutorialStepHandler {
public:
    CollectItemStepHandler(SoftTutorialServices& services, std::string chainId)
        : SoftTutorialStepHandler(services), chainId_(std::move(chainId)) {}
    const char* Kind() const override { return "CollectItem"; }

protected:
    void OnStepStarted() override {
        const auto* chain = Chain(services_, chainId_);
        if (chain == nullptr) {
            engine::log::Error("SoftTutorial: no item chain {}", chainId_);
            return;
        }
        bool requested = false;
        for (const std::string& designId : chain->ItemIds) {
            for (const auto& item : Playable(services_, designId)) {
                const auto* collectable = dynamic_cast<const CollectableItemModel*>(item.get());
                // Skips collectables that are not ready. An item of another model type is
                // accepted, unlike in the energy step, which insists on a ready collectable.
                if (collectable != nullptr && !collectable->Collectable()) continue;
                HighlightMapItem(item->RuntimeId());
                requested = true;
                // One arrow per design: a chain of A, B and C with two ready A items, no B and one
                // C ends up with two arrows.
                break;
            }
        }
        if (!requested) return;
        collected_ = services_.SignalBus->Connect<Signals::MapItems::ItemCollectedSignal>(
            [this](const Signals::MapItems::ItemCollectedSignal& s) {
                const auto* types = services_.ItemTypes ? services_.ItemTypes() : nullptr;
                // Works back from the collected design to its chain, so collecting a higher or
                // lower item of the same chain also ends the step.
                const auto* chain = types ? types->GetObjectProgression(s.DesignId) : nullptr;
                if (chain == nullptr || chain->Id != chainId_) return;
                collected_.Disconnect();
                CompleteStep(true);
            });
    }
    void OnRemoveSubscriptions() override { collected_.Disconnect(); }

private:
    std::string chainId_;
    engine::ScopedConnection collected_;
};

// Flies the camera to the first ready collectable of the chain and completes at once, without
// waiting for the item to be collected. It therefore needs no connections.
class CollectEnergyStepHandler final : public SoftTutorialStepHandler {
public:
    static constexpr float ArrowSeconds = 5.0f;
    CollectEnergyStepHandler(SoftTutorialServices& services, std::string chainId)
        : SoftTutorialStepHandler(services), chainId_(std::move(chainId)) {}
    const char* Kind() const override { return "CollectEnergy"; }
    bool MovesCamera() const override { return true; }

protected:
    void OnStepStarted() override {
        const auto* chain = Chain(services_, chainId_);
        if (chain == nullptr) return;
        for (const std::string& designId : chain->ItemIds) {
            for (const auto& item : Playable(services_, designId)) {
                const auto* collectable = dynamic_cast<const CollectableItemModel*>(item.get());
                if (collectable == nullptr || !collectable->Collectable()) continue;
                HighlightSceneObject(ItemView(services_, item->RuntimeId()), ArrowSeconds, true, item->RuntimeId());
                // The arrow is left up on purpose: its own duration ends it while the tutorial
                // moves on to the next step.
                CompleteStep(false);
                // The step has been reported, so no further item may get an arrow.
                return;
            }
        }
    }

private:
    std::string chainId_;
};

// Points at the obstacles of one design inside one location and ends when one of them is pressed.
// If work on one is already running, the press has in effect happened and the step completes
// immediately.
class ObstacleClickStepHandler final : public SoftTutorialStepHandler {
public:
    ObstacleClickStepHandler(SoftTutorialServices& services, std::string obstacleId, std::string locationId)
        : SoftTutorialStepHandler(services), obstacleId_(std::move(obstacleId)), locationId_(std::move(locationId)) {}
    const char* Kind() const override { return "ObstacleClick"; }

protected:
    void OnStepStarted() override {
        // A location without cells on record becomes an empty list: no arrows are shown, but the
        // press below is still listened for.
        const auto cells = services_.LocationDataProvider->GetCellCoordinatesForLocation(locationId_);
        std::vector<std::string> found;
        for (const auto& cell : cells.value_or(std::vector<::Game::Map::CellCoordinates>{})) {
            const std::string runtimeId = services_.FieldDataProvider->GetItemRuntimeIdAtCell(cell);
            if (runtimeId.empty()) continue;
            auto model = services_.ItemsModelsCollection->GetItemModel(runtimeId);
            const auto* obstacle = dynamic_cast<const ObstacleItemModel*>(model.get());
            if (obstacle == nullptr || obstacle->DesignId() != obstacleId_) continue;
            // Decided during the scan, before any arrow is shown; the ids are gathered first so
            // that arrows do not flash up and vanish when a later cell ends the step.
            if (WorkInProgress(services_, runtimeId)) {
                CompleteStep(true);
                return;
            }
            // An obstacle that covers several cells turns up once per cell and should get a single
            // arrow.
            if (std::find(found.begin(), found.end(), runtimeId) == found.end()) found.push_back(runtimeId);
        }
        for (const auto& runtimeId : found) HighlightMapItem(runtimeId);
        pressed_ = services_.SignalBus->Connect<MapItemPressedSignal>([this](const MapItemPressedSignal& s) {
            if (s.ItemDesignId != obstacleId_) return;
            // The signal carries a cell, not a location, so the location is looked up from it. The
            // same kind of obstacle pressed in another location does not count.
            if (services_.LocationDataProvider->GetLocationIdForCell(s.ItemCoordinates) != locationId_) return;
            pressed_.Disconnect();
            CompleteStep(true);
        });
    }
    void OnRemoveSubscriptions() override { pressed_.Disconnect(); }

private:
    std::string obstacleId_, locationId_;
    engine::ScopedConnection pressed_;
};

// Holds the button shown on an obstacle's view and ends with its click, or at once if work on such
// an obstacle is already running.
class ObstacleDecreaseStepHandler final : public SoftTutorialStepHandler {
public:
    ObstacleDecreaseStepHandler(SoftTutorialServices& services, std::string obstacleId)
        : SoftTutorialStepHandler(services), obstacleId_(std::move(obstacleId)) {}
    const char* Kind() const override { return "ObstacleStartDecrease"; }
    engine::ui::Button* HeldButton() const override { return buttonObject_.IsAlive() ? button_ : nullptr; }

protected:
    void OnStepStarted() override {
        const auto items = Playable(services_, obstacleId_);
        // A pass of its own over all items: running work on the last obstacle has to win over a
        // button found on the first.
        for (const auto& item : items) {
            if (dynamic_cast<const ObstacleItemModel*>(item.get()) != nullptr && WorkInProgress(services_, item->RuntimeId())) {
                CompleteStep(true);
                return;
            }
        }
        for (const auto& item : items) {
            // The first obstacle with an active button is taken. An item without a view passes
            // null through, which FirstActiveButton accepts.
            if (auto* button = FirstActiveButton(ItemView(services_, item->RuntimeId()))) {
                HoldButton(*button, false, false);
                return;
            }
        }
    }

private:
    std::string obstacleId_;
};

// Points at an obstacle that has nothing left to generate, or waits for one to become ready, and
// ends with the next degrade signal.
class ObstacleGenerateStepHandler final : public SoftTutorialStepHandler {
public:
    ObstacleGenerateStepHandler(SoftTutorialServices& services, std::string obstacleId)
        : SoftTutorialStepHandler(services), obstacleId_(std::move(obstacleId)) {}
    const char* Kind() const override { return "ObstacleGenerate"; }

protected:
    void OnStepStarted() override {
        // Connected before the search, so the step can end even when no arrow has been shown yet.
        // The content of the signal is not looked at.
        degrade_ = services_.SignalBus->Connect<Signals::MapItems::MapItemDegradeSignal>(
            [this](const Signals::MapItems::MapItemDegradeSignal&) {
                OnRemoveSubscriptions();
                CompleteStep(true);
            });
        for (const auto& item : Playable(services_, obstacleId_)) {
            const auto* obstacle = dynamic_cast<const ObstacleItemModel*>(item.get());
            if (obstacle != nullptr && obstacle->ItemsLeftForGeneration() <= 0) {
                HighlightMapItem(item->RuntimeId());
                // An arrow is already up, so the ready signal below is not needed.
                return;
            }
        }
        ready_ = services_.SignalBus->Connect<Signals::MapItems::GenerationReadySignal>(
            [this](const Signals::MapItems::GenerationReadySignal& s) {
                // One arrow is enough, so later ready signals are no longer heard.
                ready_.Disconnect();
                HighlightMapItem(s.RuntimeId);
            });
    }
    void OnRemoveSubscriptions() override {
        degrade_.Disconnect();
        ready_.Disconnect();
    }

private:
    std::string obstacleId_;
    engine::ScopedConnection degrade_, ready_;
};

// Points at the purchase button of a location once it can be found and ends when that location is
// bought.
class PurchaseLocationStepHandler final : public SoftTutorialStepHandler {
public:
    PurchaseLocationStepHandler(SoftTutorialServices& services, std::string locationId)
        : SoftTutorialStepHandler(services), locationId_(std::move(locationId)) {}
    const char* Kind() const override { return "PurchaseLocation"; }
    bool MovesCamera() const override { return true; }

protected:
    void OnStepStarted() override {
        // Connected before the button is looked for, so a purchase completes the step whether or
        // not an arrow was ever shown.
        purchased_ = services_.SignalBus->Connect<Signals::Location::LocationPurchasedSignal>(
            [this](const Signals::Location::LocationPurchasedSignal& s) {
                if (s.LocationId != locationId_) return;
                purchased_.Disconnect();
                CompleteStep(true);
            });
        // The lookup function is optional. Without it the error is logged and no arrow appears,
        // but the connection above remains and a purchase still ends the step.
        if (!services_.PurchaseButton) {
            engine::log::Error("Cannot complete soft tutorial. Purchase button for location {} was not found", locationId_);
            return;
        }
        // The panel shows once the location may be bought (and no window is open).
        tasks_.Spawn(LookUp(this, tasks_.Token()));
    }
    void OnRemoveSubscriptions() override { purchased_.Disconnect(); }

private:
    static engine::Task<void> LookUp(PurchaseLocationStepHandler* self, engine::CancellationToken token) {
        while (!self->Reported() && !token.IsCancellationRequested()) {
            // Null means the button is not there yet, and the search repeats after a pause. Once
            // the arrow is up the task is done; the end of the step is left to the purchase
            // signal.
            if (engine::ViewObject* button = self->services_.PurchaseButton(self->locationId_)) {
                self->HighlightUiOnSceneObject(button, true);
                co_return;
            }
            co_await engine::Delay(ObjectLookupSeconds, token);
        }
    }

    std::string locationId_;
    engine::ScopedConnection purchased_;
};

// Points at a character on the map and ends when the quests window opens, by whatever route it was
// opened.
class OpenQuestsWindowStepHandler final : public SoftTutorialStepHandler {
public:
    OpenQuestsWindowStepHandler(SoftTutorialServices& services, std::string characterId)
        : SoftTutorialStepHandler(services), characterId_(std::move(characterId)) {}
    const char* Kind() const override { return "OpenQuestsWindow"; }

protected:
    void OnStepStarted() override {
        for (const auto& item : Playable(services_, characterId_)) HighlightMapItem(item->RuntimeId(), characterId_);
        opened_ = services_.SignalBus->Connect<Signals::UI::WindowOpenSignal>([this](const Signals::UI::WindowOpenSignal& s) {
            // Window types are told apart by a function the scene supplies; without it no window
            // counts as the quests window.
            if (!services_.IsQuestsWindow || !services_.IsQuestsWindow(s.Type)) return;
            opened_.Disconnect();
            CompleteStep(true);
        });
    }
    void OnRemoveSubscriptions() override { opened_.Disconnect(); }

private:
    std::string characterId_;
    engine::ScopedConnection opened_;
};

// Points at the flying fireflies and ends after the given number of different ones has been
// tapped. Arrows follow the fireflies: they are added for new ones and hidden when one is tapped
// or its life ends.
class ClickOnFireflyStepHandler final : public SoftTutorialStepHandler {
public:
    ClickOnFireflyStepHandler(SoftTutorialServices& services, int count)
        : SoftTutorialStepHandler(services), count_(count) {}
    // The two event subscriptions are plain ids that do not release themselves, and the base
    // destructor can no longer reach this class's cleanup.
    ~ClickOnFireflyStepHandler() override { OnRemoveSubscriptions(); }
    const char* Kind() const override { return "ClickOnFirefly"; }

protected:
    void OnStepStarted() override {
        auto& fireflies = *services_.Fireflies;
        tapped_ = services_.SignalBus->Connect<Signals::Fireflies::FireflyTappedSignal>(
            [this](const Signals::Fireflies::FireflyTappedSignal& s) { OnTapped(s.FireFly); });
        created_ = fireflies.NewFireflyCreateEvent.Subscribe([this](::Game::Fireflies::FireflyPtr firefly) { Highlight(firefly); });
        ended_ = fireflies.FireflyLifeEndEvent.Subscribe([this](::Game::Fireflies::FireflyPtr firefly) { Unhighlight(firefly); });
        subscribed_ = true;
        // The create event does not cover fireflies that are already flying, so they are given
        // their arrows here.
        for (const auto& firefly : fireflies.Fireflies()) Highlight(firefly);
    }
    void OnRemoveSubscriptions() override {
        tapped_.Disconnect();
        // The flag, not the ids, says whether there is something to unsubscribe. It keeps cleanup
        // harmless for a step that never started and for the second call from the destructor.
        if (subscribed_) {
            services_.Fireflies->NewFireflyCreateEvent.Unsubscribe(created_);
            services_.Fireflies->FireflyLifeEndEvent.Unsubscribe(ended_);
            subscribed_ = false;
        }
        alreadyTapped_.clear();
    }

private:
    // Null for an empty pointer and for a firefly without a view, so highlighting and
    // unhighlighting both skip it.
    static engine::ViewObject* ViewOf(const ::Game::Fireflies::FireflyPtr& firefly) {
        return firefly && firefly->View() != nullptr ? &firefly->View()->Root() : nullptr;
    }
    void Highlight(const ::Game::Fireflies::FireflyPtr& firefly) {
        if (engine::ViewObject* view = ViewOf(firefly)) HighlightSceneObject(view, -1.0f, false);
    }
    void Unhighlight(const ::Game::Fireflies::FireflyPtr& firefly) {
        if (engine::ViewObject* view = ViewOf(firefly)) HideHighlight(view);
    }
    // Counts distinct fireflies. With a count of 3, taps on A, A, B and C give 1, 1, 2 and 3, and
    // the last completes the step. A count of 1 or less ends it on the first tap.
    void OnTapped(const ::Game::Fireflies::FireflyPtr& firefly) {
        if (!firefly) return;
        // Known by a weak reference, not by address: a new firefly may be built where a tapped
        // one lived, and it counts anew.
        std::erase_if(alreadyTapped_, [](const std::weak_ptr<::Game::Fireflies::FireflyController>& t) { return t.expired(); });
        for (const auto& tapped : alreadyTapped_)
            if (tapped.lock() == firefly) return;
        // Stored as a weak reference, so remembering a tapped firefly does not keep it alive.
        alreadyTapped_.push_back(firefly);
        ++counter_;
        if (counter_ < count_) {
            Unhighlight(firefly);
            return;
        }
        // Stops listening before reporting, so a further tap or a new firefly cannot act on a
        // finished step.
        OnRemoveSubscriptions();
        CompleteStep(true);
    }

    int count_;
    int counter_ = 0;
    std::vector<std::weak_ptr<::Game::Fireflies::FireflyController>> alreadyTapped_;
    engine::ScopedConnection tapped_;
    std::uint64_t created_ = 0, ended_ = 0;
    bool subscribed_ = false;
};

// Points at the field drones; the step ends when one of them is emptied (or leaves the field).
class ClickOnDroneStepHandler final : public SoftTutorialStepHandler {
public:
    // Takes its own copy of the field drones at construction, so a drone that leaves before the
    // step starts is still noticed as gone. The factory has checked that the drone service exists.
    explicit ClickOnDroneStepHandler(SoftTutorialServices& services)
        : SoftTutorialStepHandler(services), highlighted_(services.Drones->FieldDrones()) {}
    const char* Kind() const override { return "ClickOnDrone"; }

protected:
    void OnStepStarted() override {
        for (const auto& drone : highlighted_) Highlight(drone);
        // New drones are looked for when a shop window closes. Those already listed are skipped,
        // so they do not get a second arrow.
        closed_ = services_.SignalBus->Connect<Signals::UI::CloseWindowSignal>([this](const Signals::UI::CloseWindowSignal& s) {
            if (!services_.IsShopWindow || !services_.IsShopWindow(s.Type)) return;
            for (const auto& drone : services_.Drones->FieldDrones()) {
                if (std::find(highlighted_.begin(), highlighted_.end(), drone) != highlighted_.end()) continue;
                // Listed even if no view is found for it, so its leaving the field will also end
                // the step.
                highlighted_.push_back(drone);
                Highlight(drone);
            }
        });
        tasks_.Spawn(Watch(this, tasks_.Token()));
    }
    void OnRemoveSubscriptions() override { closed_.Disconnect(); }

private:
    void Highlight(const std::shared_ptr<::Models::DroneModel>& drone) {
        engine::ViewObject* view = drone && services_.DroneView ? services_.DroneView(*drone) : nullptr;
        if (view != nullptr) HighlightSceneObject(view, -1.0f, false);
    }
    // A highlighted drone that is no longer among the field drones was emptied or switched away.
    bool AnyGone() const {
        // Read afresh on each call. With nothing highlighted the result is false, so an empty
        // field does not end the step.
        const auto& live = services_.Drones->FieldDrones();
        return std::any_of(highlighted_.begin(), highlighted_.end(), [&](const auto& drone) {
            return std::find(live.begin(), live.end(), drone) == live.end();
        });
    }
    static engine::Task<void> Watch(ClickOnDroneStepHandler* self, engine::CancellationToken token) {
        while (!self->Reported() && !token.IsCancellationRequested()) {
            co_await engine::NextFrame(token);
            // Asked again because the step may have been reported or cancelled while the coroutine
            // was waiting for the frame.
            if (self->Reported() || token.IsCancellationRequested()) co_return;
            if (self->AnyGone()) {
                self->OnRemoveSubscriptions();
                self->CompleteStep(true);
                co_return;
            }
        }
    }

    // Holding shared pointers keeps these models alive, so a new drone cannot take the address of
    // one that has gone, and comparing pointers stays reliable.
    std::vector<std::shared_ptr<::Models::DroneModel>> highlighted_;
    engine::ScopedConnection closed_;
};

}  // namespace

// The bus and the arrows are checked for all kinds before anything is built, since one constructor
// already connects to the bus. The handler comes back with its step data set but not started.
std::unique_ptr<SoftTutorialStepHandler> CreateStepHandler(const SoftTutorialData& data, const SoftTutorialStep& step,
                                                           SoftTutorialServices& services) {
    const auto& condition = step.StepCompleteCondition;
    const std::string_view kind = condition ? condition->TypeName() : std::string_view("(none)");
    std::unique_ptr<SoftTutorialStepHandler> handler;
    if (Missing("the signal bus", services.SignalBus, kind) || Missing("the arrows", services.Arrows, kind)) return nullptr;
    // Map steps need both the item models and their presenters, so the two are tested as one.
    // Missing is then given a literal null, which makes it log and return true.
    const bool map = services.ItemsModelsCollection != nullptr && services.MapItemsCollection != nullptr;
    if (const auto* c = As<Cfg::ClickOnMapItemSoftTutorialStepCompleteCondition>(condition)) {
        if (!map && Missing("the map items", nullptr, kind)) return nullptr;
        handler = std::make_unique<ClickOnMapItemStepHandler>(services, c->MapItemId);
    } else if (const auto* c = As<Cfg::ClickOnUIButtonSoftTutorialStepCompleteCondition>(condition)) {
        handler = std::make_unique<ClickOnUIButtonStepHandler>(services, c->ObjectPath, c->ShowInMidasMode);
    } else if (const auto* c = As<Cfg::CollectItemSoftTutorialStepCompleteCondition>(condition)) {
        if (!map && Missing("the map items", nullptr, kind)) return nullptr;
        handler = std::make_unique<CollectItemStepHandler>(services, c->ItemsTypeId);
    } else if (const auto* c = As<Cfg::ObstacleClickSoftTutorialStepCompleteCondition>(condition)) {
        // The obstacle step dereferences all of these without a test of its own, so they have to
        // be present here.
        if ((!map || services.LocationDataProvider == nullptr || services.FieldDataProvider == nullptr) &&
            Missing("the map and its locations", nullptr, kind)) {
            return nullptr;
        }
        handler = std::make_unique<ObstacleClickStepHandler>(services, c->ObstacleId, c->LocationId);
    } else if (const auto* c = As<Cfg::ObstacleStartDecreaseSoftTutorialStepCompleteCondition>(condition)) {
        if (!map && Missing("the map items", nullptr, kind)) return nullptr;
        handler = std::make_unique<ObstacleDecreaseStepHandler>(services, c->ObstacleId);
    } else if (const auto* c = As<Cfg::ObstacleGenerateSoftTutorialStepCompleteCondition>(condition)) {
        if (!map && Missing("the map items", nullptr, kind)) return nullptr;
        handler = std::make_unique<ObstacleGenerateStepHandler>(services, c->ObstacleId);
    } else if (const auto* c = As<Cfg::PurchaseLocationSoftTutorialStepCompleteCondition>(condition)) {
        // No further check is made here: the step itself copes with a scene that has no purchase
        // button lookup.
        handler = std::make_unique<PurchaseLocationStepHandler>(services, c->LocationId);
    } else if (const auto* c = As<Cfg::OpenQuestsWindowSoftTutorialStepCompleteCondition>(condition)) {
        if (!map && Missing("the map items", nullptr, kind)) return nullptr;
        handler = std::make_unique<OpenQuestsWindowStepHandler>(services, c->CharacterId);
    } else if (const auto* c = As<Cfg::CollectEnergyStepCompleteCondition>(condition)) {
        if (!map && Missing("the map items", nullptr, kind)) return nullptr;
        handler = std::make_unique<CollectEnergyStepHandler>(services, c->EnergyTypeId);
    } else if (const auto* c = As<Cfg::ClickOnFireflySoftTutorialStepCompleteCondition>(condition)) {
        if (Missing("the fireflies", services.Fireflies, kind)) return nullptr;
        handler = std::make_unique<ClickOnFireflyStepHandler>(services, c->Count);
    } else if (As<Cfg::ClickOnDroneCompleteCondition>(condition)) {
        if (Missing("the drones", services.Drones, kind)) return nullptr;
        handler = std::make_unique<ClickOnDroneStepHandler>(services);
    } else {
        engine::log::Error("Unknown tutorial condition type {}", kind);
        return nullptr;
    }
    // Set after construction, so a step kind's constructor must not read its step data;
    // OnStepStarted is the place for that.
    handler->SetStepData(data, step);
    return handler;
}

}  // namespace Tutorial::SoftTutorial
