/*
 * Shows windows on layers that each hold at most one current window, a stack of windows pushed
 * aside and a queue of waiting requests. The public operations hand a coroutine to Run, which
 * spawns it in scope_ and gives the caller a separate task for the outcome. OpenWindowInternal
 * makes the view and the presenter, records the window as current and awaits its steps;
 * CloseTopRoutine frees the layer and lets OnTopClosed take the next request. Other requests can
 * run during an await, so the routines check the layer again afterwards. Initialize has to come
 * first, because it creates the layer objects.
 */
#include "ui/manager/UiManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/tasks/ForwardOutcome.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tasks/TaskCompletionSource.hpp"
#include "engine/view/ViewObject.hpp"
#include "ui/manager/TypeNames.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace Core::Ui::Manager {
namespace {

constexpr const char* kNoneLayer = "LayerType should not be None !";

// The message and the kind of a caught failure (the kind stands where a stack trace would).
struct FailureText {
    std::string message;
    std::string kind;
};

// Rethrows the failure to learn its type. typeid(e) gives the dynamic type, so a
// std::runtime_error is reported as such and not as std::exception; anything not derived from
// std::exception gets the fixed texts.
FailureText Describe(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return {e.what(), FullTypeName(typeid(e))};
    } catch (...) {
    }
    return {"unknown error", "unknown"};
}

// The co_return is never reached, but it makes this function a coroutine, so the exception ends
// the returned task instead of leaving the call.
engine::Task<void> RefusedVoid() {
    throw std::invalid_argument(kNoneLayer);
    co_return;
}

engine::Task<bool> RefusedBool() {
    throw std::invalid_argument(kNoneLayer);
    co_return false;
}

// Runs the work and passes its outcome to the completion source whose task the caller of Run
// holds.
engine::Task<void> SpawnedVoid(engine::Task<void> work, engine::TaskCompletionSource<void> done) {
    engine::Task<void> forwarded = engine::ForwardOutcome<void>(std::move(work), std::move(done));
    co_await forwarded;
}

// As SpawnedVoid; the bool reaches the caller through the completion source, so the copy that
// arrives here is dropped and the scope gets a Task<void>.
engine::Task<void> SpawnedBool(engine::Task<bool> work, engine::TaskCompletionSource<bool> done) {
    engine::Task<bool> forwarded = engine::ForwardOutcome<bool>(std::move(work), std::move(done));
    bool ignored = co_await forwarded;
    (void)ignored;
}

// A plain object standing in for a template the configuration lacks, so the layers still exist.
engine::ViewObject& PlainChild(engine::ViewObject& parent) {
    engine::ViewObject& child = parent.CreateChild("");
    engine::RectTransform& rect = child.EnsureRectTransform();
    // Anchors at opposite corners with no extra size stretch the child over its whole parent,
    // whatever size that has.
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {0.0f, 0.0f};
    return child;
}

}  // namespace

UiManager::UiManager(std::shared_ptr<Factories::IPresenterFactory> presenterFactory,
                     std::shared_ptr<Factories::IViewManagerFactory> viewManagerFactory,
                     std::shared_ptr<Factories::IViewFactory> viewFactory)
    : presenterFactory_(std::move(presenterFactory)),
      viewManagerFactory_(std::move(viewManagerFactory)),
      viewFactory_(std::move(viewFactory)) {}

// Members are destroyed only after this body, so the scope is disposed while everything its
// routines use still exists.
UiManager::~UiManager() { scope_.Dispose(); }

