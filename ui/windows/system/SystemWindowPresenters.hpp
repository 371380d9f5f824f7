#pragma once
// The presenters of the system windows (each gets its view and model from the window manager).
//
//   NoInternetWindowPresenter, UpdateRequiredWindowPresenter   the window base, nothing more
//   NetworkErrorWindowPresenter   after opening it waits for the view's CloseEvent, then closes
//                                 its window and restarts the game from the loading scene alone
//   QuitGameWindowPresenter       close and no close the window, yes quits the application
//   InGameLoadingWindowPresenter  announces nothing; runs the model's steps with a loading
//                                 controller of its own (no no-internet overlay) and closes its
//                                 window once the view reports the end

#include "app/loading/LoadingController.hpp"
#include "ui/manager/IUiManager.hpp"
#include "ui/presenters/BasePresenter.hpp"
#include "ui/presenters/BaseWindowPresenter.hpp"
#include "ui/windows/system/SystemWindowModels.hpp"
#include "ui/windows/system/SystemWindowViews.hpp"

#include <memory>
#include <optional>

namespace Core::Scenes {
class SceneLoader;
}
namespace Core::Services {
class NetworkStatus;
}
namespace engine {
class FrameLoop;
}

namespace UI::Windows {

using ::Core::Ui::Models::ModelPtr;
using ::Core::Ui::Views::IView;

class NoInternetWindowPresenter final : public BaseWindowPresenter<NoInternetWindowView, NoInternetWindowModel> {
public:
    using BaseWindowPresenter::BaseWindowPresenter;
};

class UpdateRequiredWindowPresenter final
    : public BaseWindowPresenter<UpdateRequiredWindowView, UpdateRequiredWindowModel> {
public:
    using BaseWindowPresenter::BaseWindowPresenter;
};

class NetworkErrorWindowPresenter final : public BaseWindowPresenter<NetworkErrorWindowView, NetworkErrorWindowModel> {
public:
    NetworkErrorWindowPresenter(IView* view, ModelPtr model, ::Core::Scenes::SceneLoader& sceneLoader,
                                ::Core::Ui::Manager::IUiManager& uiManager);
    ~NetworkErrorWindowPresenter() override;

protected:
    void OnWindowOpened() override;
    void OnWindowClosed() override;

private:
    void OnClose();
    void StopListening();

    ::Core::Scenes::SceneLoader& sceneLoader_;
    ::Core::Ui::Manager::IUiManager& uiManager_;
    std::optional<engine::Event<>::Id> closeSubscription_;
};

class QuitGameWindowPresenter final : public BaseWindowPresenter<QuitGameWindowView, QuitGameWindowModel> {
public:
    QuitGameWindowPresenter(IView* view, ModelPtr model, ::Core::Ui::Manager::IUiManager& uiManager,
                            engine::FrameLoop& frameLoop);

protected:
    engine::Task<void> OnInitialize() override;

private:
    void CloseWindow();
    void Quit();

    ::Core::Ui::Manager::IUiManager& uiManager_;
    engine::FrameLoop& frameLoop_;
    ButtonHandlers handlers_;
};

class InGameLoadingWindowPresenter final
    : public ::Core::Ui::Presenters::BasePresenter<InGameLoadingWindowView, InGameLoadingWindowModel> {
public:
    // `networkStatus` may be null; the controller has no decorator, so it is not watched anyway.
    InGameLoadingWindowPresenter(IView* view, ModelPtr model, ::Core::Ui::Manager::IUiManager& uiManager,
                                 ::Core::Services::NetworkStatus* networkStatus);
    ~InGameLoadingWindowPresenter() override;

    const std::shared_ptr<::Core::Loading::LoadingController>& Controller() const { return controller_; }

protected:
    void OnViewOpened() override;
    void OnViewClosed() override;

private:
    void OnLoadingComplete();
    void StopListening();

    ::Core::Ui::Manager::IUiManager& uiManager_;
    ::Core::Services::NetworkStatus* networkStatus_;
    std::shared_ptr<::Core::Loading::LoadingController> controller_;
    std::optional<engine::Event<>::Id> completeSubscription_;
};

}  // namespace UI::Windows
