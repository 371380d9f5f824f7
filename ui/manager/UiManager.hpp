#pragma once
// The window manager: seven layers (Base to Debug, each above the previous), each showing at most
// one window at a time, with a first-in-first-out queue of requests that wait for the layer and
// a stack of windows pushed aside by OpenImmediate (they come back, before anything queued, when
// the window above them closes). Queue and stack keep only type, layer and model: a window that
// comes back gets a new view and a new presenter. One waiting screen, above every layer, covers
// the UI while a window prepares; whichever open reaches that point shows or hides it.
//
// A layer counts as busy from the moment its presenter is created (before it is prepared) until
// its closing starts. Nothing is serialized: operations interleave at their awaits.
//
// Layer objects are named after their layer ("HudLayer"); the waiting screen is "LoadingScreen".
// The manager owns its running operations; destroying it (with the UI scene) stops them.
//
// A closed window's presenter is released at the next frame, never inside the call that closed
// it: a presenter that closes itself (a button's handler, its own timer's task) may still be
// running when its close ends, and goes on reading its members after the manager returns.

#include "engine/tasks/TaskScope.hpp"
#include "engine/view/ViewHandle.hpp"
#include "ui/manager/Factories.hpp"
#include "ui/manager/IUiManager.hpp"

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class ViewObject;
}

namespace Core::Ui::Manager {

// A remembered window request.
struct PresenterInfo {
    std::type_index Type = typeid(void);
    ::Core::Ui::Manager::LayerType LayerType = ::Core::Ui::Manager::LayerType::None;
    Models::ModelPtr Model;
};

class UiManager final : public IUiManager {
public:
    UiManager(std::shared_ptr<Factories::IPresenterFactory> presenterFactory,
              std::shared_ptr<Factories::IViewManagerFactory> viewManagerFactory,
              std::shared_ptr<Factories::IViewFactory> viewFactory);
    ~UiManager() override;

    void Initialize() override;

    using IUiManager::Open;
    using IUiManager::OpenImmediate;
    using IUiManager::Close;
    engine::Task<void> OpenImmediate(std::type_index type, LayerType layerType, Models::ModelPtr model) override;
    engine::Task<void> Open(std::type_index type, LayerType layerType, Models::ModelPtr model) override;
    engine::Task<bool> CloseTop(LayerType layerType) override;
    engine::Task<void> CloseAll(LayerType layerType) override;
    engine::Task<bool> CloseTop() override;
    engine::Task<void> CloseAll() override;
    engine::Task<bool> Close(std::type_index type) override;
    bool IsEmptyLayer(LayerType layerType) const override;

    // --- inspection -------------------------------------------------------------------------
    // Null when the layer is free (or not a layer).
    Presenters::IPresenter* CurrentPresenter(LayerType layerType) const;
    const PresenterInfo* CurrentInfo(LayerType layerType) const;
    std::vector<PresenterInfo> Queue(LayerType layerType) const;
    // Bottom first.
    std::vector<PresenterInfo> Stack(LayerType layerType) const;
    engine::ViewObject* LayerContainer(LayerType layerType) const;
    engine::ViewObject* ViewContainer() const { return viewContainer_.Get(); }
    engine::ViewObject* WaitingScreen() const { return waitingScreen_.Get(); }
    const std::vector<LayerType>& SortedLayers() const { return _sortedLayers; }

private:
    struct Layer {
        engine::ViewHandle container;
        Presenters::PresenterPtr current;
        std::optional<PresenterInfo> info;
        std::deque<PresenterInfo> queue;
        std::vector<PresenterInfo> stack;
        const Presenters::IPresenter* hiding = nullptr;  // being closed by OpenImmediate
        std::vector<std::type_index> immediate;         // OpenImmediate requests still pushing aside
    };

    static bool CheckIfLayerValid(LayerType layerType);
    Layer& LayerOf(LayerType layerType) { return layers_[static_cast<std::size_t>(layerType)]; }
    const Layer& LayerOf(LayerType layerType) const { return layers_[static_cast<std::size_t>(layerType)]; }

    // Runs `work` as the manager's own and gives the caller a task that ends with it.
    engine::Task<void> Run(engine::Task<void> work);
    engine::Task<bool> Run(engine::Task<bool> work);

    // Open without validation; the queue-or-drop decision is taken when it starts.
    engine::Task<void> OpenChecked(std::type_index type, LayerType layerType, Models::ModelPtr model);
    engine::Task<void> OpenImmediateRoutine(std::type_index type, LayerType layerType, Models::ModelPtr model);
    engine::Task<void> OpenWindowInternal(std::type_index type, LayerType layerType, Models::ModelPtr model);
    engine::Task<void> HideCurrentIntoStack(LayerType layerType);
    engine::Task<bool> CloseTopRoutine(LayerType layerType);
    engine::Task<void> CloseTopDiscardingResult(LayerType layerType);
    engine::Task<void> CloseAllLayers();
    engine::Task<bool> CloseTopOfAll();
    engine::Task<bool> CloseByType(std::type_index type);
    engine::Task<void> OnTopClosed(LayerType layerType);
    // Removes the current entry, but only while it is still `presenter` (null: whatever it is).
    void RemoveCurrent(LayerType layerType, const Presenters::IPresenter* presenter = nullptr);
    void SetWaitingScreenActive(bool active);
    // Keeps a closed presenter until the next frame (until the manager goes, without a frame loop).
    void Retire(Presenters::PresenterPtr presenter);
    engine::Task<void> ReleaseRetired();

    std::shared_ptr<Factories::IPresenterFactory> presenterFactory_;
    std::shared_ptr<Factories::IViewManagerFactory> viewManagerFactory_;
    std::shared_ptr<Factories::IViewFactory> viewFactory_;

    std::vector<LayerType> _sortedLayers;
    std::array<Layer, LayerCount> layers_;
    engine::ViewHandle viewContainer_;
    engine::ViewHandle waitingScreen_;
    std::vector<Presenters::PresenterPtr> retired_;
    bool releaseScheduled_ = false;
    engine::TaskScope scope_{"UiManager"};
};

}  // namespace Core::Ui::Manager