void UiManager::Initialize() {
    // A filled layer list marks a finished set-up. When the view container cannot be made the list
    // stays empty, so a later call may try again.
    if (!_sortedLayers.empty()) {
        engine::log::Warning("UiManager: Initialize called twice; the layers exist already.");
        return;
    }
    engine::ViewObject* root = viewManagerFactory_->CreateViewContainer();
    if (root == nullptr) {
        engine::log::Error("UiManager: could not create the view container; no window can be shown.");
        return;
    }
    viewContainer_ = root->Handle();
    // The layer values run from 0 to LayerCount - 1, and each one gets its object under the root,
    // a plain one if the factory gives null.
    for (int value = 0; value < LayerCount; ++value) {
        const auto layerType = static_cast<LayerType>(value);
        _sortedLayers.push_back(layerType);
        Layer& layer = LayerOf(layerType);
        layer.queue.clear();
        layer.stack.clear();
        engine::ViewObject* layerObject = viewManagerFactory_->CreateViewLayer(*root);
        if (layerObject == nullptr) layerObject = &PlainChild(*root);
        layerObject->SetName(std::string(LayerTypeName(layerType)) + "Layer");
        layer.container = layerObject->Handle();
    }
    // Ascending order: the routines that work from the top layer down walk this list in reverse.
    std::sort(_sortedLayers.begin(), _sortedLayers.end());

    engine::ViewObject* waiting = viewManagerFactory_->CreateViewWaitingScreen(*root);
    if (waiting == nullptr) waiting = &PlainChild(*root);
    waiting->SetName("LoadingScreen");
    waiting->SetActive(false);
    waitingScreen_ = waiting->Handle();
}

bool UiManager::CheckIfLayerValid(LayerType layerType) {
    if (IsLayer(layerType)) return true;
    engine::log::Error("UiManager: {}", kNoneLayer);
    return false;
}

// The scope owns the running work and the caller gets only the completion source's task, so
// dropping that task does not stop the work. The source is passed on as a copy, and both copies
// serve the same task.
engine::Task<void> UiManager::Run(engine::Task<void> work) {
    engine::TaskCompletionSource<void> done;
    engine::Task<void> result = done.GetTask();
    scope_.Spawn(SpawnedVoid(std::move(work), done));
    return result;
}

engine::Task<bool> UiManager::Run(engine::Task<bool> work) {
    engine::TaskCompletionSource<bool> done;
    engine::Task<bool> result = done.GetTask();
    scope_.Spawn(SpawnedBool(std::move(work), done));
    return result;
}

// --- opening --------------------------------------------------------------------------------

engine::Task<void> UiManager::Open(std::type_index type, LayerType layerType, Models::ModelPtr model) {
    if (!CheckIfLayerValid(layerType)) throw std::invalid_argument(kNoneLayer);
    return Run(OpenChecked(type, layerType, std::move(model)));
}

engine::Task<void> UiManager::OpenImmediate(std::type_index type, LayerType layerType, Models::ModelPtr model) {
    if (!CheckIfLayerValid(layerType)) return RefusedVoid();
    return Run(OpenImmediateRoutine(type, layerType, std::move(model)));
}

// Decides by the layer's state at this moment: free opens now, occupied by another type queues,
// occupied by the same type ends without effect. Besides Open, OnTopClosed and
// OpenImmediateRoutine use it for requests that may find the layer taken again.
engine::Task<void> UiManager::OpenChecked(std::type_index type, LayerType layerType, Models::ModelPtr model) {
    Layer& layer = LayerOf(layerType);
    if (!layer.current) {
        engine::Task<void> open = OpenWindowInternal(type, layerType, std::move(model));
        co_await open;
        co_return;
    }
    // The same window again is dropped, model included; the queue itself may hold one type twice.
    if (layer.info->Type != type) layer.queue.push_back(PresenterInfo{type, layerType, std::move(model)});
}

engine::Task<void> UiManager::OpenImmediateRoutine(std::type_index type, LayerType layerType, Models::ModelPtr model) {
    {
        Layer& layer = LayerOf(layerType);
        if (layer.current && layer.info->Type == type) co_return;
        // The same window asked for again while the first request still pushes aside: one is enough.
        for (const std::type_index& pending : layer.immediate) {
            if (pending == type) co_return;
        }
        // Marks the type as under way for the length of the hide. With A current, a second
        // OpenImmediate of B during A's closing finds B here and ends, so B is opened once.
        layer.immediate.push_back(type);
    }
    engine::Task<void> hide = HideCurrentIntoStack(layerType);
    std::exception_ptr hideFailure;
    try {
        co_await hide;
    } catch (...) {
        hideFailure = std::current_exception();
    }
    {
        // The mark goes whether or not the hide failed; left behind, it would make every later
        // OpenImmediate of this type on the layer end without effect.
        auto& pending = LayerOf(layerType).immediate;
        if (auto it = std::find(pending.begin(), pending.end(), type); it != pending.end()) pending.erase(it);
    }
    if (hideFailure) std::rethrow_exception(hideFailure);
    // Another request may have taken the layer meanwhile (or the window being pushed aside was
    // already on its way out): then this one waits like any other instead of replacing it.
    engine::Task<void> open = LayerOf(layerType).current ? OpenChecked(type, layerType, std::move(model))
                                                         : OpenWindowInternal(type, layerType, std::move(model));
    // Example: A is current and B is pushing it aside when C is asked for immediately. C's hide
    // returns at once, A still counts as current, so C is queued. B opens when A has closed;
    // closing B brings A back from the stack, and closing A then opens C.
    co_await open;
}

engine::Task<void> UiManager::OpenWindowInternal(std::type_index type, LayerType layerType, Models::ModelPtr model) {
    const std::string name = FullTypeName(type);
    // The handle is set only by Initialize, so before that no window can be opened.
    engine::ViewObject* container = LayerOf(layerType).container.Get();
    if (container == nullptr) {
        engine::log::Error("UiManager: the {} layer does not exist; cannot open {}", LayerTypeName(layerType), name);
        throw std::runtime_error("no layer object for " + name);
    }
    // The view comes first because the presenter is built with it. Up to the point where both
    // exist the layer is untouched, so a failure here leaves it free.
    Views::IView* view = viewFactory_->CreateView(type, container);
    if (view == nullptr) {
        engine::log::Error("UiManager: could not create the view of {}; nothing is opened.", name);
        throw std::runtime_error("no view for " + name);
    }
    // The model is passed as a copy, since it is stored in the layer's info below; a window pushed
    // aside is later made anew from that info with the same model.
    Presenters::PresenterPtr presenter = presenterFactory_->CreatePresenter(type, view, model);
    if (!presenter) {
        // The view already hangs under the layer, so it is destroyed here; otherwise it would stay
        // there with no presenter to close it.
        if (engine::ViewObject* object = view->GameObject()) object->Destroy();
        engine::log::Error("UiManager: could not create the presenter {}; nothing is opened.", name);
        throw std::runtime_error("no presenter for " + name);
    }

    Layer& layer = LayerOf(layerType);
    // Recorded before the first await: while the window prepares, the layer counts as occupied, so
    // other Open calls queue and CloseTop can already close it. The local pointer keeps the
    // presenter alive if that happens.
    layer.current = presenter;
    layer.info = PresenterInfo{type, layerType, std::move(model)};
    SetWaitingScreenActive(true);

    std::exception_ptr failure;
    try {
        engine::Task<void> initialize = presenter->Initialize();
        co_await initialize;
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed Initialize is only logged; the window is still opened below.
    if (failure) {
        const FailureText text = Describe(failure);
        engine::log::Info("Could not initialize window {}: {}\n{}", name, text.message, text.kind);
    }
    SetWaitingScreenActive(false);

    // Compares the presenter, not the type: after a close during Initialize the layer may be free
    // or hold another window, even one of the same type.
    if (LayerOf(layerType).current != presenter) {
        engine::log::Info("UiManager: {} was closed while it prepared; it is not opened.", name);
        co_return;
    }
    failure = nullptr;
    try {
        engine::Task<void> open = presenter->Open();
        co_await open;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const FailureText text = Describe(failure);
        engine::log::Info("Could not open window {}: {}\n{}", name, text.message, text.kind);
    }
}

// Pushes the current window aside to come back later. Unlike in CloseTopRoutine, the window stays
// current until its Close has finished, so requests that arrive meanwhile queue instead of opening
// beside it.
engine::Task<void> UiManager::HideCurrentIntoStack(LayerType layerType) {
    Layer& layer = LayerOf(layerType);
    if (!layer.info || !layer.current) co_return;
    if (layer.hiding == layer.current.get()) co_return;  // already being pushed aside
    // A copy, because info must stay with the current window for the type checks that other
    // requests make during the close.
    layer.stack.push_back(*layer.info);
    Presenters::PresenterPtr presenter = layer.current;
    layer.hiding = presenter.get();

    std::exception_ptr failure;
    try {
        engine::Task<void> close = presenter->Close();
        co_await close;
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed Close is logged and the window is removed all the same, so the layer does not stay
    // blocked.
    if (failure) {
        const FailureText text = Describe(failure);
        engine::log::Info("Could not close window in layer {}: {}\n{}", LayerTypeName(layerType), text.message,
                          text.kind);
    }
    Layer& after = LayerOf(layerType);
    // Both steps act only if the layer still refers to this presenter, so a successor that took
    // its place is left alone.
    if (after.hiding == presenter.get()) after.hiding = nullptr;
    RemoveCurrent(layerType, presenter.get());
    Retire(std::move(presenter));
}

// --- closing --------------------------------------------------------------------------------

engine::Task<bool> UiManager::CloseTop(LayerType layerType) {
    if (!CheckIfLayerValid(layerType)) return RefusedBool();
    return Run(CloseTopRoutine(layerType));
}

// Gives false only when the layer has no current window. The presenter is held locally, as the
// layer lets go of it before its Close is awaited.
engine::Task<bool> UiManager::CloseTopRoutine(LayerType layerType) {
    Layer& layer = LayerOf(layerType);
    if (!layer.current) co_return false;
    if (layer.hiding == layer.current.get()) {
        // Another request is pushing it aside and its close already runs: that close is this one
        // too. It is closed for good, so it does not come back from the stack afterwards.
        if (!layer.stack.empty() && layer.info && layer.stack.back().Type == layer.info->Type) layer.stack.pop_back();
        co_return true;
    }
    Presenters::PresenterPtr presenter = layer.current;
    RemoveCurrent(layerType);  // the layer counts as free from here on
    engine::Task<void> close = presenter->Close();
    co_await close;
    Retire(std::move(presenter));
    engine::Task<void> next = OnTopClosed(layerType);
    co_await next;
    co_return true;
}

// Takes one entry: the window pushed aside last, or, with an empty stack, the request that has
// waited longest. Stack [A, B] and queue [C] give B, then A, then C.
engine::Task<void> UiManager::OnTopClosed(LayerType layerType) {
    Layer& layer = LayerOf(layerType);
    std::optional<PresenterInfo> next;
    if (!layer.stack.empty()) {
        next = std::move(layer.stack.back());
        layer.stack.pop_back();
    } else if (!layer.queue.empty()) {
        next = std::move(layer.queue.front());
        layer.queue.pop_front();
    }
    if (!next) co_return;
    // OpenChecked and not OpenWindowInternal, because an Open made during the close found the
    // layer free and may have taken it. With queue [B] and C opened meanwhile, B goes back to the
    // queue behind C.
    engine::Task<void> open = OpenChecked(next->Type, layerType, std::move(next->Model));
    co_await open;
}

engine::Task<void> UiManager::CloseTopDiscardingResult(LayerType layerType) {
    engine::Task<bool> close = CloseTopRoutine(layerType);
    bool closed = co_await close;
    (void)closed;
}

engine::Task<void> UiManager::CloseAll(LayerType layerType) {
    if (!CheckIfLayerValid(layerType)) throw std::invalid_argument(kNoneLayer);
    Layer& layer = LayerOf(layerType);
    // Cleared before the close starts, since OnTopClosed would otherwise open the next waiting
    // window. A request made while the window closes is not affected and can still open.
    layer.queue.clear();
    layer.stack.clear();
    return Run(CloseTopDiscardingResult(layerType));
}

engine::Task<bool> UiManager::CloseTop() { return Run(CloseTopOfAll()); }

// Goes from the highest layer down and stops at the first that had a window, so one call closes at
// most one.
engine::Task<bool> UiManager::CloseTopOfAll() {
    for (auto it = _sortedLayers.rbegin(); it != _sortedLayers.rend(); ++it) {
        engine::Task<bool> close = CloseTopRoutine(*it);
        const bool closed = co_await close;
        if (closed) co_return true;
    }
    co_return false;
}

engine::Task<void> UiManager::CloseAll() { return Run(CloseAllLayers()); }

// One layer after the other: the close of a higher layer has ended before the waiting requests of
// the next one are dropped.
engine::Task<void> UiManager::CloseAllLayers() {
    const std::vector<LayerType> layers(_sortedLayers.rbegin(), _sortedLayers.rend());
    for (LayerType layerType : layers) {
        Layer& layer = LayerOf(layerType);
        layer.queue.clear();
        layer.stack.clear();
        engine::Task<void> close = CloseTopDiscardingResult(layerType);
        co_await close;
    }
}

engine::Task<bool> UiManager::Close(std::type_index type) { return Run(CloseByType(type)); }

engine::Task<bool> UiManager::CloseByType(std::type_index type) {
    for (auto it = _sortedLayers.rbegin(); it != _sortedLayers.rend(); ++it) {
        const Layer& layer = LayerOf(*it);
        // Looks at the dynamic type of the presenter, so a class derived from the given type does
        // not match. The highest matching layer is closed and lower ones are left as they are.
        if (layer.current && std::type_index(typeid(*layer.current)) == type) {
            engine::Task<bool> close = CloseTopRoutine(*it);
            const bool closed = co_await close;
            co_return closed;
        }
    }
    co_return false;
}

bool UiManager::IsEmptyLayer(LayerType layerType) const {
    if (!IsLayer(layerType)) return true;
    // CloseTopRoutine drops the current window before it awaits the close, so a layer can count as
    // empty while its window is still closing.
    const Layer& layer = LayerOf(layerType);
    return !layer.current && layer.queue.empty();
}

// Clears current and info together, so that one is never set without the other. Given a presenter,
// it acts only if that one is still current; given null, it clears whatever is there.
void UiManager::RemoveCurrent(LayerType layerType, const Presenters::IPresenter* presenter) {
    Layer& layer = LayerOf(layerType);
    if (presenter != nullptr && layer.current.get() != presenter) return;
    layer.current.reset();
    layer.info.reset();
}

// Keeps a closed presenter alive until the next frame, so that it is not destroyed beneath its own
// code still on the call stack.
void UiManager::Retire(Presenters::PresenterPtr presenter) {
    if (!presenter) return;
    retired_.push_back(std::move(presenter));
    // One pending release serves all presenters retired before it runs. Without a scheduler
    // nothing could wait for a frame, so they stay in the list until a later release or the
    // manager's end.
    if (releaseScheduled_ || engine::Scheduler::Current() == nullptr) return;
    releaseScheduled_ = true;
    scope_.Spawn(ReleaseRetired());
}

engine::Task<void> UiManager::ReleaseRetired() {
    co_await engine::NextFrame(scope_.Token());
    // Reset before the presenters are destroyed, so that one retired by a destructor schedules a
    // release of its own.
    releaseScheduled_ = false;
    // Their destructors may close or open windows, which retire presenters anew.
    std::vector<Presenters::PresenterPtr> released = std::move(retired_);
    retired_.clear();
    // The destructors run on the local list; whatever they retire is added to retired_ and does
    // not disturb this one.
    released.clear();
}

void UiManager::SetWaitingScreenActive(bool active) {
    if (engine::ViewObject* waiting = waitingScreen_.Get()) waiting->SetActive(active);
}

// --- inspection -----------------------------------------------------------------------------

Presenters::IPresenter* UiManager::CurrentPresenter(LayerType layerType) const {
    return IsLayer(layerType) ? LayerOf(layerType).current.get() : nullptr;
}

// The pointer leads into the layer itself and holds only while that window stays current.
const PresenterInfo* UiManager::CurrentInfo(LayerType layerType) const {
    if (!IsLayer(layerType)) return nullptr;
    const auto& info = LayerOf(layerType).info;
    return info ? &*info : nullptr;
}

// A copy in opening order, with the next request first.
std::vector<PresenterInfo> UiManager::Queue(LayerType layerType) const {
    if (!IsLayer(layerType)) return {};
    const auto& queue = LayerOf(layerType).queue;
    return {queue.begin(), queue.end()};
}

// A copy with the window that comes back next at the end.
std::vector<PresenterInfo> UiManager::Stack(LayerType layerType) const {
    return IsLayer(layerType) ? LayerOf(layerType).stack : std::vector<PresenterInfo>{};
}

engine::ViewObject* UiManager::LayerContainer(LayerType layerType) const {
    return IsLayer(layerType) ? LayerOf(layerType).container.Get() : nullptr;
}

}  // namespace Core::Ui::Manager
